/*
 * Tests bytes against the Shift JIS lead and trail ranges, and finds whether any lead byte in a
 * string is directly followed by a trail byte.
 */
#include "hq/romf/DocHelpers.h"

namespace hq {

bool IsShiftJisLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsShiftJisTrailByte(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool HasDoubleByteChar(std::string_view text) {
    // Every offset is tried, not only character starts. The i + 1 bound skips a lone lead byte at
    // the end and makes an empty string safe.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (IsShiftJisLeadByte(static_cast<std::uint8_t>(text[i])) &&
            IsShiftJisTrailByte(static_cast<std::uint8_t>(text[i + 1])))
            return true;
    return false;
}

}  // namespace hq
