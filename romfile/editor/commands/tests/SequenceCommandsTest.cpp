/*
 * Tests the worksheet sequence commands (Joining, Partition, Insert and Add Silence, Insert and
 * Add Beep) through a Sheet fixture built from a chip model and a short line text. In that text an
 * asterisk marks a selected line, "@9F" gives address 9 as first, middle, last or single line, "."
 * is a blank line, S a silence line, B a beep line and a trailing s a stereo voice. Each case
 * compares the worksheet's text after the command. Every command that changes the worksheet is
 * then checked to have stored one snapshot whose Undo gives back the lines.
 */
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "hq/romf/LineCommandMessages.h"

namespace hq {
namespace {

using test::Describe;
using test::Sheet;

using Command = CommandOutcome (WorksheetLineCommands::*)();

// Checks the lines after the command and that Undo gives the lines back.
void ExpectUndoable(Sheet& s, const WorksheetLines& before, const char* label) {
    // The count must be exactly one snapshot, so that a single Undo brings back the whole state
    // from before the command; ASSERT stops the helper before Undo when it is not.
    ASSERT_EQ(s.undo.Count(), 1);
    EXPECT_EQ(s.undo.CurrentLabel(), label);
    s.commands.Undo();
    // On a mismatch, Describe prints the restored lines for comparison.
    EXPECT_TRUE(s.doc.Lines == before) << Describe(s.doc.Lines);
}

// Two single lines count as two addresses, while a sequence counts once: "*V1@9F *V2@9L" is one
// address (0), and adding "*V3" makes two (1). Mixing mono and stereo anywhere in the selection
// refuses.
TEST(CanJoin, NeedsAnEditRomOneKindOfVoiceAndTwoAddresses) {
    const struct {
        const char* chip;
        const char* text;
        int result;
    } cases[] = {
        {"6279", "*V1 *V2", 1},
        {"6279", "*V1@9F *V2@9L", 0},          // one address
        {"6279", "*V1@9F *V2@9L *V3", 1},
        {"6279", "*V1 V2", 0},                 // one line
        {"6279", "*V1 *V2s", 0},               // mono and stereo
        {"6279", "*V1 *V2 *V3s", 0},           // a later stereo line still refuses
        {"6279", "*V1 *. *V2", 1},             // blank lines do not count
        {"3509", "*V1 *V2", 0},                // no edit ROM
    };
    for (const auto& c : cases) {
        Sheet s(c.chip, c.text);
        EXPECT_EQ(CanJoin(s.doc), c.result) << c.chip << " " << c.text;
    }
}

struct JoinCase {
    const char* what;
    const char* chip;
    const char* before;
    // Passed back as d.Value by the dialog callback, and it becomes the address of every joined
    // line.
    int address;  // entered in the Input User Address dialog
    const char* after;
};

// The selected lines gather at the first selected line, and unselected lines in between move below
// the new sequence. For "*V1 V2 V3 *V4" at 20, V1 and V4 become 20F and 20L, and V2 and V3 follow.
// A selected line that already sits in a sequence brings its whole sequence, which is renumbered
// as middles.
TEST(Joining, MakesOneSequenceOfTheSelectedLines) {
    const JoinCase cases[] = {
        {"two single lines", "6279", "*V1 *V2", 20, "V1@20F V2@20L"},
        {"lines between move below the sequence", "6279", "*V1 V2 V3 *V4", 20, "V1@20F V4@20L V2 V3"},
        {"a whole sequence follows", "6279", "*V1 V2 V3@9F *V4@9M V5@9L", 20, "V1@20F V3@20M V4@20M V5@20L V2"},
        {"the first line's sequence grows", "6279", "V1@9F *V2@9L V3 *V4", 9, "V1@9F V2@9M V4@9L V3"},
        {"a blank line inside a taken sequence stays behind", "6279", "*V1 V2 V3@9F . *V4@9L V5", 20,
         "V1@20F V3@20M V4@20L V2 . V5"},
        {"silence lines go with their sequence", "3317", "*V1 V2@9F S@9M *V3@9L", 20, "V1@20F V2@20M S@20M V3@20L"},
        {"three sequences", "6279", "*V1 *V2 V9 *V3", 5, "V1@5F V2@5M V3@5L V9"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s(c.chip, c.before);
        const auto before = s.doc.Lines;
        // The dialog opens in mode 0, with the device's first number and its user address count as
        // its range.
        s.dialogs.onInputNo = [&](InputNoData& d) {
            EXPECT_EQ(d.Mode, 0);
            EXPECT_EQ(d.First, s.doc.Device.FirstNumber);
            EXPECT_EQ(d.Limit, s.doc.Device.UserAddressCount);
            d.Value = c.address;
            return true;
        };
        EXPECT_TRUE(s.commands.Joining().modified);
        EXPECT_EQ(s.Text(), c.after);
        ExpectUndoable(s, before, "&Undo [Joining]\tCtrl+Z");
    }
}

// With no onInputNo callback, the fixture's dialog counts one run and answers Cancel. A refused
// join never opens the dialog.
TEST(Joining, CancelAndRefusals) {
    Sheet s("6279", "*V1 *V2");
    EXPECT_FALSE(s.commands.Joining().modified);  // the dialog is cancelled
    EXPECT_EQ(s.dialogs.runs, 1);
    Sheet one("6279", "*V1@9F *V2@9L");
    EXPECT_FALSE(one.commands.Joining().modified);  // CanJoin is 0
    EXPECT_EQ(one.dialogs.runs, 0);
    EXPECT_EQ(s.undo.Count() + one.undo.Count(), 0);
}

TEST(Joining, DamagedSequencesAreTakenLineByLine) {
    // A first without a last, a middle without a first, a last whose run
    // is broken by another line: each line stands alone, nothing outside
    // the selection moves out of place and no line is lost.
    const JoinCase cases[] = {
        {"first without a last", "6279", "*V1@9F V2 *V3", 20, "V1@20F V3@20L V2"},
        {"middle without a first", "6279", "*V1 V2 *V3@9M V4@9L", 20, "V1@20F V3@20L V2 V4@9L"},
        {"foreign line inside a run", "6279", "*V1 V2@9F V3 *V4@9L", 20, "V1@20F V4@20L V2@9F V3"},
        {"damaged first line's own group", "6279", "*V1@9M V2 *V3", 20, "V1@20F V3@20L V2"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s(c.chip, c.before);
        const auto before = s.doc.Lines;
        s.dialogs.onInputNo = [&](InputNoData& d) {
            d.Value = c.address;
            return true;
        };
        s.commands.Joining();
        // For example, "middle without a first" takes V3 alone, while the unselected V4 keeps its
        // @9L even though its run is now broken.
        EXPECT_EQ(s.Text(), c.after);
        ExpectUndoable(s, before, "&Undo [Joining]\tCtrl+Z");
    }
}

// Selecting any line of a sequence dissolves that whole sequence. Voices lose their address, and
// silence and beep lines become blank lines, so the line count stays the same. In a damaged
// sequence only the selected line is released, as the last case shows with V1@9F and V3@9L keeping
// their addresses.
TEST(Partition, DissolvesTheSelectedSequences) {
    const struct {
        const char* what;
        const char* chip;
        const char* before;
        const char* after;
    } cases[] = {
        {"addresses become phrase numbers", "6279", "V1@9F *V2@9M V3@9L V4", "V1 V2 V3 V4"},
        {"silence and beep lines are cleared", "3317", "*V1@9F S@9M B@9M V2@9L", "V1 . . V2"},
        {"unselected sequences stay", "6279", "*V1@9F V2@9L V3@7F V4@7L", "V1 V2 V3@7F V4@7L"},
        {"a single line leaves its sequence", "6279", "*V1@9S", "V1"},
        {"damaged sequence: only the selected line", "6279", "V1@9F V5 *V2@9L V3@9L", "V1@9F V5 V2 V3@9L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s(c.chip, c.before);
        const auto before = s.doc.Lines;
        EXPECT_TRUE(s.commands.Partition().modified);
        EXPECT_EQ(s.Text(), c.after);
        ExpectUndoable(s, before, "&Undo [Partition]\tCtrl+Z");
    }
}

// On a family 8 chip (3317), voices with a channel or repeat attribute stay addressed, each as a
// single "S" sequence. V1 has no attribute and becomes a plain line.
TEST(Partition, Family8KeepsAttributedVoicesAsSingleSequences) {
    Sheet s("3317", "*V1@9F S@9M V2@9M B@9M V3@9L");
    s.doc.Lines[2].attribute[0] = 1;  // CH2
    s.doc.Lines[4].attribute[2] = 3;  // endless repeat
    s.commands.Partition();
    EXPECT_EQ(s.Text(), "V1 . V2@9S . V3@9S");
}

// The 3509 has no edit ROM. In the second sheet the selected line is outside every sequence, so
// Partition has nothing to dissolve.
TEST(Partition, NeedsAnEditRomAndASelectedSequenceLine) {
    Sheet none("3509", "*V1@9F V2@9L");
    EXPECT_FALSE(none.commands.Partition().modified);
    Sheet plain("6279", "*V1 V2@9F V3@9L");
    EXPECT_FALSE(plain.commands.Partition().modified);
    EXPECT_EQ(none.undo.Count() + plain.undo.Count(), 0);
}

struct PutCase {
    const char* what;
    const char* chip;
    const char* before;
    Command command;
    const char* after;
    const char* label;
};

// Insert places the new line before the selected one and Add places it after. The first, middle,
// last and single marks of the neighbours are rewritten to fit: a single becomes first or last,
// and a first or last reached from outside becomes a middle. Both beep commands expect the Insert
// Beep label.
TEST(SilenceAndBeep, TakeTheirPlaceInTheSequence) {
    const auto kInsS = &WorksheetLineCommands::InsertSilence;
    const auto kAddS = &WorksheetLineCommands::AddSilence;
    const auto kInsB = &WorksheetLineCommands::InsertBeep;
    const auto kAddB = &WorksheetLineCommands::AddBeep;
    const char* const kIS = "&Undo [Insert Silence]\tCtrl+Z";
    const char* const kAS = "&Undo [Add Silence]\tCtrl+Z";
    const char* const kIB = "&Undo [Insert Beep]\tCtrl+Z";
    const PutCase cases[] = {
        {"insert before a first", "6279", "*V1@9F V2@9L", kInsS, "S@9F V1@9M V2@9L", kIS},
        {"insert before a middle", "6279", "V1@9F *V2@9M V3@9L", kInsS, "V1@9F S@9M V2@9M V3@9L", kIS},
        {"insert before a single", "6279", "V0 *V1@9S V2", kInsS, "V0 S@9F V1@9L V2", kIS},
        {"add after a last", "6279", "V1@9F *V2@9L V3", kAddS, "V1@9F V2@9M S@9L V3", kAS},
        {"add after a first", "6279", "*V1@9F V2@9L", kAddS, "V1@9F S@9M V2@9L", kAS},
        {"add after a single", "6279", "*V1@9S", kAddS, "V1@9F S@9L", kAS},
        {"beep before a first", "3317", "*V1@9F V2@9L", kInsB, "B@9F V1@9M V2@9L", kIB},
        {"beep after a last", "3317", "V1@9F *V2@9L", kAddB, "V1@9F V2@9M B@9L", kIB},
        {"beep on family 15", "9945", "*V1@9S", kAddB, "V1@9F B@9L", kIB},
        {"stereo sequences give stereo lines", "6279", "*V1s@9S", kAddS, "V1s@9F S@9L", kAS},
    };
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s(c.chip, c.before);
        const auto before = s.doc.Lines;
        // The silence dialog opens unset, with code and seconds both at -1.
        s.dialogs.onSilence = [](SilenceDialogData& d) {
            EXPECT_EQ(d.Code, -1);
            EXPECT_EQ(d.Seconds, -1.0);
            d.Code = 7;
            return true;
        };
        s.dialogs.onBeep = [](BeepDialogData& d) {
            d.Code = 5;
            return true;
        };
        EXPECT_TRUE((s.commands.*c.command)().modified);
        EXPECT_EQ(s.Text(), c.after);
        ExpectUndoable(s, before, c.label);
    }
}

// Where the dialog values land: a silence's code goes to attribute[5] and its channel to
// attribute[0], and it takes the sequence's address. On the 6247 the seconds are stored. A family
// 8 beep keeps frequency, code and level in attributes 4, 5 and 3, while a family 15 beep keeps
// type and frequency in attributes 0 and 1.
TEST(SilenceAndBeep, StoreTheDialogsValues) {
    {
        Sheet s("3317", "*V1@9S");
        s.doc.Lines[0].attribute[1] = 1;  // the voice's fade
        s.dialogs.onSilence = [](SilenceDialogData& d) {
            d.Code = 6;
            d.Channel = 1;
            return true;
        };
        s.commands.AddSilence();
        const WorksheetLine& l = s.doc.Lines[1];
        EXPECT_EQ(l.kind, LineKind::Silence);
        EXPECT_EQ(l.attribute[5], 6);
        EXPECT_EQ(l.attribute[0], 1);
        EXPECT_EQ(l.userAddress, 9);
    }
    {
        Sheet s("6247", "*V1@9S");
        s.dialogs.onSilence = [](SilenceDialogData& d) {
            d.Seconds = 0.124;
            return true;
        };
        s.commands.InsertSilence();
        EXPECT_DOUBLE_EQ(s.doc.Lines[0].seconds, 0.124);
    }
    {
        Sheet s("3317", "*V1@9S");
        s.dialogs.onBeep = [](BeepDialogData& d) {
            // The beep dialog opens with code 0, unlike the silence dialog's -1.
            EXPECT_EQ(d.Code, 0);
            d.Frequency = 2;
            d.Code = 9;
            d.Level = 3;
            return true;
        };
        s.commands.AddBeep();
        const auto& a = s.doc.Lines[1].attribute;
        EXPECT_EQ(a[4], 2);
        EXPECT_EQ(a[5], 9);
        EXPECT_EQ(a[3], 3);
    }
    {
        Sheet s("9945", "*V1@9S");
        s.dialogs.onBeep = [](BeepDialogData& d) {
            d.Frequency = 1;
            d.Type = 3;
            return true;
        };
        s.commands.AddBeep();
        const auto& a = s.doc.Lines[1].attribute;
        EXPECT_EQ(a[0], 3);
        EXPECT_EQ(a[1], 1);
    }
}

// Each refusal happens before any dialog opens, so the run count stays 0. The cancel case relies
// on the fixture's default dialog answer.
TEST(SilenceAndBeep, RefusalsAndCancel) {
    const struct {
        const char* what;
        const char* chip;
        const char* before;
        bool beep;
    } quiet[] = {
        {"two lines selected", "6279", "*V1@9F *V2@9L", false},
        {"a used and a blank line selected", "6279", "*V1@9F *. V2@9L", false},
        {"line outside a sequence", "6279", "*V1", false},
        {"no edit ROM", "3509", "*V1@9S", false},
        {"beep needs family 8 or 15", "6279", "*V1@9S", true},
    };
    for (const auto& c : quiet) {
        SCOPED_TRACE(c.what);
        Sheet s(c.chip, c.before);
        s.dialogs.onSilence = [](SilenceDialogData&) { return true; };
        s.dialogs.onBeep = [](BeepDialogData&) { return true; };
        EXPECT_FALSE((c.beep ? s.commands.InsertBeep() : s.commands.InsertSilence()).modified);
        EXPECT_EQ(s.dialogs.runs, 0);
    }
    Sheet cancel("6279", "*V1@9S");
    EXPECT_FALSE(cancel.commands.AddSilence().modified);
    EXPECT_EQ(cancel.dialogs.runs, 1);
    EXPECT_EQ(cancel.undo.Count(), 0);
}

TEST(SilenceAndBeep, NoRoomAtTheEndOfTheTable) {
    // The selected line is line 1023 (Add), or line 1023 is in use (Insert).
    for (const bool add : {true, false}) {
        Sheet s("6279", "V1");
        s.doc.Lines[0].selected = 0;
        s.doc.Lines[1022] = test::ParseLine(add ? "V5@9F" : "*V5@9F");
        s.doc.Lines[1023] = test::ParseLine(add ? "*V6@9L" : "V6@9L");
        const auto before = s.doc.Lines;
        s.dialogs.onSilence = [](SilenceDialogData& d) {
            d.Code = 3;
            return true;
        };
        EXPECT_FALSE((add ? s.commands.AddSilence() : s.commands.InsertSilence()).modified);
        EXPECT_EQ(s.prompt.Last(), romf::kWorksheetFull);
        EXPECT_EQ(s.dialogs.runs, 0);
        EXPECT_TRUE(s.doc.Lines == before);
    }
    Sheet s("6279", "V1");
    s.doc.Lines[0].selected = 0;
    s.doc.Lines[1022] = test::ParseLine("*V5@9S");
    s.dialogs.onSilence = [](SilenceDialogData& d) {
        d.Code = 3;
        return true;
    };
    EXPECT_TRUE(s.commands.AddSilence().modified);
    EXPECT_EQ(test::DescribeLine(s.doc.Lines[1023]), "S@9L");
}

}  // namespace
}  // namespace hq
