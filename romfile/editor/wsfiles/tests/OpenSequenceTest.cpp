/*
 * Drives OpenWorksheet end to end against worksheets first written with WriteWorksheet into a
 * temporary TestFolder, with RecordingPrompt capturing each message and ScriptedChooser answering
 * file dialogs from a queued list. The Relocation tests save a document whose voice lines point at
 * missing or changed files, then reopen it and check how each line is re-pointed, re-measured or
 * cleared, and how the relocation folders grow. The Opening tests start from a document that
 * already holds another worksheet's name, chip and lines. That lets them tell a completed open,
 * its undo entry and its reversal from a refused open, which must leave all of that untouched,
 * including when an allocation fails or no descriptor is free.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "WsFixture.h"
#include "hq/Allocations.h"
#include "hq/NoFreeDescriptor.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Layout.h"
#include "hq/RecordingPrompt.h"
#include "hq/Undo.h"
#include "hq/romf/WorksheetFiles.h"
#include "hq/romf/WorksheetUndo.h"

namespace hq {
namespace {

using test::Chain;
using test::ScriptedChooser;
using test::TestFolder;
using test::VoiceLine;

// Missing voice files as the open finds them: the worksheet is saved and
// opened again.
class Relocation : public ::testing::Test {
protected:
    // Two real files the lines can be re-pointed to: moved/a.pcm holds 3200 samples at 16000 Hz
    // and new/v.wav holds 2205 samples at 11025 Hz, so each lasts 0.2 s.
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "moved");
        std::filesystem::create_directories(dir.Path() / "new");
        test::WritePcm(dir / "moved/a.pcm", test::Silent(3200), {}, 16000);
        // The second Silent buffer gives the file a second channel, which is read back later as
        // stereo 1.
        test::WriteWav(dir / "new/v.wav", test::Silent(2205), test::Silent(2205), 11025);
    }
    // True when the open changed the worksheet.
    bool Reopen(RecordingPrompt& shown) {
        // The worksheet is saved first, so the open reads exactly the lines the test has just set.
        // The save's messages go to their own prompt and never mix with what the open shows.
        const std::string path = dir / "w.rmf";
        RecordingPrompt saving;
        EXPECT_EQ(WriteWorksheet(doc, path, saving), 1) << saving.Last();
        // No undo history is passed here. The chooser answers each dialog the open raises, in the
        // order queued in chooser.answers.
        const OpenResult opened = OpenWorksheet(doc, nullptr, path, shown, chooser);
        EXPECT_TRUE(opened.ok) << shown.Last();
        return opened.modified;
    }
    bool Reopen() { return Reopen(prompt); }
    TestFolder dir;
    WorksheetDocument doc;
    RecordingPrompt prompt;
    ScriptedChooser chooser;
};

TEST_F(Relocation, WindowsPathIsFoundByNameInAKnownFolder) {
    // The stored Windows path cannot exist here, so the open looks for its last component, a.pcm,
    // in each relocation folder in turn. elsewhere/ was never created and moved/ holds the file,
    // so the line is re-pointed without a message or a dialog and re-measured: 3200 / 16000 = 0.2
    // s.
    doc.Relocations = {dir / "elsewhere/", dir / "moved/"};
    doc.Lines[0] = VoiceLine("C:\\old\\a.pcm", 0);
    EXPECT_TRUE(Reopen());
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(chooser.asked.empty());
    const WorksheetLine& l = doc.Lines[0];
    EXPECT_EQ(ReadText(l.path), dir / "moved/a.pcm");
    EXPECT_EQ(ReadText(l.name), "a");
    EXPECT_EQ(l.samplingRate, 16000);
    EXPECT_EQ(l.sampleCount, 3200);
    EXPECT_DOUBLE_EQ(l.seconds, 0.2);
}

TEST_F(Relocation, ChosenFileServesEveryLineOfTheMissingPath) {
    doc.Lines[0] = VoiceLine("/gone/v.wav", 0);
    doc.Lines[1] = VoiceLine(dir / "moved/a.pcm", 1, 16000, 3200);  // present
    doc.Lines[5] = VoiceLine("/gone/v.wav", 5);
    chooser.answers = {dir / "new/v.wav"};
    EXPECT_TRUE(Reopen());

    // There is one Stop message and one dialog for the path, not one per line, and the chosen
    // file's folder becomes the only relocation entry.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Unable to find </gone/v.wav>.");
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Stop);
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Select the file of </gone/v.wav>.");
    EXPECT_EQ(chooser.asked[0].filter, "Voice Files (*.wav;*.pcm)|*.wav;*.pcm||");
    for (int i : {0, 5}) {
        const WorksheetLine& l = doc.Lines[i];
        EXPECT_EQ(ReadText(l.path), dir / "new/v.wav") << i;
        EXPECT_EQ(ReadText(l.name), "v");
        EXPECT_EQ(l.samplingRate, 11025);
        EXPECT_EQ(l.stereo, 1u);
        EXPECT_EQ(l.sampleCount, 2205);
        // sampleCount counts one channel, so two channels of 2205 samples still give 2205, and
        // 2205 / 11025 = 0.2 s.
        EXPECT_DOUBLE_EQ(l.seconds, 0.2);
    }
    ASSERT_EQ(doc.Relocations.size(), 1u);
    EXPECT_EQ(doc.Relocations[0], dir / "new/");

    // The folder is known now: a second missing file there is found quietly.
    test::WritePcm(dir / "new/w.pcm", test::Silent(80), {}, 8000);
    // chooser.answers is now empty, so this drive-letter path can only be resolved by finding
    // w.pcm in the folder recorded above.
    doc.Lines[7] = VoiceLine("D:\\x\\w.pcm", 7);
    RecordingPrompt quiet;
    EXPECT_TRUE(Reopen(quiet));
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_EQ(ReadText(doc.Lines[7].path), dir / "new/w.pcm");
}

TEST_F(Relocation, MelodyLineKeepsItsSizing) {
    test::WriteBytes(dir / "new/m.MEL", {0x40, 0x1F, 0, 0, 0, 0, 0, 0, 1, 2, 3});
    WorksheetLine m = VoiceLine("C:\\mel\\m.MEL", 0, 8000, 6);
    m.method = CodingMethod::Melody;
    m.seconds = 0.0;
    doc.Lines[0] = m;
    // The chosen .MEL file gives only the path and name. The stored rate 8000, count 6 and seconds
    // 0.0 come back unchanged.
    chooser.answers = {dir / "new/m.MEL"};
    EXPECT_TRUE(Reopen());
    EXPECT_EQ(ReadText(doc.Lines[0].path), dir / "new/m.MEL");
    EXPECT_EQ(ReadText(doc.Lines[0].name), "m");
    EXPECT_EQ(doc.Lines[0].samplingRate, 8000);
    EXPECT_EQ(doc.Lines[0].sampleCount, 6);
    EXPECT_EQ(doc.Lines[0].seconds, 0.0);
}

TEST_F(Relocation, CancelClearsTheLinesAndClosesTheirSequences) {
    const std::string ok = dir / "moved/a.pcm";
    // Address 7: missing first, silence, voice, voice.
    doc.Lines[2] = VoiceLine("/gone/x.pcm", 2);
    doc.Lines[3] = test::SilenceLine();
    doc.Lines[4] = VoiceLine(ok, 4, 16000, 3200);
    doc.Lines[5] = VoiceLine(ok, 4, 16000, 3200);
    Chain(doc.Lines, 2, 4, 7);
    // Address 8: voice, silence, missing last.
    doc.Lines[6] = VoiceLine(ok, 6, 16000, 3200);
    doc.Lines[7] = test::SilenceLine();
    doc.Lines[8] = VoiceLine("/gone/x.pcm", 8);
    Chain(doc.Lines, 6, 3, 8);
    // Address 9: two voices, the first missing.
    doc.Lines[9] = VoiceLine("/gone/x.pcm", 9);
    doc.Lines[10] = VoiceLine(ok, 10, 16000, 3200);
    Chain(doc.Lines, 9, 2, 9);

    // A null answer is a cancelled dialog. All three missing lines share one path, so there is
    // still a single message and a single dialog.
    chooser.answers = {std::nullopt};
    EXPECT_TRUE(Reopen());
    EXPECT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(prompt.messages.size(), 1u);

    for (int i : {2, 3, 7, 8, 9}) {
        EXPECT_EQ(doc.Lines[i].used, 0u) << i;
        EXPECT_EQ(doc.Lines[i].chained, 0u) << i;
        EXPECT_EQ(doc.Lines[i].position, ChainPosition::None) << i;
    }
    EXPECT_EQ(doc.Lines[4].position, ChainPosition::First);
    EXPECT_EQ(doc.Lines[5].position, ChainPosition::Last);
    EXPECT_EQ(doc.Lines[6].position, ChainPosition::Single);
    EXPECT_EQ(doc.Lines[10].position, ChainPosition::Single);
    EXPECT_EQ(doc.Relocations.size(), 0u);
}

TEST_F(Relocation, NothingMissingChangesNothing) {
    doc.Lines[0] = VoiceLine(dir / "moved/a.pcm", 0, 16000, 3200);
    doc.Lines[1] = test::SilenceLine();  // no file of its own
    // With no file missing or changed, the open reports the worksheet as unmodified. The silence
    // line has no file to look up.
    EXPECT_FALSE(Reopen());
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(Relocation, AtMostTwentyFolders) {
    // The twenty folders do not exist, so a dialog is still needed. The chosen file serves the
    // line, but the list stays at twenty entries.
    for (int i = 0; i < 20; ++i) doc.Relocations.push_back(dir / ("f" + std::to_string(i) + "/"));
    doc.Lines[0] = VoiceLine("/gone/v.wav", 0);
    chooser.answers = {dir / "new/v.wav"};
    Reopen();
    EXPECT_EQ(doc.Relocations.size(), 20u);
    EXPECT_EQ(ReadText(doc.Lines[0].path), dir / "new/v.wav");
}

TEST(ChangedFiles, LengthOrRateChangesAreTakenOverWhenTheWorksheetOpens) {
    TestFolder dir;
    test::WritePcm(dir / "a.pcm", test::Silent(4000), {}, 16000);
    test::WriteWav(dir / "b.WAV", test::Silent(800), {}, 8000);
    test::WriteBytes(dir / "m.MEL", {1, 2, 3, 4, 5, 6, 7, 8});
    WorksheetDocument doc;
    doc.Lines[0] = VoiceLine(dir / "a.pcm", 0, 16000, 3000);
    doc.Lines[1] = VoiceLine(dir / "b.WAV", 1, 11025, 800);
    doc.Lines[2] = VoiceLine(dir / "m.MEL", 2, 8000, 3);
    doc.Lines[3] = VoiceLine(dir / "a.pcm", 3, 16000, 4000);  // unchanged
    const std::string path = dir / "w.rmf";
    RecordingPrompt saving;
    ASSERT_EQ(WriteWorksheet(doc, path, saving), 1);
    ScriptedChooser chooser;
    RecordingPrompt prompt;
    // One Information message covers every changed line. The new sizes are taken over: 4000 /
    // 16000 = 0.25 s and 800 / 8000 = 0.1 s.
    ASSERT_TRUE(OpenWorksheet(doc, nullptr, path, prompt, chooser).modified);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Changed file is exist in worksheet.");
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(doc.Lines[0].sampleCount, 4000);
    EXPECT_DOUBLE_EQ(doc.Lines[0].seconds, 0.25);
    EXPECT_EQ(doc.Lines[1].samplingRate, 8000);
    EXPECT_DOUBLE_EQ(doc.Lines[1].seconds, 0.1);
    EXPECT_EQ(doc.Lines[2].sampleCount, 3);  // melody files are not checked

    // Saved and opened again: nothing has changed since.
    ASSERT_EQ(WriteWorksheet(doc, path, saving), 1);
    RecordingPrompt again;
    EXPECT_FALSE(OpenWorksheet(doc, nullptr, path, again, chooser).modified);
    EXPECT_TRUE(again.messages.empty());
}

class Opening : public ::testing::Test {
protected:
    void SetUp() override {
        test::WritePcm(dir / "a.pcm", test::Silent(800), {}, 8000);
        // The undo history needs its folder set up before an open can record to it.
        ASSERT_TRUE(SetUpWorksheetUndo(undo, dir.Path() / "undo"));
        // The worksheet on disk: a RomFamily 17 chip, two lines.
        WorksheetDocument saved;
        saved.Device = MakeDeviceParams(FindDeviceIndex("6247"));
        saved.Lines[0] = VoiceLine(dir / "a.pcm", 0);
        saved.Lines[0].selected = 1;
        saved.Lines[1] = VoiceLine(dir / "a.pcm", 1);
        saved.Lines[1].singleFlag = 1;
        Chain(saved.Lines, 1, 1, 1);
        RecordingPrompt p;
        ASSERT_EQ(WriteWorksheet(saved, dir / "w.rmf", p), 1);

        doc.PathName = "/keep/old.rmf";
        doc.DocName = "old";
        doc.LastAccessFolder = "/keep/";
        doc.Lines[9] = VoiceLine("/keep/x.pcm", 9);
    }
    TestFolder dir;
    CUndo undo{UndoConfig::RomFile()};
    WorksheetDocument doc;
    RecordingPrompt prompt;
    ScriptedChooser chooser;
};

TEST_F(Opening, OpenRunsTheWholeSequence) {
    // The undo history is passed, so the open is recorded as one undoable step labelled Open.
    const OpenResult r = OpenWorksheet(doc, &undo, dir / "w.rmf", prompt, chooser);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.modified);
    EXPECT_EQ(r.openedPath, dir / "w.rmf");
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(doc.PathName, dir / "w.rmf");
    EXPECT_EQ(doc.DocName, "w");
    // The folder is stored with a trailing separator, taken from dir.Path() / "".
    EXPECT_EQ(doc.LastAccessFolder, (dir.Path() / "").string());
    EXPECT_STREQ(doc.Device.ChipNumber, "6247");
    EXPECT_EQ(doc.Device.RomFamily, 17);
    EXPECT_EQ(doc.Lines[0].selected, 0u);
    // The single-element sequence of RomFamily 17 is taken apart.
    EXPECT_EQ(doc.Lines[1].singleFlag, 0u);
    EXPECT_EQ(doc.Lines[1].chained, 0u);
    EXPECT_EQ(doc.Lines[1].position, ChainPosition::None);
    EXPECT_EQ(doc.Lines[9].used, 0u);
    // Laid out.
    EXPECT_GE(doc.Lines[0].romStart, 0);
    EXPECT_EQ(undo.Count(), 1);
    EXPECT_EQ(undo.CurrentLabel(), "&Undo [Open]\tCtrl+Z");
}

TEST_F(Opening, UndoOfOpenBringsBackChipPathAndName) {
    ASSERT_TRUE(OpenWorksheet(doc, &undo, dir / "w.rmf", prompt, chooser).ok);
    // Undo restores the whole document, including the default chip 3317 of RomFamily 8, not only
    // the lines.
    const UndoRestore r = UndoWorksheet(doc, undo, prompt);
    ASSERT_EQ(r.ok, 1);
    EXPECT_TRUE(r.wholeDocument);
    EXPECT_EQ(doc.PathName, "/keep/old.rmf");
    EXPECT_EQ(doc.DocName, "old");
    EXPECT_EQ(doc.Device.DeviceIndex, kDefaultDeviceIndex);
    EXPECT_STREQ(doc.Device.ChipNumber, "3317");
    EXPECT_EQ(doc.Device.RomFamily, 8);
    EXPECT_EQ(doc.Lines[9].used, 1u);
    EXPECT_EQ(doc.Lines[0].used, 0u);
}

// A file refused, at its start or part way through its lines, leaves the
// worksheet exactly as it was: lines, chip, name, relocation folders and
// layout.
TEST_F(Opening, FailedOpenLeavesEverything) {
    test::WriteBytes(dir / "bad.rmf", {1, 2, 3});
    // A text worksheet with a known chip and a voice line, so it is refused part way through its
    // lines rather than at its start.
    const std::string mkr = "6247\r\n64K\r\n<00>\r\nV " + dir / "a" + " ADPCM4 0dB 0 1\r\nS 3\r\n";
    test::WriteBytes(dir / "bad.mkr", std::vector<std::uint8_t>(mkr.begin(), mkr.end()));
    doc.Relocations = {"/keep/moved/"};
    // The document is laid out first, so the comparison also covers the layout state.
    LayoutRom(doc);
    ASSERT_TRUE(doc.LaidOut);
    // Only the WorksheetContents part is copied and compared; the folder is checked separately.
    const WorksheetContents before = doc;
    for (const auto& [file, message] : {std::pair<std::string, std::string>{
                                            "bad.rmf", "File read error.\nbad.rmf\nIt is cut short: 3 of the 573602 "
                                                       "bytes of a worksheet are in the file."},
                                        {"bad.mkr", "File read error.\nbad.mkr\nIt is cut short, or holds values "
                                                    "that no worksheet has."}}) {
        SCOPED_TRACE(file);
        prompt.messages.clear();
        const OpenResult r = OpenWorksheet(doc, &undo, dir / file, prompt, chooser);
        EXPECT_FALSE(r.ok);
        // Texts pass through test::WithFileNames, so the expected messages carry bare file names.
        EXPECT_EQ(test::WithFileNames(prompt.Texts()), std::vector<std::string>{message});
        EXPECT_TRUE(static_cast<const WorksheetContents&>(doc) == before);
        EXPECT_EQ(doc.LastAccessFolder, "/keep/");
        EXPECT_EQ(undo.Count(), 0);
    }
}

TEST_F(Opening, OlderWorksheetTakesItsRmfNameAndIsModified) {
    // 152 + 1024 * 512 = 524440 zero bytes, with the chip text written at offset 4.
    std::vector<std::uint8_t> mke(152 + 1024 * 512, 0);
    std::memcpy(&mke[4], "KVK6247", 7);
    test::WriteBytes(dir / "old.MKE", mke);
    // The open keeps openedPath as given, names the document after the .rmf beside it and marks it
    // modified.
    const OpenResult r = OpenWorksheet(doc, nullptr, dir / "old.MKE", prompt, chooser);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(r.openedPath, dir / "old.MKE");
    EXPECT_EQ(doc.PathName, dir / "old.rmf");
    EXPECT_EQ(doc.DocName, "old");
}

TEST_F(Opening, RelocationMarksTheOpenedWorksheetModified) {
    // Both saved lines use a.pcm, so one chosen file re-points both, and re-pointing alone marks
    // the open modified.
    std::filesystem::rename(dir / "a.pcm", dir / "b.pcm");
    chooser.answers = {dir / "b.pcm"};
    const OpenResult r = OpenWorksheet(doc, &undo, dir / "w.rmf", prompt, chooser);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(ReadText(doc.Lines[0].path), dir / "b.pcm");
    EXPECT_EQ(ReadText(doc.Lines[1].path), dir / "b.pcm");
}

}  // namespace
}  // namespace hq

namespace hq {
namespace {

// Out of memory while a worksheet opens, wherever one request fails
// (reading the file, the undo snapshot, looking at the voice files, the
// layout): "Insufficient memory error." names the file and the system's
// reason, nothing escapes, and the worksheet, its name, chip and undo
// history stay as they were.
TEST_F(Opening, OutOfMemoryWhileAWorksheetOpensLeavesEverything) {
    const std::string path = dir / "w.rmf";
    // A successful open into a separate document and history counts the allocation requests one
    // open makes, which bounds the loop.
    const std::size_t start = test::AllocationCount();
    {
        WorksheetDocument probe;
        CUndo probeUndo{UndoConfig::RomFile()};
        ASSERT_TRUE(SetUpWorksheetUndo(probeUndo, dir.Path() / "probe"));
        ASSERT_TRUE(OpenWorksheet(probe, &probeUndo, path, prompt, chooser).ok);
    }
    const std::size_t requests = test::AllocationCount() - start;
    ASSERT_GT(requests, 10u);
    doc.Relocations = {"/keep/moved/"};
    LayoutRom(doc);
    const WorksheetDocument initial = doc;
    std::size_t failures = 0, tried = 0;
    // Up to 400 requests, each one is failed in turn. Above that the step is requests / 200, so
    // with 1000 requests every 5th is tried, about 200 tries.
    for (std::size_t n = 1; n <= requests; n += requests <= 400 ? 1 : requests / 200, ++tried) {
        SCOPED_TRACE(n);
        prompt.messages.clear();
        OpenResult r;
        {
            // Allocations fail only inside this scope, so the checks and the restore below can
            // allocate.
            const auto failing = test::FailingAllocations::Nth(n);
            r = OpenWorksheet(doc, &undo, path, prompt, chooser);
        }
        if (r.ok) {  // the request that failed was one the open can do without
            // A successful open is reversed by copying the initial document back and emptying the
            // history, so each try starts from the same state.
            doc = initial;
            undo.RemoveAll();
            continue;
        }
        ++failures;
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Insufficient memory error.\n" + path +
                                                           "\nThe system is out of memory."});
        EXPECT_TRUE(static_cast<const WorksheetContents&>(doc) == initial);
        EXPECT_EQ(doc.PathName, "/keep/old.rmf");
        EXPECT_EQ(doc.LastAccessFolder, "/keep/");
        EXPECT_EQ(undo.Count(), 0);
    }
    // More than half of the tries must fail the open.
    EXPECT_GT(failures, tried / 2);
}

// Without a free file descriptor the open says so, not merely the name.
TEST_F(Opening, AnOpenWithoutAFreeDescriptorSaysSo) {
    // Skipped when test::SanitizerNeedsDescriptors reports that the run needs descriptors of its
    // own.
    if (test::SanitizerNeedsDescriptors()) GTEST_SKIP() << test::kSanitizerNeedsDescriptors;
    OpenResult r;
    {
        test::NoFreeDescriptor none;
        r = OpenWorksheet(doc, &undo, dir / "w.rmf", prompt, chooser);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"File open error.\n" + (dir / "w.rmf") + "\nThe program has too many files open."});
    EXPECT_EQ(doc.PathName, "/keep/old.rmf");
}

}  // namespace
}  // namespace hq
