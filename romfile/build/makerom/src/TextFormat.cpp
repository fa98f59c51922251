/*
 * Formats text for the ROM side files. Fmt measures a printf-style result with a first vsnprintf
 * into no buffer, then writes it into a buffer of exactly that size plus the terminator. Fixed
 * writes a real number in fixed notation with std::to_chars and pads it on the left with blanks up
 * to width.
 */
#include "TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace hq::detail {

std::string Fmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy of the list.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // A count of zero, or a negative one from an encoding error, leaves the text empty.
    if (n > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return text;
}

std::string Fixed(double value, int width, int precision) {
    std::string digits;
    if (std::isnan(value)) {
        digits = "nan";
    } else if (std::isinf(value)) {
        digits = value < 0 ? "-inf" : "inf";
    } else {
        char buffer[512];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
        digits = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
    }
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

}  // namespace hq::detail
