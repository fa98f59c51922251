/*
 * Runs WorksheetLineCommands on a Sheet fixture whose worksheet is written in a short text
 * notation, then checks the resulting lines, the prompt message, the Undo label and the undo
 * stack. The table-driven cases go through RunCase. It calls one command through a member-function
 * pointer, and when a label is expected it undoes the command and compares the lines with the copy
 * saved before. When no label is expected it checks that nothing changed. Separate tests cover the
 * 1024-line table, the clipboard side of Cut and Delete, a refusing clipboard, Copy, the Add
 * Number dialog answers, starting the wave editor and stepping back through two snapshots.
 */
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "hq/romf/LineCommandMessages.h"

namespace hq {
namespace {

using test::Describe;
using test::PutOnClipboard;
using test::Sheet;

using Command = CommandOutcome (WorksheetLineCommands::*)();

// One command on a small worksheet: the lines after it, the message it
// showed ("" none), the Undo label it left; then Undo gives the lines back
// byte for byte.
struct Case {
    const char* what;
    const char* chip;
    // Starting lines in the fixture's notation; as the cases use it, '*' marks a selected line and
    // '.' a blank one.
    const char* before;
    const char* clipboard;  // lines put on the clipboard first ("" none)
    Command command;
    const char* after;
    const char* message;
    const char* label;  // "" = no snapshot
};

// EXPECTs let every mismatch of one case show together, while the ASSERT on the undo count ends
// the case before Undo runs against a stack of the wrong size.
void RunCase(const Case& c) {
    SCOPED_TRACE(c.what);
    Sheet s(c.chip, c.before);
    if (*c.clipboard) PutOnClipboard(s.clipboard, c.clipboard);
    // Copy taken before the command; the no-op branch and the Undo check both compare against it
    // with the lines' operator==.
    const WorksheetLines before = s.doc.Lines;
    const CommandOutcome out = (s.commands.*c.command)();
    EXPECT_EQ(s.Text(), c.after);
    EXPECT_EQ(s.prompt.Last(), c.message);
    // An empty label means the command must be a no-op: no snapshot, no modified flag and
    // identical lines, so the Undo part is skipped.
    if (*c.label == '\0') {
        EXPECT_EQ(s.undo.Count(), 0);
        EXPECT_FALSE(out.modified);
        EXPECT_TRUE(s.doc.Lines == before);
        return;
    }
    EXPECT_TRUE(out.modified);
    // The Undo checks below rely on exactly one snapshot having been pushed.
    ASSERT_EQ(s.undo.Count(), 1);
    EXPECT_EQ(s.undo.CurrentLabel(), c.label);
    // Undo must ask for a redraw, empty the stack and give back the lines exactly as they were
    // before the command.
    const CommandOutcome undone = s.commands.Undo();
    EXPECT_TRUE(undone.redraw);
    EXPECT_EQ(s.undo.Count(), 0);
    EXPECT_TRUE(s.doc.Lines == before) << Describe(s.doc.Lines);
}

// constexpr auto keeps each member pointer's type equal to Command, so they fit the Case field
// directly.
constexpr auto kCut = &WorksheetLineCommands::Cut;
constexpr auto kDelete = &WorksheetLineCommands::Delete;
constexpr auto kPaste = &WorksheetLineCommands::Paste;
constexpr auto kInsertBlank = &WorksheetLineCommands::InsertBlankLine;
constexpr auto kRemoveBlank = &WorksheetLineCommands::RemoveBlankLine;

// Prompt texts compared with prompt.Last() when a command is refused.
const char* const kFull = romf::kWorksheetFull;
const char* const kMix = romf::kMonoStereoMix;

TEST(LineCommands, CutDeleteAndPaste) {
    // Cut leaves a blank line where each selected line was, and Delete closes the gap. In sequence
    // cases the neighbours' first/middle/last/single marks are re-derived, and pasted lines take a
    // middle mark when they land inside a sequence. Outside a sequence, silence and beep lines on
    // the clipboard are dropped; inside one they are kept. A mono/stereo mix is refused with kMix
    // and no snapshot.
    const Case cases[] = {
        {"cut leaves blank lines", "6279", "V1 *V2 V3 *V4 V5", "", kCut, "V1 . V3 . V5", "", "&Undo [Cut]\tCtrl+Z"},
        {"delete closes the gaps", "6279", "V1 *V2 V3 *V4 V5", "", kDelete, "V1 V3 V5", "", "&Undo [Delete]\tCtrl+Z"},
        {"cut of a first makes the next member first", "6279", "*V1@9F V2@9M V3@9L", "", kCut, ". V2@9F V3@9L", "",
         "&Undo [Cut]\tCtrl+Z"},
        {"delete of a last of two makes a single", "6279", "V1@9F *V2@9L V3", "", kDelete, "V1@9S V3", "",
         "&Undo [Delete]\tCtrl+Z"},
        {"cut without a used selection does nothing", "6279", "V1 *. V3", "", kCut, "V1 *. V3", "", ""},
        {"paste outside a sequence", "6279", "V1 *V2", "V7 V8", kPaste, "V1 V7 V8 V2", "", "&Undo [Paste]\tCtrl+Z"},
        {"paste leaves silence and beep out", "6279", "*V1 V2", "V7 S#7 B#7 V8", kPaste, "V7 V8 V1 V2", "",
         "&Undo [Paste]\tCtrl+Z"},
        {"paste before a middle joins the sequence", "6279", "V1@9F *V2@9M V3@9L", "V7 S#7", kPaste,
         "V1@9F V7@9M S@9M V2@9M V3@9L", "", "&Undo [Paste]\tCtrl+Z"},
        {"paste on a blank line inside a sequence", "6279", "V1@9F *. V3@9L", "V7", kPaste, "V1@9F V7@9M . V3@9L",
         "", "&Undo [Paste]\tCtrl+Z"},
        {"paste before a first stays outside", "6279", "*V1@9F V3@9L", "V7 S#7", kPaste, "V7 V1@9F V3@9L", "",
         "&Undo [Paste]\tCtrl+Z"},
        {"stereo into a mono sequence is refused", "6279", "V1@9F *V2@9L", "V7s", kPaste, "V1@9F *V2@9L", kMix, ""},
        {"mixed lines into a sequence are refused", "6279", "V1@9F *V2@9L", "V7 V8s", kPaste, "V1@9F *V2@9L", kMix, ""},
        {"nothing on the clipboard pastes nothing", "6279", "V1 *V2", "", kPaste, "V1 *V2", "", ""},
        {"no selection pastes nothing", "6279", "V1 V2", "V7", kPaste, "V1 V2", "", ""},
    };
    for (const Case& c : cases) RunCase(c);
}

TEST(LineCommands, BlankLines) {
    // Insert Blank Line puts one blank line before every selected line, a selected blank one
    // included, and the selection moves onto the new blank line: "V1 *V2 V3 *V4" becomes "V1 *. V2
    // V3 *. V4". Remove Blank Line works with nothing selected and keeps the remaining lines in
    // order.
    const Case cases[] = {
        {"a blank line before each selected line", "6279", "V1 *V2 V3 *V4", "", kInsertBlank, "V1 *. V2 V3 *. V4", "",
         "&Undo [Insert Blank Line]\tCtrl+Z"},
        {"a selected blank line gets one too", "6279", "V1 *. V3", "", kInsertBlank, "V1 *. . V3", "",
         "&Undo [Insert Blank Line]\tCtrl+Z"},
        {"blank lines between sequence members", "6279", "V1@9F *V2@9L", "", kInsertBlank, "V1@9F *. V2@9L", "",
         "&Undo [Insert Blank Line]\tCtrl+Z"},
        {"remove blank line keeps the order", "6279", ". V1 . . V2@9F . V3@9L", "", kRemoveBlank,
         "V1 V2@9F V3@9L", "", "&Undo [Remove Blank Line]\tCtrl+Z"},
        {"nothing to remove", "6279", "V1 V2", "", kRemoveBlank, "V1 V2", "", ""},
    };
    for (const Case& c : cases) RunCase(c);
}

// Lines of a full table: every line used, the selection on line `at`.
std::string FullSheet(std::size_t used, std::size_t at) {
    std::string text;
    for (std::size_t i = 0; i < used; ++i) text += (i == at ? " *V" : " V") + std::to_string(i % 100 + 1);
    return text;
}

// An insertion may push only blank lines off the end of the 1024-line table; one that would drop a
// used line is refused with kFull and leaves no snapshot.
TEST(LineCommands, NoUsedLineIsPushedOutOfTheTable) {
    {
        SCOPED_TRACE("paste into a full table");
        // All 1024 lines used, so any insertion would lose a used line.
        Sheet s("6279", FullSheet(1024, 5));
        PutOnClipboard(s.clipboard, "V7");
        const auto before = s.doc.Lines;
        EXPECT_FALSE(s.commands.Paste().modified);
        EXPECT_EQ(s.prompt.Last(), kFull);
        EXPECT_TRUE(s.doc.Lines == before);
        EXPECT_EQ(s.undo.Count(), 0);
    }
    {
        SCOPED_TRACE("paste that only pushes blank lines out");
        Sheet s("6279", FullSheet(1022, 5));
        PutOnClipboard(s.clipboard, "V7 V8");
        const auto before = s.doc.Lines;
        EXPECT_TRUE(s.commands.Paste().modified);
        EXPECT_EQ(s.doc.Lines[5].phraseNumber, 7);
        EXPECT_EQ(s.doc.Lines[1023].path, before[1021].path);
    }
    {
        SCOPED_TRACE("paste at the end: at most 1024 - P lines");
        Sheet s("6279", "V1");
        for (auto& l : s.doc.Lines) l.selected = 0;
        s.doc.Lines[1022].selected = 1;
        PutOnClipboard(s.clipboard, "V7 V8 V9");
        EXPECT_TRUE(s.commands.Paste().modified);
        EXPECT_EQ(s.doc.Lines[1022].phraseNumber, 7);
        EXPECT_EQ(s.doc.Lines[1023].phraseNumber, 8);
    }
    {
        SCOPED_TRACE("insert blank line in a full table");
        Sheet s("6279", FullSheet(1024, 1000));
        EXPECT_FALSE(s.commands.InsertBlankLine().modified);
        EXPECT_EQ(s.prompt.Last(), kFull);
        EXPECT_EQ(s.undo.Count(), 0);
    }
    {
        SCOPED_TRACE("insert blank line on a selected blank line 1023");
        Sheet s("6279", "V1");
        s.doc.Lines[1023].selected = 1;
        EXPECT_TRUE(s.commands.InsertBlankLine().modified);
        EXPECT_EQ(s.doc.Lines[1023].selected, 1u);
        EXPECT_EQ(s.doc.Lines[1023].used, 0u);
        EXPECT_EQ(s.Text().substr(0, 2), "V1");
    }
}

TEST(LineCommands, DeleteAndCutAlsoFillTheClipboard) {
    Sheet s("6279", "V1@9F *V2@9M V3@9L *V4");
    s.commands.Delete();
    std::vector<WorksheetLine> clip;
    // Read returns 1 when it got the lines; the clipboard holds them with their selected flags but
    // without sequence marks.
    ASSERT_EQ(CClipSupport3(s.clipboard).Read(clip), 1);
    EXPECT_EQ(Describe(clip), "*V2 *V4");
    // The clipboard's lines paste back in place of the deleted ones.
    s.doc.Lines[1].selected = 1;
    s.commands.Paste();
    EXPECT_EQ(s.Text(), "V1@9F *V2@9M *V4@9M V3@9L");
}

TEST(LineCommands, ClipboardFailureChangesNothing) {
    Sheet s("6279", "V1 *V2 V3");
    // With the fixture clipboard refusing, neither Cut nor Delete may change the lines.
    s.clipboard.refuse = true;
    const auto before = s.doc.Lines;
    EXPECT_FALSE(s.commands.Cut().modified);
    EXPECT_FALSE(s.commands.Delete().modified);
    EXPECT_TRUE(s.doc.Lines == before);
}

// Copy puts the selected line on the clipboard without its sequence mark, reports no change and
// pushes no snapshot.
TEST(LineCommands, CopyChangesNothing) {
    Sheet s("6279", "*V1@9F V2@9M V3@9L");
    const auto before = s.doc.Lines;
    EXPECT_FALSE(s.commands.Copy().modified);
    EXPECT_TRUE(s.doc.Lines == before);
    EXPECT_EQ(s.undo.Count(), 0);
    std::vector<WorksheetLine> clip;
    ASSERT_EQ(CClipSupport3(s.clipboard).Read(clip), 1);
    EXPECT_EQ(Describe(clip), "*V1");
}

TEST(LineCommands, AddNumbers) {
    struct NumCase {
        const char* what;
        const char* chip;
        const char* before;
        bool phrase;
        int value;  // the dialog's answer; 0 = Cancel
        const char* after;
    };
    // User numbers change the '#' of plain lines and the '@' of sequence members (V3@9F plus 2
    // gives V3@11F, V1 plus 2 gives V1#3). A line whose result would leave the range stays while
    // the others move (V5#63 plus 1 stays, V6#1 becomes V6#2). Phrase numbers skip S lines. Even
    // when no number changes, the command reports modified and leaves a snapshot.
    const NumCase cases[] = {
        {"user numbers of the selected lines", "6279", "*V1 V2 *V3@9F *V4@9L", false, 2, "*V1#3 V2 *V3@11F *V4@11L"},
        {"a negative value subtracts", "6279", "*V5#7 V2", false, -3, "*V5#4 V2"},
        {"numbers that would leave the range stay", "6279", "*V5#63 *V6#1", false, 1, "*V5#63 *V6#2"},
        {"phrase numbers skip silence and beep", "3317", "*V1@9F *S@9M *V2@9L", true, 4, "*V5@9F *S@9M *V6@9L"},
        {"phrase numbers stay below MaxPhrase", "3317", "*V127 *V3", true, 1, "*V127 *V4#3"},
        {"no edit ROM: user numbers stay", "3509", "*V1 *V2", false, 1, "*V1 *V2"},
    };
    for (const NumCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s(c.chip, c.before);
        const WorksheetLines before = s.doc.Lines;
        // The callback checks the dialog's mode and its initial Value of 1, writes the case's
        // answer and returns true for OK.
        s.dialogs.onAddNo = [&](AddNoData& d) {
            EXPECT_EQ(d.Mode, c.phrase ? 1 : 0);
            EXPECT_EQ(d.Value, 1);
            d.Value = c.value;
            return true;
        };
        const CommandOutcome out = c.phrase ? s.commands.AddPhraseNo() : s.commands.AddUserNo();
        EXPECT_TRUE(out.modified);
        EXPECT_EQ(s.Text(), c.after);
        EXPECT_EQ(s.undo.CurrentLabel(), c.phrase ? "&Undo [Add Phrase No.]\tCtrl+Z" : "&Undo [Add User No.]\tCtrl+Z");
        s.commands.Undo();
        EXPECT_TRUE(s.doc.Lines == before);
    }
    // An answer of 0 leaves the sheet unmodified, just as Cancel does.
    Sheet s("6279", "*V1");
    s.dialogs.onAddNo = [](AddNoData& d) {
        d.Value = 0;
        return true;
    };
    EXPECT_FALSE(s.commands.AddUserNo().modified);
    s.dialogs.onAddNo = nullptr;  // Cancel
    EXPECT_FALSE(s.commands.AddUserNo().modified);
    EXPECT_EQ(s.undo.Count(), 0);
}

// CallEditor starts the wave editor once with the first selected voice line's file, passing over
// the selected S line. It then leaves only that line selected, asks for a redraw and reports no
// modification.
TEST(LineCommands, CallEditorStartsTheWaveEditorWithTheVoice) {
    Sheet s("3317", ". *S@9F *V4@9L *V5");
    const CommandOutcome out = s.commands.CallEditor();
    EXPECT_TRUE(out.redraw);
    EXPECT_FALSE(out.modified);
    ASSERT_EQ(s.started.size(), 1u);
    EXPECT_EQ(s.started[0], (std::vector<std::string>{"/opt/hq7/Hq7Wedt", "/v/p4.pcm"}));
    EXPECT_EQ(s.Text(), ". S@9F *V4@9L V5");

    // With only a blank line and a silence line selected there is no voice to open, so no process
    // starts and no redraw is asked for.
    Sheet none("3317", "*. *S@9F V4@9L");
    EXPECT_FALSE(none.commands.CallEditor().redraw);
    EXPECT_TRUE(none.started.empty());
}

// Two commands stack two snapshots. Each Undo restores the state before the latest command and
// shows the previous label; Undo on an empty stack asks for no redraw.
TEST(LineCommands, UndoRestoresOlderStatesInTurn) {
    Sheet s("6279", "V1 *V2 V3");
    const auto first = s.doc.Lines;
    s.commands.InsertBlankLine();
    const auto second = s.doc.Lines;
    EXPECT_EQ(s.Text(), "V1 *. V2 V3");
    s.commands.RemoveBlankLine();
    EXPECT_EQ(s.Text(), "V1 V2 V3");
    EXPECT_EQ(s.undo.CurrentLabel(), "&Undo [Remove Blank Line]\tCtrl+Z");
    s.commands.Undo();
    EXPECT_TRUE(s.doc.Lines == second);
    EXPECT_EQ(s.undo.CurrentLabel(), "&Undo [Insert Blank Line]\tCtrl+Z");
    s.commands.Undo();
    EXPECT_TRUE(s.doc.Lines == first);
    EXPECT_FALSE(s.commands.Undo().redraw);
}

}  // namespace
}  // namespace hq
