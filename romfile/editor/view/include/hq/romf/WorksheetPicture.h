// What the worksheet view draws, computed as plain data: filled
// rectangles (background, sequence bands, selection bands, header, grid
// lines as one-pixel rectangles) and texts with their box, colour, font and
// alignment, in painting order.  The window paints the list as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hq/romf/WorksheetDocument.h"
#include "hq/romf/WorksheetViewLayout.h"

namespace hq {

// Colours are COLORREF values, 0x00BBGGRR, as the settings keep them.
inline constexpr std::uint32_t kWindowBackground = 0x0021DFEF;  // RGB(239, 223, 33)
inline constexpr std::uint32_t kHeaderBackground = 0x00008080;  // RGB(128, 128, 0)
inline constexpr std::uint32_t kHeaderText = 0x0000FFFF;        // RGB(255, 255, 0)
inline constexpr std::uint32_t kBlack = 0x00000000;

// A rectangle as the window system fills it: left and top included, right
// and bottom excluded.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PixelRect&) const = default;
};

struct FillItem {
    PixelRect rect;
    std::uint32_t colour = 0;
    bool operator==(const FillItem&) const = default;
};

// Fonts of the view, all 16 pixels high and proportional: the bold italic
// header font, the cell font, and for names and titles that hold
// double-byte characters a font with Japanese glyphs.
enum class ViewFont { Header, Cell, Japanese };
enum class TextAlign { Left, Centre };

struct TextItem {
    PixelRect box;           // the text is clipped to it, top-aligned
    std::string text;        // bytes as stored (names and titles may hold Shift-JIS)
    std::uint32_t colour = 0;
    ViewFont font = ViewFont::Cell;
    TextAlign align = TextAlign::Centre;
};

struct ViewPicture {
    std::vector<FillItem> fills;   // painted first, in order
    std::vector<TextItem> texts;   // painted over the fills, transparent
};

// Text of one cell: line's values for a column id under the chip's
// RomFamily and SilenceUnitMs.  Unknown ids and kinds give "".
std::string CellText(const WorksheetLine& line, std::int32_t columnId, const DeviceParams& device);
// Left for the "Name" and "Title" cells of voice lines, else centred.
TextAlign CellAlign(const WorksheetLine& line, std::int32_t columnId);
// The Japanese font for a voice line's "Name" or "Title" cell holding a
// Shift-JIS lead byte followed by a trail byte, else the cell font.
ViewFont CellFont(const WorksheetLine& line, std::int32_t columnId, const std::string& text);
// Text colour of a used line: "Line Color 5" when selected, "Line Color 4"
// when chained, else black.
std::uint32_t LineTextColour(const WorksheetDocument& doc, const WorksheetLine& line);

// The band of data row r: {1, 22 + 21 r, table end - 2, 42 + 21 r}.
PixelRect RowBand(const ColumnLayout& layout, int row);

// The whole drawing for a layout and the line in the first data row.
// Only the visible rows are visited, and only lines 0..1023.
ViewPicture DrawWorksheet(const WorksheetDocument& doc, const ColumnLayout& layout, int topLine);

}  // namespace hq
