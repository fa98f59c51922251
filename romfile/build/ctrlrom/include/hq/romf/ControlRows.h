// The phrase rows of an information file written for KVK3522 or KVK3122,
// read back into the 16-byte entries of the control ROM's phrase table.
//
// A row reads
//   "%3d[%03X] %-20s  %s  %6lX ~ %6lX (%6lX) [%4X ~ %4X : %02X]  %4.1fKHz %7.3f"
// (phrase number, name, data type, addresses and size, block field, rate,
// time), optionally followed by " (Unavailable Fs)".  The phrase number is
// taken from the left, where its place is fixed; the block field, the rate
// and the data type are found from the right, so a voice name holding "[",
// ":" or a rate text cannot move them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hq {

inline constexpr std::size_t kControlEntryBytes = 16;
inline constexpr int kControlEntryCount = 256;

struct ControlRow {
    int phrase = 0;  // 1..255; fills entry phrase - 1
    std::array<uint8_t, kControlEntryBytes> entry{};
};

// The title line names one of the two chips ("KVK3522" or "KVK3122").
bool IsControlChipTitle(std::string_view line);

// Whether a line is a phrase row at all (it holds "["); the rows end at the
// first line that does not.
inline bool IsPhraseRow(std::string_view line) { return line.find('[') != std::string_view::npos; }

// The entry of one phrase row:
//   0     coding: 4 for a "4-bit" data type, 0 for "3-bit";
//   1     rate: 0 "4.0KHz", 1 "5.3KHz", 2 "6.4KHz", 3 "8.0KHz";
//   2..4  start block: hex digit 2 of the block field's first number + 4,
//         then digits 3 and 4 (a blank counts as 0);
//   5..7  end block, the same from the second number;
//   8, 9  end position, high and low hex digit;
//   10..15 zero.
// Nothing for a row that is not well formed, whose phrase number is
// outside 1..255, or whose rate is not one of the chip's four.
std::optional<ControlRow> ParseControlRow(std::string_view row);

// Name + "C.HEX" for an information file name: its extension (".inf" in any
// letter case) is replaced.
std::string ControlHexPath(std::string_view infPath);

}  // namespace hq
