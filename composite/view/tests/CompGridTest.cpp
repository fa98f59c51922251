// The grid view's drawing, hit testing, status texts, mouse selection,
// page and scroll commands and the Page Map, as tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "hq/comp/CompGrid.h"
#include "hq/comp/CompPageMap.h"

using namespace hq;

namespace {

class CompGridTest : public ::testing::Test {
protected:
    // The reference to the page header's count gives the row, and the post-increment grows it, so
    // successive calls fill rows 0, 1, 2 of the column.
    void Put(int page, int column, const std::string& name, int selected = 0) {
        auto& count = doc.pageHeaders[page].counts[column];
        CompCell& c = doc.Cell(page, column, count++);
        c.path = "/v/" + name + ".wav";
        c.name = name;
        c.fs = 8000;
        c.samples = 0x1234;
        c.selected = selected;
    }
    // Scans column by column, so the pairs come sorted by column and then row, the order the
    // expected lists below use.
    std::vector<std::pair<int, int>> Selected() const {
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < 30; ++x)
            for (int y = 0; y < 30; ++y)
                if (doc.Cell(doc.view.page, x, y).selected) out.emplace_back(x, y);
        return out;
    }
    SilentPrompt prompt;
    CHq7CompDoc doc{prompt, nullptr};
};

}  // namespace

TEST(CompGrid, VisibleColumnsAndRowsCountPartCells) {
    struct Case { int w, h, columns, rows; };
    // The counts match ceil((size - 1) / 81) across and ceil((size - 1) / 21) down. A width of 487
    // gives 486 / 81 = 6 exactly, while 488 starts a seventh, partly shown column.
    for (const Case& c : {Case{500, 300, 7, 15}, Case{487, 211, 6, 10}, Case{488, 212, 7, 11}, Case{1, 1, 0, 0},
                          Case{82, 22, 1, 1}, Case{2592, 672, 32, 32}}) {
        const GridGeometry g = CalcVisible(c.w, c.h);
        EXPECT_EQ(g.visibleColumns, c.columns) << c.w;
        EXPECT_EQ(g.visibleRows, c.rows) << c.h;
    }
}

TEST(CompGrid, HitTestAsTable) {
    struct Case { int p, first, hit; };
    // Pixel 0 is the edge (-2) and 1 to 80 the header (-1). After that, columns are 81 pixels
    // apart, so 2592 gives (2592 - 81) / 81 = 31, past the last column with no clamp.
    for (const Case& c : {Case{0, 0, -2}, Case{1, 0, -1}, Case{80, 0, -1}, Case{81, 0, 0}, Case{161, 0, 0},
                          Case{162, 0, 1}, Case{81, 5, 5}, Case{2500, 0, 29}, Case{2592, 0, 31}}) {
        EXPECT_EQ(HitColumn(c.p, c.first), c.hit) << c.p << " " << c.first;
    }
    // Rows work the same way with 21 pixels: 42 is one row past 21, plus first row 3, giving 4.
    for (const Case& c : {Case{0, 0, -2}, Case{20, 0, -1}, Case{21, 0, 0}, Case{42, 3, 4}}) {
        EXPECT_EQ(HitRow(c.p, c.first), c.hit) << c.p;
    }
}

