// The fuzzer's entry point for a harness of harness/Harnesses.h; the build
// names the harness in HQ_FUZZ_HARNESS.
#include <cstddef>
#include <cstdint>

#include "Harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HQ_FUZZ_HARNESS(hq::fuzz::Input(data, size));
    return 0;
}
