// The three orders in which a playback walks the selected cells of one
// page (cells in rows below their column's count with `selected` set):
//   Composite:  every combination of one selected cell per column, the last
//               column changing fastest (an odometer of row cursors);
//   Vertical:   column by column, top to bottom;
//   Horizontal: row by row, left to right.
// Each order repeats without end.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "hq/comp/CompCell.h"

namespace hq {

enum PlayMode { PLAY_COMPOSITE = 0, PLAY_VERTICAL = 1, PLAY_HORIZONTAL = 2 };

struct CellPos {
    int column = 0;
    int row = 0;
    bool operator==(const CellPos&) const = default;
};

// The selected cells of one page: selected[x][y] for rows below the count.
using PageSelection = std::array<std::array<bool, kCompRows>, kCompColumns>;

class CPlayOrder {
public:
    CPlayOrder(const PageSelection& selection, PlayMode mode);
    // The next cell to play; nullopt when the page has no selected cell.
    std::optional<CellPos> Next();
    // The first `count` cells (for tests and benchmarks).
    std::vector<CellPos> Take(std::size_t count);

private:
    void FillPass();

    PageSelection selection_;
    PlayMode mode_;
    std::array<int, kCompColumns> cursor_{};
    std::vector<CellPos> pass_;  // cells of the current pass (a whole cycle for the plain orders)
    std::size_t next_ = 0;
    bool any_ = false;
};

}  // namespace hq
