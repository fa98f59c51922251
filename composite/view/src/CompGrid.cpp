/*
 * Turns the composite grid view's size, document and mouse or key input into plain data: column
 * and row counts, draw lists, hit indices, status texts, selection changes and command enable
 * states. CalcVisible's counts include the header column and row, so every loop over cells
 * subtracts one from them. DrawGrid, CellRect and HitColumn/HitRow share the same fixed layout: a
 * header 82 pixels wide and 22 high, then cells on an 81 by 21 pitch, so a drawn cell and a click
 * on it give the same index. ClickCell, ChangePage and ScrollGrid change doc.view and the cell
 * selection, then ask the document to recompute its totals and flags, which IsCommandEnabled reads
 * back.
 */
#include "hq/comp/CompGrid.h"

#include <algorithm>
#include <cstdio>

#include "hq/Format.h"

namespace hq {

namespace {

// Pads the name to 15 characters on the left, the same width as the blank text DrawGrid gives a
// row at or past the column's count.
std::string CellText(const CompCell& cell) { return Format("%-15s", cell.name.c_str()); }

}  // namespace

GridGeometry CalcVisible(int clientWidth, int clientHeight) {
    GridGeometry g;
    g.clientWidth = std::max(clientWidth, 0);
    g.clientHeight = std::max(clientHeight, 0);
    const int right = g.clientWidth - 1;
    const int bottom = g.clientHeight - 1;
    // Rounds (width - 1) / 81 up. For a width of 1024 this gives 1023 / 81 = 12 remainder 51, so
    // 13 columns: the header and 12 cells. A width of 2592 gives 32, and a width of 0 or 1 gives
    // 0.
    g.visibleColumns = right < 0 ? 0 : right / kGridPitchX + (right % kGridPitchX ? 1 : 0);
    g.visibleRows = bottom < 0 ? 0 : bottom / kGridPitchY + (bottom % kGridPitchY ? 1 : 0);
    return g;
}

GridRect CellRect(int firstColumn, int firstRow, int column, int row) {
    // The cell sits between the grid lines drawn at multiples of 81. Column 0 with firstColumn 0
    // spans x 82 to 161, because right is exclusive at 162.
    const int left = 82 + kGridPitchX * (column - firstColumn);
    const int top = 22 + kGridPitchY * (row - firstRow);
    return {left, top, left + 80, top + 20};
}

bool IsCellShown(const GridGeometry& g, int firstColumn, int firstRow, int column, int row) {
    // The minus one removes the header column and row from the visible counts, and the page bounds
    // hide any column or row past the page's last one.
    return column >= firstColumn && row >= firstRow && column < firstColumn + g.visibleColumns - 1 &&
           row < firstRow + g.visibleRows - 1 && column < kCompColumns && row < kCompRows;
}

GridDrawing DrawGrid(const CHq7CompDoc& doc, const GridGeometry& g, std::optional<CellPos> playing) {
    GridDrawing d;
    const int fc = doc.view.firstColumn;
    const int fr = doc.view.firstRow;
    const int w = g.clientWidth;
    const int h = g.clientHeight;
    // Fills paint in this order, so the header strips cover the background and the cell fills are
    // added after both.
    d.fills.push_back({{0, 0, w, h}, kGridBackground});
    // Header strips.
    d.fills.push_back({{0, 0, w, 22}, kHeaderStrip});
    d.fills.push_back({{0, 0, 82, h}, kHeaderStrip});
    d.texts.push_back({{1, 1, 81, 21}, "Y", TextAlign::Left, TextFont::Header, kHeaderText});
    d.texts.push_back({{1, 1, 81, 21}, "X", TextAlign::Right, TextFont::Header, kHeaderText});
    // Header numbers are 1-based and stop at index 29, even when the window is wider than the
    // remaining columns.
    for (int k = 0; k < g.visibleColumns - 1 && fc + k <= 29; ++k)
        d.texts.push_back({{82 + 81 * k, 1, 162 + 81 * k, 21}, Format("%2d", fc + k + 1), TextAlign::Centre,
                           TextFont::Header, kHeaderText});
    for (int k = 0; k < g.visibleRows - 1 && fr + k <= 29; ++k)
        d.texts.push_back({{1, 22 + 21 * k, 81, 42 + 21 * k}, Format("%2d", fr + k + 1), TextAlign::Centre,
                           TextFont::Header, kHeaderText});
    // Grid lines and the corner's diagonal.
    for (int x = 0; x < w; x += kGridPitchX) d.lines.push_back({x, 0, x, h - 1});
    for (int y = 0; y < h; y += kGridPitchY) d.lines.push_back({0, y, w - 1, y});
    d.lines.push_back({0, 0, 81, 21});
    // Cells shown: fills of the selected and the playing cell, then texts.
    const int page = doc.view.page;
    for (int x = fc; x < kCompColumns && x < fc + g.visibleColumns - 1; ++x) {
        for (int y = fr; y < kCompRows && y < fr + g.visibleRows - 1; ++y) {
            const CompCell& cell = doc.Cell(page, x, y);
            const bool isPlaying = playing && playing->column == x && playing->row == y;
            if (isPlaying) d.fills.push_back({CellRect(fc, fr, x, y), kPlayingCell});
            else if (cell.selected) d.fills.push_back({CellRect(fc, fr, x, y), kSelectedCell});
            // Cell is read for every shown position, but its name is shown only below the column's
            // count; rows past it get 15 spaces.
            const std::string text = y < doc.Count(page, x) ? CellText(cell) : std::string(15, ' ');
            d.texts.push_back({CellRect(fc, fr, x, y), text, TextAlign::Left, TextFont::Cell,
                               isPlaying ? kPlayingText : kBlack});
        }
    }
    return d;
}

int HitColumn(int px, int firstColumn) {
    // Pixel 0 is the window's edge (-2), and pixels 1 to 80 are the header (-1). Otherwise px / 81
    // counts from 1, so px 92 with firstColumn 0 gives 0, and px 173 gives 1; the grid line at x
    // 81 counts as the first cell.
    if (px < 1) return -2;
    if (px / kGridPitchX == 0) return -1;
    return firstColumn - 1 + px / kGridPitchX;
}

int HitRow(int py, int firstRow) {
    if (py < 1) return -2;
    if (py / kGridPitchY == 0) return -1;
    return firstRow - 1 + py / kGridPitchY;
}

const CompCell* CellUnderMouse(const CHq7CompDoc& doc, int hitColumn, int hitRow) {
    // Outside the page, or at or past the column's count, no cell is shown, so the info panes go
    // blank.
    if (hitColumn < 0 || hitRow < 0 || hitColumn >= kCompColumns || hitRow >= kCompRows) return nullptr;
    if (hitRow >= doc.Count(doc.view.page, hitColumn)) return nullptr;
    return &doc.Cell(doc.view.page, hitColumn, hitRow);
}

std::array<std::string, 4> CellInfoTexts(const CompCell* cell) {
    // The blank texts keep the widths of the formatted ones: 11, 12 and 6 characters.
    if (!cell) return {"", std::string(11, ' '), std::string(12, ' '), std::string(6, ' ')};
    return {cell->path, Format("%6.3f[kHz]", cell->fs * 0.001),
            Format("%6lX[word]", static_cast<unsigned long>(static_cast<std::uint32_t>(cell->samples))),
            cell->stereo ? "Stereo" : "Mono  "};
}

std::string TotalsText(std::int32_t samples, double seconds) {
    // Samples are printed in hexadecimal; a negative count prints as its unsigned 32-bit value.
    // For example, 6000 samples over 0.75 s gives "  1770[word] :    0.75[sec]".
    return Format("%6lX[word] : %7.2f[sec]", static_cast<unsigned long>(static_cast<std::uint32_t>(samples)),
                  seconds);
}

std::string PageText(int page) { return Format("Page: %d/%d", page + 1, kCompPages); }

namespace {

void ClearPage(CHq7CompDoc& doc) {
    for (int x = 0; x < kCompColumns; ++x)
        for (int y = 0; y < kCompRows; ++y) doc.PageCell(x, y).selected = 0;
}

void SelectRect(CHq7CompDoc& doc, int c0, int r0, int c1, int r1) {
    // Corners are ordered with min and max and both ends are included, so the anchor may lie on
    // any side of the click.
    for (int x = std::min(c0, c1); x <= std::max(c0, c1); ++x)
        for (int y = std::min(r0, r1); y <= std::max(r0, r1); ++y) doc.PageCell(x, y).selected = 1;
}

}  // namespace

void ClickCell(CHq7CompDoc& doc, int hitColumn, int hitRow, bool ctrl, bool shift) {
    CompViewState& v = doc.view;
    // Header and edge hits (-1, -2) are not cells: they only clear the selection and leave the
    // anchor unchanged. A cell hit is accepted even past the column's count.
    const bool cell = hitColumn >= 0 && hitColumn < kCompColumns && hitRow >= 0 && hitRow < kCompRows;
    if (!cell) {
        ClearPage(doc);
    } else {
        const bool anchor = v.anchorColumn >= 0 && v.anchorRow >= 0;
        if (!ctrl && !shift) {
            ClearPage(doc);
            doc.PageCell(hitColumn, hitRow).selected = 1;
        } else if (ctrl && !shift) {
            CompCell& c = doc.PageCell(hitColumn, hitRow);
            c.selected = c.selected ? 0 : 1;
        } else if (shift && !ctrl) {
            if (anchor) {
                ClearPage(doc);
                SelectRect(doc, v.anchorColumn, v.anchorRow, hitColumn, hitRow);
            } else {
                // Shift without an anchor selects from the page's first cell, (0, 0), to the
                // click.
                SelectRect(doc, 0, 0, hitColumn, hitRow);
            }
        } else {
            // Ctrl+Shift adds the rectangle to the existing selection instead of replacing it.
            if (anchor) SelectRect(doc, v.anchorColumn, v.anchorRow, hitColumn, hitRow);
            else doc.PageCell(hitColumn, hitRow).selected = 1;
        }
        // Every click on a cell becomes the anchor for the next Shift-click, including a Ctrl
        // toggle that deselects it.
        v.anchorColumn = hitColumn;
        v.anchorRow = hitRow;
    }
    doc.ComputeSelectionTotals();
    doc.UpdateFlags();
}

bool ChangePage(CHq7CompDoc& doc, int delta) {
    const int page = doc.view.page + delta;
    if (page < 0 || page >= kCompPages) return false;
    doc.view.page = page;
    doc.UpdateFlags();
    doc.ComputeSelectionTotals();
    // Clearing the anchor stops a Shift-click on the new page from extending a rectangle that
    // started on the old page.
    doc.view.anchorColumn = -1;
    doc.view.anchorRow = -1;
    return true;
}

bool ScrollGrid(CHq7CompDoc& doc, const GridGeometry& g, int dx, int dy) {
    CompViewState& v = doc.view;
    // A horizontal request wins: when dx is non-zero, dy is ignored. Either moves by one step,
    // whatever its size.
    if (dx != 0) {
        if (g.visibleColumns <= 1) return false;
        if (dx < 0 && v.firstColumn <= 0) return false;
        // The right limit uses the number of cell columns shown. With 12 shown, firstColumn 18
        // passes (18 + 12 = 30) and moves to 19, and then 19 + 12 = 31 is refused.
        if (dx > 0 && !(v.firstColumn + g.visibleColumns - 1 <= 30 && v.firstColumn < kCompColumns - 1)) return false;
        v.firstColumn += dx < 0 ? -1 : 1;
        return true;
    }
    if (dy != 0) {
        if (g.visibleRows <= 1) return false;
        if (dy < 0 && v.firstRow <= 0) return false;
        if (dy > 0 && !(v.firstRow + g.visibleRows - 1 <= 30 && v.firstRow < kCompRows - 1)) return false;
        v.firstRow += dy < 0 ? -1 : 1;
        return true;
    }
    return false;
}

bool IsCommandEnabled(const CHq7CompDoc& doc, CompCommand command, const CommandContext& context) {
    switch (command) {
    // Stop is the only command that depends on playback being on; every command past the scroll
    // cases is refused while playing.
    case CompCommand::Stop: return doc.playing != 0;
    case CompCommand::ScrollLeft:
    case CompCommand::ScrollRight:
    case CompCommand::ScrollUp:
    case CompCommand::ScrollDown: return true;
    default: break;
    }
    if (doc.playing) return false;
    const CompViewState& v = doc.view;
    switch (command) {
    case CompCommand::Undo: return context.canUndo;
    case CompCommand::Cut:
    case CompCommand::Copy:
    case CompCommand::Delete:
    case CompCommand::Amplitude:
    case CompCommand::InsertSilence:
    case CompCommand::PlayComposite:
    case CompCommand::PlayVertical:
    case CompCommand::PlayHorizontal:
    // These commands act on selected cells that hold a registered file, so they need the flag that
    // ComputeSelectionTotals and UpdateFlags maintain.
    case CompCommand::CallEditor: return v.anySelectedRegistered != 0;
    case CompCommand::Paste: return v.anySelected != 0 && context.clipboardHasBlock;
    case CompCommand::SelectAll: return doc.anyRegistered != 0;
    case CompCommand::ClearAll:
    case CompCommand::Register: return v.anySelected != 0;
    case CompCommand::PageUp: return v.page != kCompPages - 1;
    case CompCommand::PageDown: return v.page != 0;
    default: return true;  // Register All, Rename & Copy, Map and the document's commands
    }
}

std::vector<std::string> CallEditorArguments(const std::string& programFolder, const std::string& voicePath) {
    // The folder is joined with no separator added, so programFolder must already end in one.
    return {programFolder + "Hq7Wedt", voicePath};
}

}  // namespace hq
