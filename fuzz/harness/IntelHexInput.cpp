/*
 * Reads the input as a HEX text stream into a 4096-byte buffer with a silent prompt; an accepted
 * read must report a last address inside that buffer.
 */
#include <sstream>
#include <string>
#include <vector>

#include "Harnesses.h"
#include "hq/IntelHex.h"

namespace hq::fuzz {

bool IntelHexInput(Input input) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(input.data()), input.size()));
    std::vector<std::uint8_t> buffer(0x1000);
    std::int64_t first = 0;
    std::int64_t last = 0;
    SilentPrompt prompt;
    CIntelHex hex;
    if (hex.Read(in, buffer, first, last, prompt) != CIntelHex::kReadOk) return false;
    HQ_FUZZ_EXPECT(last < static_cast<std::int64_t>(buffer.size()));
    return true;
}

}  // namespace hq::fuzz