TEST_F(CompGridTest, DrawingHoldsHeadersGridAndOnlyTheShownCells) {
    Put(0, 0, "alpha", 1);
    Put(0, 0, "beta");
    Put(0, 6, "gamma");  // beyond the columns shown in 500 pixels
    doc.Cell(0, 3, 5).selected = 1;  // a selected row below the count
    const GridGeometry g = CalcVisible(500, 300);
    const GridDrawing d = DrawGrid(doc, g, CellPos{0, 1});
    // Background, two header strips, then the selected cells and the playing one.
    ASSERT_GE(d.fills.size(), 5u);
    EXPECT_EQ(d.fills[0], (GridFill{{0, 0, 500, 300}, kGridBackground}));
    EXPECT_EQ(d.fills[1], (GridFill{{0, 0, 500, 22}, kHeaderStrip}));
    EXPECT_EQ(d.fills[2], (GridFill{{0, 0, 82, 300}, kHeaderStrip}));
    // Cell rectangles sit one pixel inside the lines, so column 0 spans 82 to 162 and row 0 spans
    // 22 to 42.
    EXPECT_EQ(d.fills[3], (GridFill{{82, 22, 162, 42}, kSelectedCell}));
    EXPECT_EQ(d.fills[4], (GridFill{{82, 43, 162, 63}, kPlayingCell}));
    // Column 3, row 5: 82 + 81 * 3 = 325 and 22 + 21 * 5 = 127.
    EXPECT_EQ(d.fills[5], (GridFill{{325, 127, 405, 147}, kSelectedCell}));
    EXPECT_EQ(d.fills.size(), 6u);
    // Lines every 81 and 21 pixels, the corner's diagonal.
    EXPECT_EQ(std::count_if(d.lines.begin(), d.lines.end(), [](const GridLine& l) { return l.x1 == l.x2; }), 7);
    EXPECT_EQ(std::count_if(d.lines.begin(), d.lines.end(), [](const GridLine& l) { return l.y1 == l.y2; }), 15);
    EXPECT_EQ(d.lines.back(), (GridLine{0, 0, 81, 21}));
    // Header texts: Y and X in the corner, columns 1..6 and rows 1..14.
    std::vector<std::string> headers;
    for (const GridText& t : d.texts)
        if (t.font == TextFont::Header) headers.push_back(t.text);
    EXPECT_EQ(headers.size(), 2u + 6u + 14u);
    // The two-character column numbers come right after the two corner texts and before the row
    // numbers.
    EXPECT_EQ(headers[2], " 1");
    EXPECT_EQ(headers[7], " 6");
    // Cell texts: 6 columns x 14 rows; names padded to 15, empty rows blank.
    std::vector<GridText> cells;
    for (const GridText& t : d.texts)
        if (t.font == TextFont::Cell) cells.push_back(t);
    ASSERT_EQ(cells.size(), 6u * 14u);
    // Cell texts run column by column, so cells[2] is column 0, row 2. A selected name keeps black
    // text, while the playing cell's text takes kPlayingText.
    EXPECT_EQ(cells[0].text, "alpha          ");
    EXPECT_EQ(cells[0].colour, kBlack);
    EXPECT_EQ(cells[1].text, "beta           ");
    EXPECT_EQ(cells[1].colour, kPlayingText);
    EXPECT_EQ(cells[2].text, std::string(15, ' '));
    for (const GridText& t : cells) EXPECT_EQ(t.text.find("gamma"), std::string::npos);
}

TEST_F(CompGridTest, ScrolledDrawingStartsAtTheFirstColumnAndRow) {
    Put(0, 29, "last");
    doc.view.firstColumn = 27;
    doc.view.firstRow = 0;
    const GridDrawing d = DrawGrid(doc, CalcVisible(500, 100), std::nullopt);
    std::vector<std::string> headers;
    for (const GridText& t : d.texts)
        if (t.font == TextFont::Header && t.rect.top == 1 && t.rect.left > 1) headers.push_back(t.text);
    // The headers are one-based and stop at 30, although the width has room for more columns.
    EXPECT_EQ(headers, (std::vector<std::string>{"28", "29", "30"}));
    const auto it = std::find_if(d.texts.begin(), d.texts.end(), [](const GridText& t) { return t.text.starts_with("last"); });
    ASSERT_NE(it, d.texts.end());
    // Column 29 is the third one shown from 27, so its text box starts two pitches after the
    // header.
    EXPECT_EQ(it->rect, (GridRect{82 + 81 * 2, 22, 82 + 81 * 2 + 80, 42}));
}

