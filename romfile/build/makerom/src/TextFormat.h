// printf-style formatting for the ROM side files.  Integers and texts go
// through snprintf; real numbers through std::to_chars, which ignores the
// user's locale, so a decimal comma never reaches a file.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace hq::detail {

// snprintf into a std::string.  Use it for %d, %X, %s, %c conversions only.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A real number as "%<width>.<precision>f" would write it in the "C" locale.
std::string Fixed(double value, int width, int precision);

// A ROM address as the 32-bit value the files show ("%6lX" of a 32-bit long).
inline unsigned Addr(std::int64_t value) { return static_cast<unsigned>(static_cast<std::uint32_t>(value)); }

inline std::string Blanks(std::size_t count) { return std::string(count, ' '); }

}  // namespace hq::detail
