// What the composite grid view shows, as plain data: the geometry of one
// page of 30 x 30 cells with its header row and column, the fills, lines and
// texts of a repaint (visible cells only), hit testing, the status-bar
// texts, the mouse selection and the page and scroll commands.  The window
// paints exactly what these functions compute.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hq/Rgb.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/PlayOrder.h"

namespace hq {

inline constexpr int kGridPitchX = 81;  // column pitch; cells are 80 wide
inline constexpr int kGridPitchY = 21;  // row pitch; cells are 20 high
inline constexpr int kGridTotalWidth = 32 * kGridPitchX;   // 2,592
inline constexpr int kGridTotalHeight = 32 * kGridPitchY;  // 672

inline constexpr Rgb kGridBackground{239, 223, 33};
inline constexpr Rgb kSelectedCell{255, 165, 64};
inline constexpr Rgb kPlayingCell{255, 255, 0};
inline constexpr Rgb kPlayingText{128, 128, 128};
inline constexpr Rgb kHeaderStrip{128, 128, 0};
inline constexpr Rgb kHeaderText{255, 255, 0};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kMapEmpty{128, 128, 128};
inline constexpr Rgb kMapFrame{0, 255, 255};

// Right and bottom are exclusive.
struct GridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const GridRect&) const = default;
};

struct GridFill {
    GridRect rect;
    Rgb colour;
    bool operator==(const GridFill&) const = default;
};

struct GridLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // both ends drawn
    bool operator==(const GridLine&) const = default;
};

enum class TextAlign { Left, Centre, Right };
enum class TextFont { Header, Cell };

struct GridText {
    GridRect rect;
    std::string text;
    TextAlign align = TextAlign::Left;
    TextFont font = TextFont::Cell;
    Rgb colour;
};

struct GridDrawing {
    std::vector<GridFill> fills;  // in painting order
    std::vector<GridLine> lines;
    std::vector<GridText> texts;
};

// Client size (right + 1, bottom + 1) and the columns and rows it shows,
// the header included.
struct GridGeometry {
    int clientWidth = 0;
    int clientHeight = 0;
    int visibleColumns = 0;
    int visibleRows = 0;
};
GridGeometry CalcVisible(int clientWidth, int clientHeight);

// The cell rectangle of column x, row y when firstColumn/firstRow are shown first.
GridRect CellRect(int firstColumn, int firstRow, int column, int row);
// True when the cell is drawn: inside the columns and rows shown.
bool IsCellShown(const GridGeometry& g, int firstColumn, int firstRow, int column, int row);

// A whole repaint of the current page; `playing` is the highlighted cell.
GridDrawing DrawGrid(const CHq7CompDoc& doc, const GridGeometry& g, std::optional<CellPos> playing);

// Hit test: the cell index, -1 on a header, -2 at the window's edge.
int HitColumn(int px, int firstColumn);
int HitRow(int py, int firstRow);

// Status texts: panes 0..3 for the cell under the mouse (null: none),
// pane 4 the selection totals, pane 5 the page.
std::array<std::string, 4> CellInfoTexts(const CompCell* cell);
std::string TotalsText(std::int32_t samples, double seconds);
std::string PageText(int page);
// The cell under the mouse for the info panes: hit indices not negative and
// the row below the column's count.
const CompCell* CellUnderMouse(const CHq7CompDoc& doc, int hitColumn, int hitRow);

// Left click at a hit (ctrl, shift as held): selects as the grid does and
// updates the totals and flags.  A hit outside the cells clears the page's
// selection.
void ClickCell(CHq7CompDoc& doc, int hitColumn, int hitRow, bool ctrl, bool shift);

// Page Up (+1) and Page Down (-1): false when refused.  Clears the anchor,
// updates the flags and totals.
bool ChangePage(CHq7CompDoc& doc, int delta);
// Alt+arrows: moves the first column (dx) or row (dy) by one when the rules
// allow; false when nothing moved.
bool ScrollGrid(CHq7CompDoc& doc, const GridGeometry& g, int dx, int dy);

// The view's commands and their enable rules.
enum class CompCommand {
    Undo, Cut, Copy, Paste, Delete, SelectAll, ClearAll, Register, RegisterAll, Amplitude, InsertSilence,
    RenameCopy, PlayComposite, PlayVertical, PlayHorizontal, Stop, CallEditor, Map, PageUp, PageDown,
    ScrollLeft, ScrollRight, ScrollUp, ScrollDown, New, Open, Save, SaveAs, Exit, Setup,
};
struct CommandContext {
    bool canUndo = false;
    bool clipboardHasBlock = false;
};
bool IsCommandEnabled(const CHq7CompDoc& doc, CompCommand command, const CommandContext& context);

// Call Editor: the argument vector that starts the wave editor on a file.
std::vector<std::string> CallEditorArguments(const std::string& programFolder, const std::string& voicePath);

}  // namespace hq
