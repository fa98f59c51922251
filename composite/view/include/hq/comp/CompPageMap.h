// The Page Map dialog's drawing and mouse rules as plain data: a miniature
// of the current page (one box per cell) and a frame around the part of the
// grid the view shows, which follows the mouse.
#pragma once

#include <utility>
#include <vector>

#include "hq/comp/CompGrid.h"

namespace hq {

struct PageMapGeometry {
    int boxWidth = 0, boxHeight = 0;
    int gapWidth = 0, gapHeight = 0;
    int PitchX() const { return boxWidth + gapWidth; }
    int PitchY() const { return boxHeight + gapHeight; }
};
inline constexpr int kPageMapOrigin = 5;

PageMapGeometry PageMapLayout(int clientWidth, int clientHeight);
// The boxes of the current page: selected occupied cells orange, other
// occupied cells in the grid's background, rows at or below the count grey.
std::vector<GridFill> PageMapBoxes(const CHq7CompDoc& doc, const PageMapGeometry& g);
// The frame around `columns` x `rows` cells from (firstColumn, firstRow);
// right and bottom are the frame's last pixels.
GridRect PageMapFrame(const PageMapGeometry& g, int firstColumn, int firstRow, int columns, int rows);
// The first column and row of the frame for a mouse point.
std::pair<int, int> PageMapPosition(const PageMapGeometry& g, int px, int py, int columns, int rows);

}  // namespace hq
