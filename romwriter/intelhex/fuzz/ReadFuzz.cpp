// Feeds arbitrary text to the HEX reader: it must never read or write
// outside its buffer, whatever the records say.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hq/IntelHex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::uint8_t> buffer(0x1000);
    std::int64_t first = 0;
    std::int64_t last = 0;
    hq::SilentPrompt prompt;
    hq::CIntelHex hex;
    int result = hex.Read(in, buffer, first, last, prompt);
    if (result == hq::CIntelHex::kReadOk && last >= static_cast<std::int64_t>(buffer.size())) __builtin_trap();
    return 0;
}
