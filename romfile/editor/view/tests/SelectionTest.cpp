/*
 * Tests the mouse-driven worksheet edits. ClickSelect applies selection and anchor rules for
 * plain, shift and ctrl clicks. Select all and clear all reach every line. Double-clicks are
 * classified by column position. User address and phrase ranges depend on the device.
 * SetUserAddress moves a whole chained run, and the phrase and user address edits are recorded in
 * and reverted through a CUndo stored in a temporary folder. The anchor is an int the caller keeps
 * between clicks.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "hq/TestFolder.h"
#include "hq/romf/ViewSelection.h"

namespace hq {
namespace {

using test::MakeChainedLine;
using test::MakeViewDocument;
using test::MakeVoiceLine;

struct Click {
    int line;
    bool shift;
    bool ctrl;
};

// An anchor of -1 means none. Clicks are applied in order, then the selection and the anchor are
// compared.
struct SelectionCase {
    const char* name;
    std::set<int> before;
    int anchor;
    std::vector<Click> clicks;
    std::set<int> after;
    int anchorAfter;
};

// Collects the indices of all selected lines, blank ones included.
std::set<int> SelectedLines(const WorksheetLines& lines) {
    std::set<int> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].selected) out.insert(static_cast<int>(i));
    return out;
}

TEST(ClickSelect, ModifiersAndAnchor) {
    const std::vector<SelectionCase> cases = {
        {"plain click selects the line alone", {1, 2, 9}, 4, {{5, false, false}}, {5}, 5},
        {"ctrl toggles on", {1}, -1, {{5, false, true}}, {1, 5}, 5},
        {"ctrl toggles off", {1, 5}, 1, {{5, false, true}}, {1}, 5},
        {"first shift click selects from the top", {9}, -1, {{3, true, false}}, {0, 1, 2, 3, 9}, 3},
        {"shift click with anchor selects only the range", {0, 9}, 2, {{5, true, false}}, {2, 3, 4, 5}, 5},
        {"shift click upward", {}, 6, {{4, true, false}}, {4, 5, 6}, 4},
        {"second shift click extends from the last click", {}, -1,
         {{2, false, false}, {4, true, false}, {7, true, false}}, {4, 5, 6, 7}, 7},
        {"shift+ctrl without anchor selects the line", {8}, -1, {{3, true, true}}, {3, 8}, 3},
        {"shift+ctrl with anchor adds the range", {9}, 2, {{4, true, true}}, {2, 3, 4, 9}, 4},
        {"last line", {}, 1021, {{1023, true, false}}, {1021, 1022, 1023}, 1023},
        {"a point off the lines changes nothing", {3}, 3, {{-1, false, false}, {1024, true, false}}, {3}, 3},
    };
    for (const SelectionCase& c : cases) {
        WorksheetLines lines = MakeBlankLines();
        for (int i : c.before) lines[static_cast<std::size_t>(i)].selected = 1;
        int anchor = c.anchor;
        // The anchor is updated in place, so each click in a case starts from the previous click's
        // anchor.
        for (const Click& k : c.clicks) ClickSelect(lines, k.line, k.shift, k.ctrl, anchor);
        EXPECT_EQ(SelectedLines(lines), c.after) << c.name;
        EXPECT_EQ(anchor, c.anchorAfter) << c.name;
    }
}

TEST(ClickSelect, SelectAllAndClearAllCoverBlankLines) {
    WorksheetLines lines = MakeBlankLines();
    SelectAllLines(lines);
    EXPECT_EQ(SelectedLines(lines).size(), kWorksheetLineCount);
    ClearAllLines(lines);
    EXPECT_TRUE(SelectedLines(lines).empty());
}

TEST(DoubleClick, ActionByPositionNotByColumnId) {
    WorksheetDocument doc = MakeViewDocument();
    // Position 0 shows column 90 here, yet it still edits the user address, so classification goes
    // by position.
    test::ShowColumns(doc, {90, 30, 10});  // the phrase column is nowhere
    doc.Lines[0] = MakeVoiceLine("/v/a.wav", 1, 100, CodingMethod::Adpcm2_4bit);
    struct Case {
        int line;
        int position;
        bool header;
        DoubleClickAction action;
    };
    // Header double-clicks open setup; other misses, blank lines and columns from position 2
    // register a line.
    for (const Case c : {Case{-1, 0, true, DoubleClickAction::OpenSetup},
                         {-1, 0, false, DoubleClickAction::Nothing},
                         {0, 0, false, DoubleClickAction::EditUserAddress},
                         {0, 1, false, DoubleClickAction::EditPhrase},
                         {0, 2, false, DoubleClickAction::Register},
                         {0, -1, false, DoubleClickAction::Register},
                         {1, 0, false, DoubleClickAction::Register},
                         {1, 1, false, DoubleClickAction::Register}}) {
        EXPECT_EQ(ClassifyDoubleClick(doc, c.line, c.position, c.header), c.action) << c.line << " " << c.position;
    }
}

TEST(DoubleClick, NumberRanges) {
    const DeviceParams family8 = MakeDeviceParams(FindDeviceIndex("3317"));  // edit ROM, 128 addresses
    // The edit-ROM family starts at 1, the device without one at 0.
    EXPECT_EQ(UserAddressRange(family8).low, 1);
    EXPECT_EQ(UserAddressRange(family8).high, 127);
    const DeviceParams noEditRom = MakeDeviceParams(FindDeviceIndex("1971"));  // 1024 phrases from 0
    EXPECT_EQ(UserAddressRange(noEditRom).low, 0);
    EXPECT_EQ(UserAddressRange(noEditRom).high, 1023);
    EXPECT_EQ(PhraseRange(family8).high, 127);
}

TEST(DoubleClick, UserAddressOfAChainedLineMovesItsRunAcrossBlankLines) {
    WorksheetLines lines = MakeBlankLines();
    lines[1] = MakeChainedLine(4, ChainPosition::Single);
    lines[2] = MakeChainedLine(5, ChainPosition::First);
    // line 3 blank
    lines[4] = MakeChainedLine(5, ChainPosition::Middle);
    lines[5] = MakeChainedLine(5, ChainPosition::Last);
    lines[6] = MakeChainedLine(6, ChainPosition::Single);
    lines[7] = MakeChainedLine(5, ChainPosition::Single);
    ASSERT_TRUE(SetUserAddress(lines, 4, 9));
    const std::vector<int> expected = {0, 4, 9, 0, 9, 9, 6, 5};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i].userAddress, expected[i]) << i;

    // A line outside any sequence changes alone.
    lines[10] = MakeVoiceLine("/v/a.wav", 7, 100, CodingMethod::Adpcm2_4bit);
    lines[11] = MakeVoiceLine("/v/b.wav", 7, 100, CodingMethod::Adpcm2_4bit);
    ASSERT_TRUE(SetUserAddress(lines, 10, 8));
    EXPECT_EQ(lines[11].userAddress, 7);
    // Setting the value a line already has returns false, as does a blank line.
    EXPECT_FALSE(SetUserAddress(lines, 10, 8));
    EXPECT_FALSE(SetUserAddress(lines, 20, 3));  // blank line
}

TEST(DoubleClick, EditsCanBeUndone) {
    test::TestFolder folder("hq_romf_view_");
    CUndo undo(UndoConfig::RomFile());
    // The temporary folder holds the undo snapshots; setup must succeed before any edit.
    ASSERT_TRUE(SetUpWorksheetUndo(undo, folder.Path()));
    WorksheetDocument doc = MakeViewDocument();
    doc.Lines[0] = MakeVoiceLine("/v/a.wav", 3, 100, CodingMethod::Adpcm2_4bit);

    EXPECT_FALSE(EditPhraseNumber(doc, undo, 0, 3));  // same value: no snapshot
    EXPECT_EQ(undo.Count(), 0);
    // Each changing edit adds one step with its own label.
    ASSERT_TRUE(EditPhraseNumber(doc, undo, 0, 12));
    ASSERT_TRUE(EditUserAddress(doc, undo, 0, 20));
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.CurrentLabel(), kUndoUserAddressLabel);

    SilentPrompt prompt;
    // Undo reverts only the latest step, the user address, so the phrase change survives and the
    // current label moves back to the phrase edit.
    ASSERT_EQ(UndoWorksheet(doc, undo, prompt).ok, 1);
    EXPECT_EQ(doc.Lines[0].userAddress, 3);
    EXPECT_EQ(doc.Lines[0].phraseNumber, 12);
    EXPECT_EQ(undo.CurrentLabel(), kUndoPhraseLabel);
    ASSERT_EQ(UndoWorksheet(doc, undo, prompt).ok, 1);
    EXPECT_EQ(doc.Lines[0].phraseNumber, 3);
}

}  // namespace
}  // namespace hq
