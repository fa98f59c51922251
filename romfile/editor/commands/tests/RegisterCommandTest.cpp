/*
 * Exercises the Register command through the Sheet fixture, whose dialog callbacks play the user.
 * Each callback first checks what the command put into the dialog data, then edits it and returns
 * true for OK or false for Cancel. Depending on the selected line, the command opens the Register,
 * Silence or Beep dialog and writes the answers back into that line. It then re-derives the
 * sequence marks and pushes one snapshot labelled kLabel, which Undo restores exactly. Refusals,
 * cancels and an empty selection must leave the lines and the undo stack untouched.
 */
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "hq/romf/LineCommandMessages.h"

namespace hq {
namespace {

using test::Describe;
using test::Sheet;

const char* const kLabel = "&Undo [Register]\tCtrl+Z";

// What the user picks in the Register dialog.
bool PickVoice(RegisterDialogData& d, const std::string& path, int phrase, int stereo = 0) {
    d.Path = path;
    d.Name = "new";
    d.Fs = 16000;
    d.Stereo = stereo;
    d.Samples = 1600;
    d.Seconds = 0.1;
    d.Method = 1;
    d.Title = "hello";
    d.Phrase = phrase;
    d.FileTime = 1234;
    d.Folder = "/voices/";
    return true;
}

// Expects exactly one Register snapshot, undoes it and compares all lines with the copy taken
// before the command.
void ExpectUndoGives(Sheet& s, const WorksheetLines& before) {
    ASSERT_EQ(s.undo.Count(), 1);
    EXPECT_EQ(s.undo.CurrentLabel(), kLabel);
    s.commands.Undo();
    EXPECT_TRUE(s.doc.Lines == before) << Describe(s.doc.Lines);
}

TEST(Register, BlankLineOutsideAnySequence) {
    Sheet s("6279", "V1 V2@5F V3@5L *.");
    s.doc.LastAccessFolder2 = "/old/";
    const auto before = s.doc.Lines;
    // On a blank line the dialog opens empty (Method -1, no path) with the document's last folder,
    // the next free phrase and the device's family and ADPCM set.
    s.dialogs.onRegister = [&](RegisterDialogData& d) {
        EXPECT_EQ(d.Folder, "/old/");
        EXPECT_EQ(d.Method, -1);
        EXPECT_TRUE(d.Path.empty());
        EXPECT_EQ(d.Phrase, NextFreePhrase(s.doc));
        EXPECT_EQ(d.RomFamily, 10);
        EXPECT_EQ(d.AdpcmSet, s.doc.Device.AdpcmSet);
        return PickVoice(d, "/voices/new.wav", 8);
    };
    EXPECT_TRUE(s.commands.Register().modified);
    EXPECT_EQ(s.Text(), "V1 V2@5F V3@5L *V8#6");
    const WorksheetLine& l = s.doc.Lines[3];
    EXPECT_EQ(ReadText(l.path), "/voices/new.wav");
    EXPECT_EQ(ReadText(l.name), "new");
    EXPECT_EQ(ReadText(l.title), "hello");
    EXPECT_EQ(l.samplingRate, 16000);
    EXPECT_EQ(l.sampleCount, 1600);
    // Method 1 from PickVoice is stored for this chip as CodingMethod::Adpcm2_4bit.
    EXPECT_EQ(l.method, CodingMethod::Adpcm2_4bit);
    EXPECT_EQ(l.fileTime, 1234);
    // Register also lays the new line out, so romStart no longer holds -1.
    EXPECT_NE(l.romStart, -1);  // laid out
    // The dialog's Folder becomes the document's last folder.
    EXPECT_EQ(s.doc.LastAccessFolder2, "/voices/");
    ExpectUndoGives(s, before);
}

TEST(Register, SequenceContext) {
    const struct {
        const char* what;
        const char* before;
        int stereo;       // of the chosen file
        const char* after;  // "" = refused with the mono/stereo message
    } cases[] = {
        {"blank line between members becomes a middle", "V1@9F *. V3@9L", 0, "V1@9F *V8@9M V3@9L"},
        {"stereo file into a mono sequence", "V1@9F *. V3@9L", 1, ""},
        {"a member keeps its place", "V1@9F *V2@9M V3@9L", 0, "V1@9F *V8@9M V3@9L"},
        {"a member may not turn stereo", "V1@9F *V2@9L", 1, ""},
        {"a single line may", "V1 *V2@9S", 1, "V1 *V8s@9S"},
        {"an unchained line keeps its address", "*V2#7", 0, "*V8#7"},
        {"blank line after a last is outside", "V1@9F V2@9L *.", 0, "V1@9F V2@9L *V8#10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s("6279", c.before);
        const auto before = s.doc.Lines;
        s.dialogs.onRegister = [&](RegisterDialogData& d) { return PickVoice(d, "/voices/new.wav", 8, c.stereo); };
        const CommandOutcome out = s.commands.Register();
        // An empty expected text marks a refusal: the mono/stereo message, unchanged lines and no
        // snapshot.
        if (*c.after == '\0') {
            EXPECT_FALSE(out.modified);
            EXPECT_EQ(s.prompt.Last(), romf::kMonoStereoMix);
            EXPECT_TRUE(s.doc.Lines == before);
            EXPECT_EQ(s.undo.Count(), 0);
            continue;
        }
        EXPECT_EQ(s.Text(), c.after);
        ExpectUndoGives(s, before);
    }
}

TEST(Register, UsedVoiceLineFillsTheDialog) {
    Sheet s("3317", "V1 *V2@9S");
    WorksheetLine& l = s.doc.Lines[1];
    WriteText(l.title, "old title");
    l.attribute = {1, 1, 2, 3};
    l.fileTime = 77;
    l.method = CodingMethod::Adpcm_4bit;
    // A used voice line fills the dialog from the line: path, title, phrase, method (Adpcm_4bit as
    // 5), file time and attribute[0..3] as Channel, AutoLevelDown, Repeat and Level. OK writes the
    // edited values back without moving the line in its sequence.
    s.dialogs.onRegister = [](RegisterDialogData& d) {
        EXPECT_EQ(d.Path, "/v/p2.pcm");
        EXPECT_EQ(d.Title, "old title");
        EXPECT_EQ(d.Phrase, 2);
        EXPECT_EQ(d.Method, 5);
        EXPECT_EQ(d.FileTime, 77);
        EXPECT_EQ(d.Channel, 1);
        EXPECT_EQ(d.AutoLevelDown, 1);
        EXPECT_EQ(d.Repeat, 2);
        EXPECT_EQ(d.Level, 3);
        d.Title = "new title";
        d.Channel = 0;
        return true;
    };
    s.commands.Register();
    EXPECT_EQ(ReadText(s.doc.Lines[1].title), "new title");
    EXPECT_EQ(s.doc.Lines[1].attribute[0], 0);
    EXPECT_EQ(s.Text(), "V1 *V2@9S");
}

TEST(Register, Family8AttributesMakeAOneLineSequence) {
    // For this chip a Channel of 1 turns a plain line into a one-line sequence (@2S), while 0
    // leaves it plain.
    for (const int channel : {0, 1}) {
        Sheet s("3317", "V1 *V2");
        s.dialogs.onRegister = [&](RegisterDialogData& d) {
            d.Channel = channel;
            return true;
        };
        s.commands.Register();
        EXPECT_EQ(s.Text(), channel ? "V1 *V2@2S" : "V1 *V2");
    }
}

TEST(Register, Family15AdditionalSilence) {
    // 1000 ms: outside a sequence it is first rounded to the nearest
    // silence code (1000.5 ms), then counted in 1.5 ms units.
    const struct {
        const char* before;
        int units;
    } cases[] = {{"*V1", 667}, {"*V1@9S", 666}};
    for (const auto& c : cases) {
        Sheet s("9945", c.before);
        // attribute[1] counts 1.5 ms units, so 4 opens the dialog at 6.0 ms.
        s.doc.Lines[0].attribute[1] = 4;
        s.dialogs.onRegister = [](RegisterDialogData& d) {
            EXPECT_DOUBLE_EQ(d.AdditionalSilenceMs, 6.0);
            d.AdditionalSilenceMs = 1000.0;
            return true;
        };
        s.commands.Register();
        EXPECT_EQ(s.doc.Lines[0].attribute[1], c.units) << c.before;
    }
    Sheet blank("9945", "V1 *.");
    // A blank line opens with no additional silence; the callback cancels.
    blank.dialogs.onRegister = [](RegisterDialogData& d) {
        EXPECT_EQ(d.AdditionalSilenceMs, 0.0);
        return false;
    };
    blank.commands.Register();
}

// Register resets singleFlag to 0 on a line of this chip even when the dialog returns with no
// edits.
TEST(Register, Family17ClearsTheSingleFlag) {
    Sheet s("6247", "*V1");
    s.doc.Lines[0].singleFlag = 1;
    s.dialogs.onRegister = [](RegisterDialogData&) { return true; };
    s.commands.Register();
    EXPECT_EQ(s.doc.Lines[0].singleFlag, 0u);
}

TEST(Register, SilenceAndBeepLinesOpenTheirDialogs) {
    {
        // Silence on this chip: the dialog gets the code and channel and the 16.384 ms unit; OK
        // writes the code to attribute[5] and the channel to attribute[0].
        Sheet s("3317", "V1@9F *S@9M V2@9L");
        s.doc.Lines[1].attribute[0] = 1;
        const auto before = s.doc.Lines;
        s.dialogs.onSilence = [](SilenceDialogData& d) {
            EXPECT_EQ(d.Code, 3);
            EXPECT_EQ(d.Channel, 1);
            EXPECT_DOUBLE_EQ(d.SilenceUnitMs, 16.384);
            d.Code = 10;
            d.Channel = 0;
            return true;
        };
        EXPECT_TRUE(s.commands.Register().modified);
        EXPECT_EQ(s.doc.Lines[1].attribute[5], 10);
        EXPECT_EQ(s.doc.Lines[1].attribute[0], 0);
        ExpectUndoGives(s, before);
    }
    {
        // On this chip a silence line keeps its length in seconds, passed through the dialog
        // unchanged in unit.
        Sheet s("6247", "V1@9F *S@9L");
        s.doc.Lines[1].seconds = 0.5;
        s.dialogs.onSilence = [](SilenceDialogData& d) {
            EXPECT_DOUBLE_EQ(d.Seconds, 0.5);
            d.Seconds = 0.02;
            return true;
        };
        s.commands.Register();
        EXPECT_DOUBLE_EQ(s.doc.Lines[1].seconds, 0.02);
    }
    {
        // Beep on this chip: frequency comes from and goes back to attribute[4], and the level is
        // read from attribute[3].
        Sheet s("3317", "V1@9F *B@9L");
        s.doc.Lines[1].attribute[4] = 2;
        s.doc.Lines[1].attribute[3] = 1;
        s.dialogs.onBeep = [](BeepDialogData& d) {
            EXPECT_EQ(d.Frequency, 2);
            EXPECT_EQ(d.Code, 3);
            EXPECT_EQ(d.Level, 1);
            d.Frequency = 3;
            return true;
        };
        s.commands.Register();
        EXPECT_EQ(s.doc.Lines[1].attribute[4], 3);
    }
    {
        // Beep on this chip: the type is in attribute[0] and the frequency is written to
        // attribute[1].
        Sheet s("9945", "V1@9F *B@9L");
        s.doc.Lines[1].attribute[0] = 2;
        s.dialogs.onBeep = [](BeepDialogData& d) {
            EXPECT_EQ(d.Type, 2);
            d.Type = 1;
            d.Frequency = 2;
            return true;
        };
        s.commands.Register();
        EXPECT_EQ(s.doc.Lines[1].attribute[0], 1);
        EXPECT_EQ(s.doc.Lines[1].attribute[1], 2);
    }
}

// With no callback set the dialog counts as cancelled after one run; with nothing selected it is
// not opened at all.
TEST(Register, CancelOrNoSelectionChangesNothing) {
    Sheet s("6279", "V1 *.");
    const auto before = s.doc.Lines;
    EXPECT_FALSE(s.commands.Register().modified);
    EXPECT_EQ(s.dialogs.runs, 1);
    Sheet none("6279", "V1 .");
    EXPECT_FALSE(none.commands.Register().modified);
    EXPECT_EQ(none.dialogs.runs, 0);
    EXPECT_TRUE(s.doc.Lines == before);
    EXPECT_EQ(s.undo.Count() + none.undo.Count(), 0);
}

}  // namespace
}  // namespace hq
