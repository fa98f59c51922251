/*
 * Checks LayoutColumns arithmetic, ColumnHeader, hit testing and single-row scrolling against
 * hand-computed pixel values. The figures assume 8-pixel character units and 21-pixel rows, at
 * most 10 visible columns, and a scroll extent of 21525. Each case traces how width, height or a
 * point turns into column widths, edges, line indices or scroll offsets.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "hq/romf/WorksheetViewLayout.h"

namespace hq {
namespace {

using test::MakeViewDocument;
using test::ShowColumns;

// Every known column but the title, in characters: 10 + 10 + 15 + 10 + 10
// + 12 + 12 + 14 + 7 + 10 + 10 + 10 + 10 + 15 + 30 = 185.
TEST(LayoutColumns, TitleTakesTheRestWithinOneAnd128Characters) {
    WorksheetDocument doc = MakeViewDocument();
    // Position 3 is the title; the other four columns take 400 pixels.
    ShowColumns(doc, {10, 20, 30, 40, 90});  // 10 + 10 + 15 + 15 = 50 fixed characters
    struct Case {
        int width;
        int title;
    };
    // rest = width + 1 - 9 - 400; title = rest / 8 within 1..128.
    for (const Case c : {Case{408, 1}, Case{300, 1}, Case{417, 1}, Case{424, 2}, Case{800, 49},
                         Case{1432, 128}, Case{4000, 128}}) {
        const ColumnLayout layout = LayoutColumns(doc, c.width, 100);
        EXPECT_EQ(layout.ColumnWidth[3], c.title) << c.width;
        EXPECT_EQ(layout.ClientWidth, c.width + 1);
    }
}

TEST(LayoutColumns, EdgesFollowTheWidths) {
    WorksheetDocument doc = MakeViewDocument();
    ShowColumns(doc, {10, 40, 54});
    const ColumnLayout layout = LayoutColumns(doc, 600, 200);
    // rest = 601 - 9 - 80 - 112 = 400: title 50 characters.
    EXPECT_EQ(layout.Count, 3);
    EXPECT_EQ(layout.ColumnLeft[0], 1);
    EXPECT_EQ(layout.ColumnLeft[1], 1 + 80 + 1);
    EXPECT_EQ(layout.ColumnLeft[2], 82 + 400 + 1);
    EXPECT_EQ(layout.ColumnLeft[3], 483 + 112 + 1);
    // TableEnd matches the last edge, ColumnLeft[3], here.
    EXPECT_EQ(layout.TableEnd(), 596);
}

TEST(LayoutColumns, WithoutTitleTheColumnsKeepTheirWidths) {
    WorksheetDocument doc = MakeViewDocument();
    ShowColumns(doc, {10, 30, 100});
    const ColumnLayout layout = LayoutColumns(doc, 2000, 100);
    EXPECT_EQ(layout.ColumnWidth[0], 10);
    EXPECT_EQ(layout.ColumnWidth[1], 15);
    EXPECT_EQ(layout.ColumnWidth[2], 30);
    // One start pixel, three separators and 55 characters of 8 pixels each.
    EXPECT_EQ(layout.TableEnd(), 1 + 3 + 8 * 55);
}

TEST(LayoutColumns, VisibleRowsRoundUp) {
    const WorksheetDocument doc = MakeViewDocument();
    // Heights are divided by 21 and rounded up, so 421 needs a 21st row.
    for (const auto& [height, rows] : {std::pair{0, 0}, {20, 1}, {21, 1}, {22, 2}, {420, 20}, {421, 21}}) {
        EXPECT_EQ(LayoutColumns(doc, 500, height).VisibleRows, rows) << height;
    }
}

TEST(LayoutColumns, DamagedProfileColumnsAreRangeChecked) {
    WorksheetDocument doc = MakeViewDocument();
    // Ids 999 and -5 are not in the table and fall back to the default width of 10.
    ShowColumns(doc, {10, 999, -5});
    const ColumnLayout layout = LayoutColumns(doc, 800, 100);
    EXPECT_EQ(layout.ColumnWidth[1], 10);
    EXPECT_EQ(layout.ColumnWidth[2], 10);
    EXPECT_EQ(ColumnHeader(999, 8), "");

    // Counts are clamped to 0..10, so they cannot index past the column arrays.
    doc.VisibleCount = 77;
    EXPECT_EQ(LayoutColumns(doc, 800, 100).Count, 10);
    doc.VisibleCount = -3;
    EXPECT_EQ(LayoutColumns(doc, 800, 100).Count, 0);
}

TEST(LayoutColumns, AttributeHeaderByFamily) {
    EXPECT_EQ(ColumnHeader(100, 8), "Attribute");
    EXPECT_EQ(ColumnHeader(100, 15), "Silence");
    EXPECT_EQ(ColumnHeader(100, 17), "");
    EXPECT_EQ(ColumnHeader(54, 1), "Bit Rate [kbps]");
}

TEST(HitTesting, LinesByRow) {
    const WorksheetDocument doc = MakeViewDocument();
    const ColumnLayout layout = LayoutColumns(doc, 800, 400);
    struct Case {
        int topLine;
        int y;
        int line;
    };
    for (const Case c : {Case{0, 0, -1}, {0, 20, -1}, {0, 21, 0}, {0, 41, 0}, {0, 42, 1}, {0, -3, -1},
                         {10, 21, 10}, {1000, 21 * 24, 1023}, {1000, 21 * 25, -1}, {1023, 21, 1023},
                         {1023, 42, -1}}) {
        EXPECT_EQ(LineFromPoint(layout, c.topLine, 5, c.y), c.line) << c.topLine << " " << c.y;
    }
}

TEST(HitTesting, ColumnsBetweenSeparators) {
    WorksheetDocument doc = MakeViewDocument();
    ShowColumns(doc, {10, 20});
    const ColumnLayout layout = LayoutColumns(doc, 800, 400);
    // Column 0 covers x 1..80, its separator is x 81, column 1 starts at 82
    // and covers up to 161; 162 is the last separator.
    for (const auto& [x, position] : {std::pair{0, -1}, {1, 0}, {80, 0}, {81, -1}, {82, 1}, {161, 1},
                                     {162, -1}, {500, -1}}) {
        EXPECT_EQ(ColumnFromPoint(layout, x, 30), position) << x;
    }
}

TEST(Scrolling, OneRowUpAndDown) {
    EXPECT_EQ(TopLineFromScroll(0), 0);
    EXPECT_EQ(TopLineFromScroll(41), 1);
    EXPECT_EQ(ScrollRowUp(20), 20);
    EXPECT_EQ(ScrollRowUp(21), 0);
    EXPECT_EQ(ScrollRowUp(100), 79);
    EXPECT_EQ(ScrollRowDown(0), 21);
    // 21503 + 21 = 21524 is still below the extent, so the step is taken; from 21504 it would
    // reach 21525 and is refused.
    EXPECT_EQ(ScrollRowDown(21525 - 22), 21525 - 1);
    EXPECT_EQ(ScrollRowDown(21525 - 21), 21525 - 21);
}

}  // namespace
}  // namespace hq