TEST_F(CompGridTest, StatusTexts) {
    Put(0, 2, "voice");
    doc.Cell(0, 2, 0).stereo = 1;
    // The rate is shown in kHz with three decimals, and the sample count 0x1234 in hexadecimal.
    EXPECT_EQ(CellInfoTexts(CellUnderMouse(doc, 2, 0)),
              (std::array<std::string, 4>{"/v/voice.wav", " 8.000[kHz]", "  1234[word]", "Stereo"}));
    // A row below the count, a header, the edge: blanks.
    const std::array<std::string, 4> blank{"", "           ", "            ", "      "};
    // The blanks keep the widths of the rate, count and stereo fields: 11, 12 and 6 characters.
    EXPECT_EQ(CellInfoTexts(CellUnderMouse(doc, 2, 1)), blank);
    EXPECT_EQ(CellInfoTexts(CellUnderMouse(doc, -1, 0)), blank);
    EXPECT_EQ(CellInfoTexts(CellUnderMouse(doc, 2, -2)), blank);
    EXPECT_EQ(TotalsText(0x1234, 1.5), "  1234[word] :    1.50[sec]");
    EXPECT_EQ(PageText(7), "Page: 8/8");
}

TEST_F(CompGridTest, MouseSelectionAsTable) {
    // (column, row, ctrl, shift) clicks and the selection after each.
    struct Click { int x, y; bool ctrl, shift; std::vector<std::pair<int, int>> after; };
    const Click clicks[] = {
        {2, 2, false, false, {{2, 2}}},
        {3, 3, true, false, {{2, 2}, {3, 3}}},
        {3, 3, true, false, {{2, 2}}},                          // toggled off, still the anchor
        {4, 4, false, true, {{3, 3}, {3, 4}, {4, 3}, {4, 4}}},  // rectangle from the anchor, others cleared
        {5, 5, true, true, {{3, 3}, {3, 4}, {4, 3}, {4, 4}, {4, 5}, {5, 4}, {5, 5}}},  // added to
        {-1, 3, false, false, {}},                              // a header clears the page
        {0, 0, false, false, {{0, 0}}},
        {-2, -2, false, false, {}},                             // the window's edge too
    };
    // Each click acts on the selection the previous one left. The ctrl-shift rectangle runs from
    // (4, 4), not (3, 3), so the shift-click before it moved the anchor to the clicked cell.
    for (const Click& c : clicks) {
        ClickCell(doc, c.x, c.y, c.ctrl, c.shift);
        EXPECT_EQ(Selected(), c.after) << c.x << "," << c.y;
    }
    // Shift-click without an anchor (after a page change): from (0, 0), keeping marks.
    doc.PageCell(10, 10).selected = 1;
    ASSERT_TRUE(ChangePage(doc, 1));
    ASSERT_TRUE(ChangePage(doc, -1));
    ClickCell(doc, 4, 3, false, true);
    auto s = Selected();
    // Columns 0 to 4 by rows 0 to 3 give 20 cells, plus (10, 10). This shift-click keeps other
    // marks, whereas the one with an anchor cleared them.
    EXPECT_EQ(s.size(), 5u * 4u + 1u);
    EXPECT_TRUE(std::find(s.begin(), s.end(), std::make_pair(10, 10)) != s.end());
    EXPECT_EQ(doc.view.anchorColumn, 4);
}

