// Configuration descriptor sets come from the device: the walk must stay
// inside whatever bytes it is given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "hq/UnitDescriptors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> set(data, size);
    for (int n = 0; n < 6; ++n) (void)hq::MaxPacketSizeOf(set, n);
    (void)hq::PipeEndpoints(set);
    return 0;
}
