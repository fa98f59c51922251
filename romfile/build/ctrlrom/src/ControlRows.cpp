#include "hq/romf/ControlRows.h"

#include <algorithm>
#include <array>

#include "hq/Paths.h"

namespace hq {

namespace {

// Value of one digit of a right-aligned hexadecimal field; a blank is 0.
std::optional<uint8_t> DigitValue(char c) {
    if (c == ' ') return 0;
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

bool IsHexDigit(char c) { return c != ' ' && DigitValue(c).has_value(); }

// The phrase number: the three hexadecimal digits after the row's first
// "[" (the row begins "%3d[%03X]").
std::optional<int> PhraseOf(std::string_view row) {
    const std::size_t open = row.find('[');
    if (open == std::string_view::npos || open + 4 >= row.size()) return std::nullopt;
    int phrase = 0;
    for (std::size_t i = open + 1; i <= open + 3; ++i) {
        if (!IsHexDigit(row[i])) return std::nullopt;
        phrase = phrase * 16 + *DigitValue(row[i]);
    }
    if (row[open + 4] != ']') return std::nullopt;
    return phrase;
}

// The 15-character data type: it ends two blanks before the right-aligned
// start address ("  %6lX ~ "), which comes before the size "(%6lX)" in
// front of the block field.  npos when the row has no such place.
std::size_t DataTypeStart(std::string_view row, std::size_t blockField) {
    const std::size_t size = row.rfind('(', blockField);
    if (size == std::string_view::npos) return std::string_view::npos;
    const std::size_t tilde = row.rfind(" ~ ", size);
    if (tilde == std::string_view::npos) return std::string_view::npos;
    std::size_t digits = tilde;
    while (digits > 0 && IsHexDigit(row[digits - 1])) --digits;
    if (digits == tilde || tilde < 8 || digits < 2) return std::string_view::npos;
    // Six places for the address, wider only when its digits need more.
    const std::size_t end = std::min(tilde - 8, digits - 2);
    return end >= 15 ? end - 15 : std::string_view::npos;
}

}  // namespace

bool IsControlChipTitle(std::string_view line) {
    return line.find("KVK3522") != std::string_view::npos || line.find("KVK3122") != std::string_view::npos;
}

std::optional<ControlRow> ParseControlRow(std::string_view row) {
    ControlRow out;
    const std::optional<int> phrase = PhraseOf(row);
    if (!phrase || *phrase < 1 || *phrase > 255) return std::nullopt;
    out.phrase = *phrase;

    // The block field "[%4X ~ %4X : %02X]" is the row's last "[": nothing
    // behind it but numbers and the rate.
    const std::size_t b = row.rfind('[');
    if (b == row.find('[') || b + 17 >= row.size()) return std::nullopt;
    if (row[b + 6] != '~' || row[b + 13] != ':' || row[b + 17] != ']') return std::nullopt;
    constexpr std::array<std::size_t, 8> kDigits{2, 3, 4, 9, 10, 11, 15, 16};
    for (std::size_t i = 0; i < kDigits.size(); ++i) {
        const std::optional<uint8_t> digit = DigitValue(row[b + kDigits[i]]);
        if (!digit) return std::nullopt;
        out.entry[2 + i] = *digit;
    }
    out.entry[2] = static_cast<uint8_t>(out.entry[2] + 4);
    out.entry[5] = static_cast<uint8_t>(out.entry[5] + 4);

    // The rate behind the block field: one of the chip's four.
    constexpr std::array<std::string_view, 4> kRates{"4.0KHz", "5.3KHz", "6.4KHz", "8.0KHz"};
    const std::string_view tail = row.substr(b + 18);
    const auto rate = std::find_if(kRates.begin(), kRates.end(), [&](std::string_view r) {
        return tail.find(r) != std::string_view::npos;
    });
    if (rate == kRates.end()) return std::nullopt;
    out.entry[1] = static_cast<uint8_t>(rate - kRates.begin());

    // Coding from the data type: 4 for the 4-bit method, 0 for the 3-bit
    // one.
    const std::size_t type = DataTypeStart(row, b);
    if (type == std::string_view::npos) return std::nullopt;
    const std::string_view dataType = row.substr(type, 15);
    out.entry[0] = dataType.find("3-bit") == std::string_view::npos &&
                           dataType.find("4-bit") != std::string_view::npos
                       ? 4
                       : 0;
    return out;
}

std::string ControlHexPath(std::string_view infPath) {
    const std::string extension = ExtensionOf(infPath);
    return std::string(infPath.substr(0, infPath.size() - extension.size())) + "C.HEX";
}

}  // namespace hq
