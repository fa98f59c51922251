/*
 * Tests DrawWorksheet by filtering the ViewPicture's fills and texts by colour. A two-column
 * document gets distinct marker colours in LineColor, so each fill can be traced back to the rule
 * that chose it. The cases cover alternating sequence bands, including runs that begin above the
 * scrolled window, selection bands, clipping after the last line, the header and grid geometry,
 * and a view with no columns. Every picture uses a 400 × 105 client, which gives five data rows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ViewFixture.h"
#include "hq/romf/WorksheetPicture.h"

namespace hq {
namespace {

using test::MakeChainedLine;
using test::MakeViewDocument;
using test::ShowColumns;
using test::MakeVoiceLine;

// Marker values in LineColor order: two alternating sequence colours, selection fill, chained-line
// text and selected text.
constexpr std::uint32_t kA = 0x111111;
constexpr std::uint32_t kB = 0x222222;
constexpr std::uint32_t kSel = 0x333333;
constexpr std::uint32_t kChainText = 0x444444;
constexpr std::uint32_t kSelText = 0x555555;

// Columns "User Adrs" and "Phrase": edges 1, 82, 163; five rows.
WorksheetDocument SmallView() {
    WorksheetDocument doc = MakeViewDocument();
    ShowColumns(doc, {10, 20});
    doc.LineColor = {kA, kB, kSel, kChainText, kSelText};
    return doc;
}

// Keeps the fills in draw order, so expected vectors must list rows top to bottom.
std::vector<FillItem> FillsOf(const ViewPicture& picture, std::initializer_list<std::uint32_t> colours) {
    std::vector<FillItem> out;
    for (const FillItem& f : picture.fills)
        if (std::find(colours.begin(), colours.end(), f.colour) != colours.end()) out.push_back(f);
    return out;
}

// Spans x 1..161, from the first edge to the last column pixel before the final separator. Data
// row k fills y 22 + 21k to 42 + 21k.
PixelRect Band(int top, int bottom) { return {1, top, 161, bottom}; }

struct BandCase {
    const char* name;
    // Lines from index 0: 'F' first, 'M' middle, 'L' last, 'S' single,
    // 'v' a voice outside any sequence, '.' blank.
    const char* lines;
    int topLine;
    std::vector<FillItem> bands;
};

TEST(SequenceBands, AlternateAndContinueFromAboveTheWindow) {
    const std::vector<BandCase> cases = {
        {"sequence from the top", "FMLSv", 0,
         {{Band(22, 42), kA}, {Band(43, 63), kA}, {Band(64, 84), kA}, {Band(85, 105), kB}}},
        {"middle above the window", "FMML.S", 1,
         {{Band(22, 42), kA}, {Band(43, 63), kA}, {Band(64, 84), kA}, {Band(106, 126), kB}}},
        {"blank line first, then a middle", "FM.ML", 2,
         {{Band(22, 63), kA}, {Band(64, 84), kA}}},
        {"last line at the top switches the colour", "FMLSS", 2,
         {{Band(22, 42), kA}, {Band(43, 63), kB}, {Band(64, 84), kA}}},
        {"blank lines inside a sequence take its colour", "F..L..S", 0,
         {{Band(22, 42), kA}, {Band(43, 63), kA}, {Band(64, 84), kA}, {Band(85, 105), kA}}},
        {"a voice outside a sequence clears the run", "Fv.S", 0, {{Band(22, 42), kA}, {Band(85, 105), kA}}},
    };
    for (const BandCase& c : cases) {
        WorksheetDocument doc = SmallView();
        // '.' leaves the default blank line in place.
        for (std::size_t i = 0; c.lines[i]; ++i) {
            const char k = c.lines[i];
            if (k == '.') continue;
            if (k == 'v') {
                doc.Lines[i] = MakeVoiceLine("/v/x.wav", 1, 100, CodingMethod::Adpcm2_4bit);
                continue;
            }
            const ChainPosition p = k == 'F' ? ChainPosition::First
                                    : k == 'M' ? ChainPosition::Middle
                                    : k == 'L' ? ChainPosition::Last
                                               : ChainPosition::Single;
            doc.Lines[i] = MakeChainedLine(3, p);
        }
        // The colour of a run that starts above topLine must still come out right, so drawing
        // looks at lines before the window.
        const ViewPicture picture = DrawWorksheet(doc, LayoutColumns(doc, 400, 105), c.topLine);
        EXPECT_EQ(FillsOf(picture, {kA, kB}), c.bands) << c.name;
    }
}

TEST(SelectionBands, UnusedSelectedLineHasBandButNoText) {
    WorksheetDocument doc = SmallView();
    doc.Lines[1] = MakeVoiceLine("/v/x.wav", 1, 100, CodingMethod::Adpcm2_4bit);
    doc.Lines[1].selected = 1;
    doc.Lines[2].selected = 1;  // blank
    const ViewPicture picture = DrawWorksheet(doc, LayoutColumns(doc, 400, 105), 0);
    EXPECT_EQ(FillsOf(picture, {kSel}), (std::vector<FillItem>{{Band(43, 63), kSel}, {Band(64, 84), kSel}}));
    for (const TextItem& t : picture.texts) {
        if (t.font == ViewFont::Header) continue;
        EXPECT_EQ(t.box.top, 43) << t.text;  // only line 1's row carries text
        EXPECT_EQ(t.colour, kSelText);
    }
}

TEST(Picture, ScrolledToTheEndNeverFillsBeyondTheLastLine) {
    WorksheetDocument doc = SmallView();
    for (WorksheetLine& line : doc.Lines) {
        line = MakeChainedLine(2, ChainPosition::Single);
        line.selected = 1;
    }
    const ViewPicture picture = DrawWorksheet(doc, LayoutColumns(doc, 400, 105), 1020);
    // Rows 0..3 show lines 1020..1023; row 4 would be line 1024.
    const auto bands = FillsOf(picture, {kSel});
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands.back().rect, Band(85, 105));
    for (const TextItem& t : picture.texts) EXPECT_LT(t.box.top, 106);
}

TEST(Picture, HeaderGridAndTextColours) {
    WorksheetDocument doc = SmallView();
    doc.Lines[0] = MakeVoiceLine("/v/x.wav", 0x12, 100, CodingMethod::Adpcm2_4bit);
    doc.Lines[1] = MakeChainedLine(3, ChainPosition::Single);
    const ColumnLayout layout = LayoutColumns(doc, 400, 105);
    const ViewPicture picture = DrawWorksheet(doc, layout, 0);

    ASSERT_FALSE(picture.fills.empty());
    // The first fill clears the whole client, 401 × 106, which is the width and height plus one.
    EXPECT_EQ(picture.fills.front(), (FillItem{{0, 0, 401, 106}, kWindowBackground}));
    EXPECT_EQ(FillsOf(picture, {kHeaderBackground}),
              (std::vector<FillItem>{{{1, 1, 161, 21}, kHeaderBackground}}));
    // Grid: header edges at ColumnLeft - 2 (y 0..19), a line under the
    // header, edges at ColumnLeft - 1 down to (5 + 1) x 21, six row lines.
    const auto grid = FillsOf(picture, {kBlack});
    std::vector<FillItem> expected;
    for (int x : {-1, 80, 161}) expected.push_back({{x, 0, x + 1, 20}, kBlack});
    expected.push_back({{1, 20, 162, 21}, kBlack});
    for (int x : {0, 81, 162}) expected.push_back({{x, 0, x + 1, 126}, kBlack});
    for (int j = 0; j <= 5; ++j) expected.push_back({{0, 21 * j, 162, 21 * j + 1}, kBlack});
    EXPECT_EQ(grid, expected);

    // Two header texts plus two cells on each of the two used lines.
    ASSERT_EQ(picture.texts.size(), 6u);
    EXPECT_EQ(picture.texts[0].text, "User Adrs");
    // Header text starts 3 pixels down; cell boxes cover x 1..80 and y 22..41 of their row.
    EXPECT_EQ(picture.texts[0].box, (PixelRect{1, 3, 80, 20}));
    EXPECT_EQ(picture.texts[0].font, ViewFont::Header);
    EXPECT_EQ(picture.texts[0].colour, kHeaderText);
    EXPECT_EQ(picture.texts[1].text, "Phrase");
    EXPECT_EQ(picture.texts[2].text, " 12");
    EXPECT_EQ(picture.texts[2].box, (PixelRect{1, 22, 80, 41}));
    EXPECT_EQ(picture.texts[2].colour, kBlack);
    EXPECT_EQ(picture.texts[4].text, "  3");
    // Chained lines are drawn in the chained-text colour, plain voice lines in black.
    EXPECT_EQ(picture.texts[4].colour, kChainText);
    EXPECT_EQ(picture.texts[5].box, (PixelRect{82, 43, 161, 62}));
}

TEST(Picture, NoVisibleColumnsDrawsNoTexts) {
    WorksheetDocument doc = SmallView();
    ShowColumns(doc, {});
    doc.Lines[0] = MakeVoiceLine("/v/x.wav", 1, 100, CodingMethod::Adpcm2_4bit);
    const ColumnLayout layout = LayoutColumns(doc, 400, 105);
    const ViewPicture picture = DrawWorksheet(doc, layout, 0);
    EXPECT_TRUE(picture.texts.empty());
    EXPECT_EQ(picture.fills.front().colour, kWindowBackground);
    EXPECT_EQ(ColumnFromPoint(layout, 1, 30), -1);
    EXPECT_EQ(LineFromPoint(layout, 0, 1, 30), 0);
}

}  // namespace
}  // namespace hq
