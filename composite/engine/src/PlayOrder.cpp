/*
 * Turns a column-by-row grid of selected cells into an endless play order, one pass at a time.
 * FillPass builds a pass: vertical goes down each column in turn, horizontal goes across each row,
 * and composite takes one selected cell per column at that column's cursor. Next hands out the
 * pass and refills it when it runs out, so the order repeats for as long as any cell is selected.
 * In composite mode it first advances the cursors like an odometer.
 */
#include "hq/comp/PlayOrder.h"

namespace hq {

CPlayOrder::CPlayOrder(const PageSelection& selection, PlayMode mode) : selection_(selection), mode_(mode) {
    for (const auto& column : selection_)
        for (bool s : column) any_ = any_ || s;
    FillPass();
}

void CPlayOrder::FillPass() {
    pass_.clear();
    next_ = 0;
    switch (mode_) {
    case PLAY_VERTICAL:
        for (int x = 0; x < kCompColumns; ++x)
            for (int y = 0; y < kCompRows; ++y)
                if (selection_[x][y]) pass_.push_back({x, y});
        break;
    case PLAY_HORIZONTAL:
        for (int y = 0; y < kCompRows; ++y)
            for (int x = 0; x < kCompColumns; ++x)
                if (selection_[x][y]) pass_.push_back({x, y});
        break;
    case PLAY_COMPOSITE:
        for (int x = 0; x < kCompColumns; ++x) {
            // A column with no selected row at or after its cursor adds nothing to the pass.
            // Otherwise its cursor lands on the row that was found.
            for (int y = cursor_[x]; y < kCompRows; ++y) {
                if (!selection_[x][y]) continue;
                cursor_[x] = y;
                pass_.push_back({x, y});
                break;
            }
        }
        break;
    }
}

std::optional<CellPos> CPlayOrder::Next() {
    if (!any_) return std::nullopt;
    if (next_ >= pass_.size()) {
        // Example: column 0 has rows {0,2} and column 1 has row {1}. The passes go (0,0),(1,1),
        // then (0,2),(1,1), then (0,0),(1,1).
        if (mode_ == PLAY_COMPOSITE) {
            // The odometer: from the last column, a cursor moves to the
            // next selected row; one without such a row returns to 0 and
            // carries into the column before it.
            for (int x = kCompColumns - 1; x >= 0; --x) {
                int y = cursor_[x] + 1;
                while (y < kCompRows && !selection_[x][y]) ++y;
                if (y < kCompRows) {
                    cursor_[x] = y;
                    break;
                }
                cursor_[x] = 0;
            }
        }
        FillPass();
    }
    return pass_[next_++];
}

std::vector<CellPos> CPlayOrder::Take(std::size_t count) {
    std::vector<CellPos> out;
    // The loop ends early only when Next has nothing to give. With any selection it always returns
    // count cells.
    for (std::size_t i = 0; i < count; ++i) {
        auto c = Next();
        if (!c) break;
        out.push_back(*c);
    }
    return out;
}

}  // namespace hq
