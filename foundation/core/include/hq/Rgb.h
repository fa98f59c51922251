// A colour as the views compute it for their paint handlers: red, green and
// blue, 0..255 each.
#pragma once

#include <cstdint>

namespace hq {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

}  // namespace hq
