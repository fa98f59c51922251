// Geometry of the worksheet view: the column layout of the table, the
// mapping of mouse points to lines and columns, and the scroll steps.
// Plain C++; the window passes its client size and scroll position in.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "hq/romf/WorksheetDocument.h"

namespace hq {

inline constexpr int kRowHeight = 21;     // header row and every data row
inline constexpr int kCharUnit = 8;       // pixels per character unit
// Scroll extent: the header row and 1024 lines.
inline constexpr int kScrollExtent = kRowHeight * (static_cast<int>(kWorksheetLineCount) + 1);
inline constexpr int kMaxColumns = static_cast<int>(kDisplayColumnCount);
inline constexpr int kTitleColumnId = 40;
inline constexpr int kAttributeColumnId = 100;
// Width of a column whose id this program does not know (a damaged
// profile): an empty column of ten characters.
inline constexpr int kUnknownColumnWidth = 10;
// The "Title" column takes the rest of the width, within these bounds.
inline constexpr int kTitleMinWidth = 1;
inline constexpr int kTitleMaxWidth = 128;

// Width in characters of a column id (the "Title" column's is computed by
// LayoutColumns; here it is 0).  Unknown ids give kUnknownColumnWidth.
int ColumnIdWidth(std::int32_t columnId);
// Header text of a column id; id 100 reads "Attribute" for RomFamily 8,
// "Silence" for 15 and nothing for the other families.
std::string_view ColumnHeader(std::int32_t columnId, std::int32_t romFamily);

struct ColumnLayout {
    int ClientWidth = 0;    // client width + 1 (right edge + 1)
    int ClientHeight = 0;   // client height + 1
    int VisibleRows = 0;    // client height / 21, rounded up
    int Count = 0;          // visible columns
    std::array<std::int32_t, kMaxColumns> Ids{};     // column id by position
    std::array<int, kMaxColumns> ColumnWidth{};      // characters, by position
    std::array<int, kMaxColumns + 1> ColumnLeft{};   // left pixel edge, by position
    // Right edge of the table: ColumnLeft[Count].
    int TableEnd() const { return ColumnLeft[static_cast<std::size_t>(Count)]; }
};

// Lays the document's visible columns out in a client area of width x
// height pixels.  Every id but 40 takes its table width; a "Title" column
// (the last one wins when a damaged profile shows two) takes the rest,
// (width + 1 - 9 - 8 x the others) / 8 characters, at least 1 and at most
// 128.  A VisibleCount outside 0..10 is taken as the nearest bound.
ColumnLayout LayoutColumns(const WorksheetDocument& doc, int width, int height);

// First line shown in the first data row at scroll position y.
int TopLineFromScroll(int scrollY);

// The line under (x, y) in client coordinates, or -1 on the header row or
// below line 1023.
int LineFromPoint(const ColumnLayout& layout, int topLine, int x, int y);
// Position in the visible columns under x, or -1 on a separator or right
// of the table.
int ColumnFromPoint(const ColumnLayout& layout, int x, int y);
// Whether y lies on the header row.
bool IsHeaderRow(int y);

// Alt+Up and Alt+Down: the scroll position one row up (unchanged above
// 21) and one row down (unchanged when it would reach the extent).
int ScrollRowUp(int scrollY);
int ScrollRowDown(int scrollY);

}  // namespace hq
