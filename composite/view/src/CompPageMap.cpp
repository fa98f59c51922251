/*
 * Draws a page's cells as small boxes. PageMapLayout sizes the boxes and gaps from the client
 * area. PageMapBoxes colours one box per cell. PageMapFrame outlines the block of cells the grid
 * view shows, and PageMapPosition turns a mouse point into that block's first column and row.
 */
#include "hq/comp/CompPageMap.h"

#include <algorithm>

namespace hq {

PageMapGeometry PageMapLayout(int clientWidth, int clientHeight) {
    PageMapGeometry g;
    // The client loses 4 pixels and the rest is split into 31 units. A 500-wide client gives (500
    // - 4) / 31 = 16, so a box of 12 and a gap of 4.
    const int unitX = std::max((clientWidth - 4) / 31, 1);
    const int unitY = std::max((clientHeight - 4) / 31, 1);
    g.boxWidth = unitX * 3 / 4;
    g.gapWidth = unitX - g.boxWidth;
    g.boxHeight = unitY * 3 / 4;
    g.gapHeight = unitY - g.boxHeight;
    return g;
}

std::vector<GridFill> PageMapBoxes(const CHq7CompDoc& doc, const PageMapGeometry& g) {
    std::vector<GridFill> boxes;
    const int page = doc.view.page;
    for (int x = 0; x < kCompColumns; ++x) {
        for (int y = 0; y < kCompRows; ++y) {
            const int left = kPageMapOrigin + g.PitchX() * x;
            const int top = kPageMapOrigin + g.PitchY() * y;
            const CompCell& cell = doc.Cell(page, x, y);
            // Rows at or past the column's count show as empty even when the cell is marked
            // selected.
            const Rgb colour = y >= doc.Count(page, x) ? kMapEmpty : cell.selected ? kSelectedCell : kGridBackground;
            boxes.push_back({{left, top, left + g.boxWidth, top + g.boxHeight}, colour});
        }
    }
    return boxes;
}

GridRect PageMapFrame(const PageMapGeometry& g, int firstColumn, int firstRow, int columns, int rows) {
    return {g.PitchX() * firstColumn + kPageMapOrigin - 3, g.PitchY() * firstRow + kPageMapOrigin - 3,
            (firstColumn + columns - 1) * g.PitchX() + kPageMapOrigin + g.boxWidth + 2,
            (firstRow + rows - 1) * g.PitchY() + kPageMapOrigin + g.boxHeight + 2};
}

std::pair<int, int> PageMapPosition(const PageMapGeometry& g, int px, int py, int columns, int rows) {
    // Subtracting half the shown width centres the frame on the point. The clamp keeps the frame
    // inside the grid, and its upper bound stays at least 0 when more columns are shown than
    // exist.
    const int column = (px - kPageMapOrigin) / std::max(g.PitchX(), 1) - columns / 2;
    const int row = (py - kPageMapOrigin) / std::max(g.PitchY(), 1) - rows / 2;
    return {std::clamp(column, 0, std::max(kCompColumns - columns, 0)),
            std::clamp(row, 0, std::max(kCompRows - rows, 0))};
}

}  // namespace hq
