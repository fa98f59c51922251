// printf-style formatting of the programs' texts into a std::string: %X and
// %u take unsigned, %d int, %s a C string, as the texts are written.
#pragma once

#include <cstdio>
#include <string>

namespace hq {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, format, args...);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof text) return std::string(text, static_cast<std::size_t>(n));
    std::string long_text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(long_text.data(), long_text.size(), format, args...);
    long_text.resize(static_cast<std::size_t>(n));
    return long_text;
}

}  // namespace hq
