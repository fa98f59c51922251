// The worksheet table as a list of fills and texts, in painting order:
// background, sequence bands, selection bands, header and grid, header
// texts, line texts.
#include "hq/romf/WorksheetPicture.h"

#include <algorithm>

namespace hq {
namespace {

constexpr int kLineCount = static_cast<int>(kWorksheetLineCount);

// Data rows that show a line: rows 0..VisibleRows - 1 as far as they stay
// within lines 0..1023.
int ShownRows(const ColumnLayout& layout, int topLine) {
    if (topLine < 0 || topLine >= kLineCount) return 0;
    return std::min(layout.VisibleRows, kLineCount - topLine);
}

void Fill(ViewPicture& picture, PixelRect rect, std::uint32_t colour) { picture.fills.push_back({rect, colour}); }

// One-pixel lines as the window system draws them from a start point up to,
// not including, an end point.
void VerticalLine(ViewPicture& picture, int x, int y0, int y1) { Fill(picture, {x, y0, x + 1, y1}, kBlack); }
void HorizontalLine(ViewPicture& picture, int y, int x0, int x1) { Fill(picture, {x0, y, x1, y + 1}, kBlack); }

// Alternating colours of edit-ROM sequences.  A sequence that began above
// the window is drawn in the first colour from the top row down.
void DrawSequenceBands(ViewPicture& picture, const WorksheetDocument& doc, const ColumnLayout& layout, int topLine) {
    // The first loop looks only at the first used, chained line in view, because it always ends
    // with break. If that line is Middle or Last, its sequence began above the window.
    const int rows = ShownRows(layout, topLine);
    const std::uint32_t colourA = doc.LineColor[0];
    const std::uint32_t colourB = doc.LineColor[1];
    std::uint32_t colour = colourA;
    bool within = false;
    int start = 0;

    for (int r = 0; r < rows; ++r) {
        const WorksheetLine& line = doc.Lines[static_cast<std::size_t>(topLine + r)];
        if (!(line.used && line.chained)) continue;
        if (line.position == ChainPosition::Middle || line.position == ChainPosition::Last) {
            const PixelRect band = RowBand(layout, r);
            // One rectangle in colourA covers rows 0..r, including any blank rows above the line,
            // since they sit inside the sequence that started above.
            Fill(picture, {band.left, RowBand(layout, 0).top, band.right, band.bottom}, colourA);
            if (line.position == ChainPosition::Middle) {
                within = true;
            } else {
                // Last closes the sequence, so the next one starts in the second colour. Middle
                // sets within, so the blank rows that follow keep the band.
                colour = colourB;
                within = false;
            }
            start = r + 1;
        }
        // When the first chained line is First or Single, start stays 0 and the main loop draws it
        // from the beginning.
        break;
    }

    for (int r = start; r < rows; ++r) {
        const WorksheetLine& line = doc.Lines[static_cast<std::size_t>(topLine + r)];
        // Blank rows take the colour only inside an open sequence; a used line that is not chained
        // closes it.
        if (!line.used) {
            if (within) Fill(picture, RowBand(layout, r), colour);
        } else if (line.chained) {
            Fill(picture, RowBand(layout, r), colour);
            if (line.position == ChainPosition::Last || line.position == ChainPosition::Single) {
                within = false;
                // The colours alternate at each sequence end, so neighbouring sequences differ.
                colour = colour == colourA ? colourB : colourA;
            } else if (line.position == ChainPosition::First || line.position == ChainPosition::Middle) {
                within = true;
            }
        } else {
            within = false;
        }
    }
}

void DrawSelectionBands(ViewPicture& picture, const WorksheetDocument& doc, const ColumnLayout& layout, int topLine) {
    const int rows = ShownRows(layout, topLine);
    for (int r = 0; r < rows; ++r)
        if (doc.Lines[static_cast<std::size_t>(topLine + r)].selected) Fill(picture, RowBand(layout, r), doc.LineColor[2]);
}

void DrawHeaderAndGrid(ViewPicture& picture, const WorksheetDocument& doc, const ColumnLayout& layout) {
    const int n = layout.Count;
    const int end = layout.TableEnd();
    Fill(picture, {layout.ColumnLeft[0], 1, end - 2, kRowHeight}, kHeaderBackground);
    // Short separators in the header reach y 0..19 at ColumnLeft - 2. The full-height grid lines
    // at ColumnLeft - 1 are added next.
    for (int i = 0; i <= n; ++i) VerticalLine(picture, layout.ColumnLeft[static_cast<std::size_t>(i)] - 2, 0, 20);
    HorizontalLine(picture, 20, 1, end - 1);
    // The grid runs to the bottom of the last visible row: 10 rows give (10 + 1) × 21 = 231.
    const int bottom = (layout.VisibleRows + 1) * kRowHeight;
    for (int i = 0; i <= n; ++i) VerticalLine(picture, layout.ColumnLeft[static_cast<std::size_t>(i)] - 1, 0, bottom);
    // Horizontal grid lines sit at y = 0, 21, 42 and so on, one at each row boundary.
    for (int j = 0; j <= layout.VisibleRows; ++j) HorizontalLine(picture, kRowHeight * j, 0, end - 1);

    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const std::string_view header = ColumnHeader(layout.Ids[u], doc.Device.RomFamily);
        // A column with no header text, such as id 100 outside families 8 and 15, gets no text
        // item.
        if (header.empty()) continue;
        picture.texts.push_back({{layout.ColumnLeft[u], 3, layout.ColumnLeft[u + 1] - 2, 20},
                                 std::string(header), kHeaderText, ViewFont::Header, TextAlign::Centre});
    }
}

void DrawLineTexts(ViewPicture& picture, const WorksheetDocument& doc, const ColumnLayout& layout, int topLine) {
    const int rows = ShownRows(layout, topLine);
    for (int r = 0; r < rows; ++r) {
        const WorksheetLine& line = doc.Lines[static_cast<std::size_t>(topLine + r)];
        if (!line.used) continue;
        const std::uint32_t colour = LineTextColour(doc, line);
        // The same top as RowBand; the text box is 19 pixels high and ends 2 pixels before the
        // next column.
        const int top = 22 + kRowHeight * r;
        for (int i = 0; i < layout.Count; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const std::int32_t id = layout.Ids[u];
            std::string text = CellText(line, id, doc.Device);
            // An empty cell adds no item, so the texts list holds only painted cells.
            if (text.empty()) continue;
            const ViewFont font = CellFont(line, id, text);
            picture.texts.push_back({{layout.ColumnLeft[u], top, layout.ColumnLeft[u + 1] - 2, top + 19},
                                     std::move(text), colour, font, CellAlign(line, id)});
        }
    }
}

}  // namespace