TEST_F(CompGridTest, PagesScrollingAndEnableRules) {
    // Pages run from 0 to 7. ChangePage refuses to step outside them and leaves the page where it
    // was.
    EXPECT_FALSE(ChangePage(doc, -1));
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(ChangePage(doc, 1));
    EXPECT_FALSE(ChangePage(doc, 1));
    EXPECT_EQ(doc.view.page, 7);
    CommandContext ctx;
    EXPECT_FALSE(IsCommandEnabled(doc, CompCommand::PageUp, ctx));
    EXPECT_TRUE(IsCommandEnabled(doc, CompCommand::PageDown, ctx));
    EXPECT_FALSE(IsCommandEnabled(doc, CompCommand::PlayComposite, ctx));
    Put(7, 0, "a", 1);
    // Put does not call UpdateFlags, so it is called here before PlayComposite is asked again.
    doc.UpdateFlags();
    EXPECT_TRUE(IsCommandEnabled(doc, CompCommand::PlayComposite, ctx));
    EXPECT_FALSE(IsCommandEnabled(doc, CompCommand::Paste, ctx));
    ctx.clipboardHasBlock = true;
    EXPECT_TRUE(IsCommandEnabled(doc, CompCommand::Paste, ctx));
    EXPECT_FALSE(IsCommandEnabled(doc, CompCommand::Stop, ctx));
    doc.playing = 1;  // only Stop and scrolling while playing
    EXPECT_TRUE(IsCommandEnabled(doc, CompCommand::Stop, ctx));
    EXPECT_TRUE(IsCommandEnabled(doc, CompCommand::ScrollRight, ctx));
    for (CompCommand c : {CompCommand::PlayComposite, CompCommand::Map, CompCommand::Open, CompCommand::Setup,
                          CompCommand::RegisterAll, CompCommand::PageDown})
        EXPECT_FALSE(IsCommandEnabled(doc, c, ctx));
    doc.playing = 0;

    const GridGeometry g = CalcVisible(500, 300);  // 6 columns and 14 rows of cells
    EXPECT_FALSE(ScrollGrid(doc, g, -1, 0));
    EXPECT_TRUE(ScrollGrid(doc, g, 1, 0));
    EXPECT_EQ(doc.view.firstColumn, 1);
    doc.view.firstColumn = 24;  // 24 + 7 - 1 = 30: still allowed
    EXPECT_TRUE(ScrollGrid(doc, g, 1, 0));
    // From 25 the sum is 25 + 7 - 1 = 31, so the step is refused and firstColumn stays 25.
    EXPECT_FALSE(ScrollGrid(doc, g, 1, 0));
    EXPECT_EQ(doc.view.firstColumn, 25);
    EXPECT_TRUE(ScrollGrid(doc, g, 0, 1));
    EXPECT_EQ(doc.view.firstRow, 1);
    // A grid one column wide never scrolls, and never past the last column.
    const GridGeometry narrow = CalcVisible(100, 300);
    doc.view.firstColumn = 29;
    // CalcVisible(100, 300) gives two visible columns, and from column 29 no step right is made.
    EXPECT_FALSE(ScrollGrid(doc, narrow, 1, 0));
    // The program name is appended to the folder, and the file path stays one argument even though
    // it holds a space.
    EXPECT_EQ(CallEditorArguments("/opt/hq7/bin/", "/v/a b.wav"),
              (std::vector<std::string>{"/opt/hq7/bin/Hq7Wedt", "/v/a b.wav"}));
}

TEST_F(CompGridTest, PageMapFollowsTheMouse) {
    // A dialog client of 500 x 400: units 16 x 12, boxes 12 x 9.
    const PageMapGeometry g = PageMapLayout(500, 400);
    EXPECT_EQ(g.boxWidth, 12);
    EXPECT_EQ(g.gapWidth, 4);
    EXPECT_EQ(g.boxHeight, 9);
    EXPECT_EQ(g.gapHeight, 3);
    // A view showing 12 x 20 cells: the far right puts the frame at columns 19..30.
    EXPECT_EQ(PageMapPosition(g, 499, 5, 12, 20), std::make_pair(18, 0));
    EXPECT_EQ(PageMapPosition(g, 5 + 16 * 10, 5 + 12 * 15, 12, 20), std::make_pair(4, 5));
    // The frame starts 3 pixels before the first box, at 16 * 18 + 5 - 3, and ends 2 pixels past
    // the last box's edge.
    EXPECT_EQ(PageMapFrame(g, 18, 0, 12, 20), (GridRect{16 * 18 + 2, 2, 29 * 16 + 5 + 12 + 2, 19 * 12 + 5 + 9 + 2}));
    Put(0, 1, "a", 1);
    Put(0, 1, "b");
    const auto boxes = PageMapBoxes(doc, g);
    // There is one box per cell of 30 by 30, listed column by column, so index 30 is column 1, row
    // 0.
    ASSERT_EQ(boxes.size(), 900u);
    EXPECT_EQ(boxes[30].colour, kSelectedCell);  // column 1, row 0
    EXPECT_EQ(boxes[31].colour, kGridBackground);
    // Row 2 lies past the column's count of two, so it shows as empty.
    EXPECT_EQ(boxes[32].colour, kMapEmpty);
    EXPECT_EQ(boxes[30].rect, (GridRect{5 + 16, 5, 5 + 16 + 12, 5 + 9}));
}
