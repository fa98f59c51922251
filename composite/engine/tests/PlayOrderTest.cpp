// The order of cells for each playback order, over small selections.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "hq/comp/PlayOrder.h"

using namespace hq;

namespace {

// The selection starts value-initialized, so only the listed cells are true. Cells are indexed
// column first, then row, and listing a cell twice has no further effect.
PageSelection Select(std::initializer_list<CellPos> cells) {
    PageSelection s{};
    for (const CellPos& c : cells) s[c.column][c.row] = true;
    return s;
}

// One table row: its description is printed on failure, and expected holds only the start of an
// endless sequence.
struct Case {
    const char* what;
    PageSelection selection;
    PlayMode mode;
    std::vector<CellPos> expected;  // the first cells played
};

}  // namespace

// Composite mode counts like an odometer over the columns that have a selection, with the last
// column's row changing fastest. In the second case, columns 0 and 2 each have rows 0 and 1, so
// the cells run (0,0)(2,0), (0,0)(2,1), (0,1)(2,0), (0,1)(2,1) and then start over.
TEST(PlayOrder, OrdersAsTables) {
    const Case cases[] = {
        {"composite: column 1 rows 1,2 and column 2 row 1",
         Select({{0, 0}, {0, 1}, {1, 0}}), PLAY_COMPOSITE,
         {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 0}}},
        {"composite: columns 1 and 3 with two rows each, the last column fastest",
         Select({{0, 0}, {0, 1}, {2, 0}, {2, 1}}), PLAY_COMPOSITE,
         {{0, 0}, {2, 0}, {0, 0}, {2, 1}, {0, 1}, {2, 0}, {0, 1}, {2, 1}, {0, 0}, {2, 0}}},
        {"composite: gaps in the rows and an empty column 30 never hold the odometer back",
         Select({{3, 2}, {3, 7}, {29, 0}}), PLAY_COMPOSITE,
         {{3, 2}, {29, 0}, {3, 7}, {29, 0}, {3, 2}, {29, 0}}},
        {"composite: three columns", Select({{0, 0}, {1, 0}, {1, 1}, {2, 4}, {2, 5}}), PLAY_COMPOSITE,
         {{0, 0}, {1, 0}, {2, 4}, {0, 0}, {1, 0}, {2, 5}, {0, 0}, {1, 1}, {2, 4}, {0, 0}, {1, 1}, {2, 5},
          {0, 0}, {1, 0}, {2, 4}}},
        {"composite: one cell", Select({{12, 29}}), PLAY_COMPOSITE, {{12, 29}, {12, 29}, {12, 29}}},
        {"vertical: column by column, then again", Select({{4, 1}, {0, 2}, {0, 0}, {4, 0}}), PLAY_VERTICAL,
         {{0, 0}, {0, 2}, {4, 0}, {4, 1}, {0, 0}, {0, 2}}},
        {"vertical: one cell", Select({{7, 7}}), PLAY_VERTICAL, {{7, 7}, {7, 7}}},
        {"horizontal: row by row, columns without the row skipped", Select({{4, 1}, {0, 2}, {0, 0}, {4, 0}}),
         PLAY_HORIZONTAL, {{0, 0}, {4, 0}, {4, 1}, {0, 2}, {0, 0}, {4, 0}}},
        {"horizontal: one cell", Select({{0, 0}}), PLAY_HORIZONTAL, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        CPlayOrder order(c.selection, c.mode);
        // Take(n) yields the first n cells; the whole vectors are compared and c.what labels any
        // failure.
        EXPECT_EQ(order.Take(c.expected.size()), c.expected) << c.what;
    }
}

TEST(PlayOrder, APageWithoutSelectionHasNothingToPlay) {
    for (PlayMode mode : {PLAY_COMPOSITE, PLAY_VERTICAL, PLAY_HORIZONTAL}) {
        CPlayOrder order(PageSelection{}, mode);
        // An empty page gives no first cell in any mode; the mode is printed on failure.
        EXPECT_FALSE(order.Next().has_value()) << mode;
    }
}

// Twelve groups of three cells make one full cycle. Each group must hold columns 5, 6 and 20 in
// that order, and twelve distinct row triples prove that no combination repeats within the cycle.
TEST(PlayOrder, CompositeVisitsEveryCombinationOncePerCycle) {
    // 2 x 3 x 2 combinations of columns 5, 6 and 20.
    const PageSelection s = Select({{5, 0}, {5, 9}, {6, 1}, {6, 2}, {6, 3}, {20, 29}, {20, 0}});
    CPlayOrder order(s, PLAY_COMPOSITE);
    const auto cells = order.Take(12 * 3);
    std::set<std::tuple<int, int, int>> combinations;
    for (std::size_t i = 0; i < cells.size(); i += 3) {
        ASSERT_EQ(cells[i].column, 5);
        ASSERT_EQ(cells[i + 1].column, 6);
        ASSERT_EQ(cells[i + 2].column, 20);
        combinations.insert({cells[i].row, cells[i + 1].row, cells[i + 2].row});
    }
    EXPECT_EQ(combinations.size(), 12u);
    // The restart begins at each column's lowest row, so column 20 starts at row 0 even though row
    // 29 was listed first.
    EXPECT_EQ(order.Take(3), (std::vector<CellPos>{{5, 0}, {6, 1}, {20, 0}}));  // and again from the start
}