std::uint32_t LineTextColour(const WorksheetDocument& doc, const WorksheetLine& line) {
    // Selection wins over chaining: a selected chained line takes the selection colour.
    if (line.selected) return doc.LineColor[4];
    if (line.chained) return doc.LineColor[3];
    return kBlack;
}

PixelRect RowBand(const ColumnLayout& layout, int row) {
    // Row 0 spans y 22..41 and row 1 spans 43..62, so each band sits between the grid lines at
    // 21j. The right edge stops 2 pixels short of the table end.
    return {1, 22 + kRowHeight * row, layout.TableEnd() - 2, 42 + kRowHeight * row};
}

ViewPicture DrawWorksheet(const WorksheetDocument& doc, const ColumnLayout& layout, int topLine) {
    ViewPicture picture;
    // The reserved sizes only estimate the capacity; the lists grow past them when needed.
    picture.fills.reserve(static_cast<std::size_t>(3 * layout.VisibleRows + 2 * layout.Count + 8));
    picture.texts.reserve(static_cast<std::size_t>((layout.VisibleRows + 1) * layout.Count));
    // The background goes in first, and every later item paints over the earlier ones in list
    // order.
    Fill(picture, {0, 0, layout.ClientWidth, layout.ClientHeight}, kWindowBackground);
    DrawSequenceBands(picture, doc, layout, topLine);
    DrawSelectionBands(picture, doc, layout, topLine);
    DrawHeaderAndGrid(picture, doc, layout);
    DrawLineTexts(picture, doc, layout, topLine);
    return picture;
}

}  // namespace hq
