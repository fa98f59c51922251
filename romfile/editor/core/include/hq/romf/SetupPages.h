// The values of the "Setup" sheet and the rules of its three pages
// ("Create", "Color", "View") that do not need a window: what leaving the
// "Create" page checks, how an order choice on the "View" page moves the
// other items, and the texts of the "View" page's combos.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hq/romf/WorksheetDocument.h"

namespace hq {

struct SetupValues {
    std::string title;
    std::int32_t binaryMake = 0;     // 0 "HEX only", 1 "HEX && Binary"
    std::int32_t playBufferMB = 8;   // whole megabytes
    std::int32_t blankData = 0;      // 0..255
    std::array<std::uint32_t, 5> lineColor{};
    std::array<DisplayColumn, kDisplayColumnCount> dispInfo{};
};

inline constexpr const char* kMsgNoPlayBufferSize = "Please input Playing Buffer Size.";
inline constexpr const char* kMsgBadPlayBufferSize = "Invalid Playing Buffer Size.";
inline constexpr const char* kMsgNoBlankData = "Please input Blank Area Data.";
inline constexpr const char* kMsgBadBlankData = "Invalid Blank Area Data.";
inline constexpr const char* kMsgSelectContents = "Please select contents.";

// Leaving the "Create" page: the two edits are checked in order and taken
// into values, then the title.  The message of the first fault, or nothing
// when the page may be left.
std::optional<std::string> LeaveCreatePage(std::string_view playBufferText, std::string_view blankDataText,
                                           std::string_view title, SetupValues& values);

// The "Create" page's edits as it fills them: "%d" of the megabytes and
// "%02X" of the blank byte.
std::string PlayBufferText(std::int32_t megabytes);
std::string BlankDataText(std::int32_t blankData);

// Item k (0..9) takes order newOrder (1..10): the items between its old and
// new place move one place towards the old one, so the orders stay a
// permutation of 1..10.
void MoveColumnOrder(std::array<DisplayColumn, kDisplayColumnCount>& items, std::size_t k, std::int32_t newOrder);

// The "Contents" combo of item k: its texts; the selected index is ColumnId
// - 10 (k + 1).
std::vector<std::string> ColumnContents(std::size_t k);
// The index the "Contents" combo of item k selects for a column id; -1 (no
// choice shown, the id is kept) for an id the item does not offer, which
// only a damaged profile holds.
int ContentsIndex(std::size_t k, std::int32_t columnId);
// The "Order" combo of item k: "1".."9", item 10 "1".."10".
int OrderChoices(std::size_t k);

// Leaving the "View" page: false ("Please select contents.") when no item
// is shown.
bool AnyColumnShown(const std::array<DisplayColumn, kDisplayColumnCount>& items);

// The document's values as the sheet starts with them, and back after OK
// (PlayBufferSize = megabytes x 1048576 / 2 is the caller's: it may fail).
SetupValues SetupValuesOf(const WorksheetDocument& doc);
std::int64_t PlayBufferSamples(std::int32_t megabytes);

}  // namespace hq
