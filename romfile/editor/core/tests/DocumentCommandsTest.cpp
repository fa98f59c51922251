// The document commands of the File, Options and View menus, run headless
// on worksheets written by the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "ScriptedDialogs.h"
#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/romf/Catalogue.h"
#include "hq/EmulatedUnit.h"
#include "hq/Paths.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/UnitBoard.h"
#include "hq/romf/WorksheetUndo.h"

namespace hq {
namespace {

using test::DocFixture;
namespace fs = std::filesystem;

// Builds a used 4-bit ADPCM line at 8000 Hz, named by the file's stem. Its length is samples /
// 8000 seconds, so 800 samples give 0.1 s.
WorksheetLine Voice(const std::string& path, std::int32_t phrase, std::int32_t samples = 800) {
    WorksheetLine l = test::MakeVoiceLine(path, phrase, samples, CodingMethod::Adpcm_4bit, 8000);
    WriteText(l.name, StemOf(path));
    l.seconds = samples / 8000.0;
    return l;
}

// Returns the file's whole contents. The result of ReadWholeFile is not checked.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> b;
    ReadWholeFile(path, b);
    return b;
}

// A worksheet with two voices, saved as "<name>.rmf" by the document itself.
std::string SavedWorksheet(DocFixture& f, const std::string& name) {
    // Writes three silent files of 800, 1600 and 400 samples. Only a and b go on lines here; later
    // tests use c.
    test::WritePcm(f.Path("a.pcm"), test::Silent(800), {}, 8000);
    test::WritePcm(f.Path("b.pcm"), test::Silent(1600), {}, 8000);
    test::WritePcm(f.Path("c.pcm"), test::Silent(400), {}, 8000);
    auto& lines = f.doc->Doc().Lines;
    lines[0] = Voice(f.Path("a.pcm"), 1);
    lines[1] = Voice(f.Path("b.pcm"), 2, 1600);
    WriteText(f.doc->Doc().Header.title, "Two voices");
    // The queued path answers the save chooser that OnFileSaveAs opens; 1 means the worksheet was
    // written there.
    f.dialogs.saveAnswers.push_back(f.Path(name + ".rmf"));
    EXPECT_EQ(f.doc->OnFileSaveAs(), 1);
    return f.Path(name + ".rmf");
}

TEST(RomfDocument, StartsUntitledAndWritesItsSettingsAtTheEnd) {
    // The settings are filled before the document is built, so the chip is read at construction.
    DocFixture f([](MemorySettings& s) { s.WriteString("Device", "VoiceLSI", "6284"); });
    EXPECT_EQ(f.doc->Doc().PathName, "Untitled.rmf");
    EXPECT_EQ(f.doc->Title(), "Untitled");
    EXPECT_FALSE(f.doc->IsModified());
    EXPECT_TRUE(f.doc->NeedsSaveAs());
    EXPECT_STREQ(f.doc->Doc().Device.ChipNumber, "6284");
    // A new document has undo prefix "H7f" and a memory limit of 0x800000 (8 MiB).
    EXPECT_EQ(f.doc->Undo().Prefix(), "H7f");
    EXPECT_EQ(f.doc->Undo().MemoryLimit(), 0x800000u);
    EXPECT_EQ(f.doc->CanRunCommand(), 1);
    // Commands can run, but a ROM file cannot be made while no line is used.
    EXPECT_EQ(f.doc->CanCreateRomFile(), 0);  // no line used
    f.doc->Doc().Device.OscFrequency = 4500;
    // Destroying the document writes its settings: the changed frequency appears, and so does a
    // recent-file entry.
    f.doc.reset();
    EXPECT_EQ(f.settings.Value("Device", "VoiceLSI"), "6284");
    EXPECT_EQ(f.settings.Value("Device", "OscFrequency"), "4500");
    EXPECT_TRUE(f.settings.Has("Recent File List", "File1"));
}

// Settings that cannot be written as the document goes (memory runs out)
// are dropped: nothing leaves the destructor, the program ends as usual.
TEST(RomfDocument, SettingsThatCannotBeWrittenAtTheEndAreDropped) {
    // Every write throws std::bad_alloc once full is set, so the writes made during destruction
    // fail.
    struct NoRoomSettings : MemorySettings {
        bool full = false;
        void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
            if (full) throw std::bad_alloc();
            MemorySettings::WriteString(section, key, value);
        }
        void WriteInt(const std::string& section, const std::string& key, int value) override {
            if (full) throw std::bad_alloc();
            MemorySettings::WriteInt(section, key, value);
        }
    };
    test::TestFolder dir{"hq_romf_"};
    NoRoomSettings settings;
    RecordingPrompt prompt;
    test::ScriptedDialogs dialogs;
    CHq7RomfDoc::Options options;
    options.programFolder = dir.Path();
    options.allocatePlayBuffer = false;
    auto doc = std::make_unique<CHq7RomfDoc>(settings, prompt, dialogs, options);
    // full is set only after construction, so only the writes made at destruction fail.
    settings.full = true;
    doc.reset();
    // The destructor must swallow the failure and show no message.
    EXPECT_TRUE(prompt.messages.empty());
}

// A new worksheet has no file of its own: Save asks for a name, and a
// cancelled question writes nothing.
// An absurd play buffer from the settings is refused before anything is
// allocated; the program goes on without one.
TEST(RomfDocument, AbsurdPlayBufferSetting) {
    test::TestFolder dir{"hq_romf_"};
    MemorySettings settings;
    // A play buffer size far beyond what can be allocated.
    settings.WriteInt("Config", "Play Buffer", 2000000000);
    RecordingPrompt prompt;
    test::ScriptedDialogs dialogs;
    CHq7RomfDoc::Options options;
    options.programFolder = dir.Path();
    CHq7RomfDoc doc(settings, prompt, dialogs, options);
    // Exactly one message, and the document is still built with its full set of lines and no play
    // buffer.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Insufficient memory error."});
    EXPECT_TRUE(doc.Doc().PlayBuffer.empty());
    EXPECT_EQ(doc.Doc().Lines.size(), kWorksheetLineCount);
}

TEST(RomfDocument, SaveOfANewWorksheetAsksForAName) {
    DocFixture f;
    f.doc->Doc().Lines[0] = Voice(f.Path("a.pcm"), 1);
    f.doc->SetModifiedFlag();
    // No answer is queued, so the chooser is cancelled: Save returns 0, writes nothing and leaves
    // the worksheet modified.
    EXPECT_EQ(f.doc->OnFileSave(), 0);
    ASSERT_EQ(f.dialogs.saved.size(), 1u);
    const FileChoice& c = f.dialogs.saved[0];
    EXPECT_EQ(c.title, "Save ROM worksheet As...");
    EXPECT_EQ(c.filter, "Hq7 ROM worksheet file (*.rmf)|*.rmf||");
    EXPECT_EQ(c.initialName, "Untitled");
    // This is checked relative to the working folder, where the untitled name would land.
    EXPECT_FALSE(fs::exists("Untitled.rmf"));
    EXPECT_TRUE(f.doc->IsModified());

    // The chosen name (the save chooser gives a name without an extension
    // the filter's ".rmf").
    f.dialogs.saveAnswers.push_back(f.Path("named.rmf"));
    // With an answer queued, Save goes through Save As and adopts the new path.
    EXPECT_EQ(f.doc->OnFileSave(), 1);
    EXPECT_TRUE(fs::exists(f.Path("named.rmf")));
    EXPECT_EQ(f.doc->Doc().PathName, f.Path("named.rmf"));
    EXPECT_EQ(f.doc->Title(), "named");
    // The last access folder is the chosen file's folder with a trailing "/".
    EXPECT_EQ(f.doc->Doc().LastAccessFolder, f.dir.Path().string() + "/");
    EXPECT_FALSE(f.doc->IsModified());
    EXPECT_FALSE(f.doc->NeedsSaveAs());
    EXPECT_EQ(f.doc->Recent().Paths().front(), f.Path("named.rmf"));
}

TEST(RomfDocument, SaveAsThenSaveThenOpenRoundTrip) {
    DocFixture f;
    const std::string path = SavedWorksheet(f, "pair");
    ASSERT_TRUE(fs::exists(path));
    // Save writes to the same file without asking.
    f.doc->Doc().Lines[2] = Voice(f.Path("c.pcm"), 3, 400);
    f.doc->SetModifiedFlag();
    EXPECT_EQ(f.doc->OnFileSave(), 1);
    EXPECT_EQ(f.dialogs.saved.size(), 1u);
    EXPECT_FALSE(f.doc->IsModified());
    const WorksheetLines written = f.doc->Doc().Lines;

    // A fresh fixture opens the file through the chooser, whose filter also lists the older ".mkr"
    // format.
    DocFixture g;
    g.dialogs.openAnswers.push_back(path);
    g.doc->OnFileOpen();
    ASSERT_EQ(g.dialogs.opened.size(), 1u);
    EXPECT_EQ(g.dialogs.opened[0].title, "Open ROM worksheet...");
    EXPECT_EQ(g.dialogs.opened[0].filter,
              "Hq7 ROM worksheet file (*.rmf)|*.rmf|Hq6 ROM worksheet file (*.mkr)|*.mkr||");
    EXPECT_EQ(g.doc->Doc().PathName, path);
    EXPECT_EQ(g.doc->Title(), "pair");
    EXPECT_EQ(ReadText(g.doc->Doc().Header.title), "Two voices");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadText(g.doc->Doc().Lines[i].path), ReadText(written[i].path));
        EXPECT_EQ(g.doc->Doc().Lines[i].phraseNumber, written[i].phraseNumber);
    }
    EXPECT_FALSE(g.doc->IsModified());
    // Opening records an undo step labelled "Open" and resets the observers.
    EXPECT_EQ(g.observer.undoLabel, "&Undo [Open]\tCtrl+Z");
    EXPECT_GT(g.observer.resets, 0);
    EXPECT_EQ(g.doc->Recent().Paths().front(), path);

    // The opened worksheet saved again reads back line for line.
    EXPECT_EQ(g.doc->OnFileSave(), 1);
    DocFixture h;
    ASSERT_EQ(h.doc->OpenDocumentFile(path, false), 1);
    EXPECT_EQ(h.doc->Doc().Lines, g.doc->Doc().Lines);
    EXPECT_EQ(EncodeHeader(h.doc->Doc().Header), EncodeHeader(g.doc->Doc().Header));
}

// Older worksheets are converted on opening and named by their ".rmf":
// Save asks for the name, so nothing is written under the old extension.
TEST(RomfDocument, OpenOfOlderWorksheetsGoesThroughSaveAs) {
    DocFixture f;
    test::WritePcm(f.Path("a.pcm"), test::Silent(4000), {}, 8000);
    // ".MKE": a header of 152 bytes and 1024 lines of 512.
    std::vector<std::uint8_t> mke(152 + 1024 * 512, 0);
    // The chip model is placed at byte 4 of the 152-byte header.
    std::memcpy(&mke[4], "KVK6247", 7);
    // The first line's fields go at fixed offsets inside its 512 bytes, with a.pcm's full path at
    // offset 28. All other bytes stay zero.
    PutU32(&mke[152 + 0], 1);
    PutU32(&mke[152 + 20], 0x12);
    PutU32(&mke[152 + 24], 7);
    const std::string a = f.Path("a.pcm");
    std::memcpy(&mke[152 + 28], a.data(), a.size());
    PutU32(&mke[152 + 476], 8000);
    PutU32(&mke[152 + 484], 4000);
    PutU32(&mke[152 + 496], 1);
    ASSERT_TRUE(WriteFileAtomic(f.Path("old.MKE"), mke));
    // A CRLF text worksheet giving the chip number, then two more lines, then one voice line that
    // names a.pcm's path without its extension.
    const std::string mkr = "6247\r\n256K\r\n<0A>\r\nV " + f.Path("a") + " ADPCM4 0dB 0 1\r\n";
    ASSERT_TRUE(WriteFileAtomic(f.Path("text.mkr"), std::string_view(mkr)));

    struct Case {
        std::string file, stem;
    };
    // Both formats open in the same fixture; each open replaces the worksheet the one before left.
    for (const Case& c : {Case{"old.MKE", "old"}, Case{"text.mkr", "text"}}) {
        SCOPED_TRACE(c.file);
        // On failure the last prompt text is printed with the assertion.
        ASSERT_EQ(f.doc->OpenDocumentFile(f.Path(c.file), false), 1) << f.prompt.Last();
        EXPECT_STREQ(f.doc->Doc().Device.ChipNumber, "6247");
        EXPECT_EQ(f.doc->Doc().Lines[0].used, 1u);
        // A converted worksheet counts as modified and has no ".rmf" of its own yet.
        EXPECT_TRUE(f.doc->IsModified());
        EXPECT_TRUE(f.doc->NeedsSaveAs());
        const std::size_t asked = f.dialogs.saved.size();
        EXPECT_EQ(f.doc->OnFileSave(), 0);  // cancelled
        ASSERT_EQ(f.dialogs.saved.size(), asked + 1);
        // The save chooser is offered the old file's stem, and the cancelled save writes no
        // ".rmf".
        EXPECT_EQ(f.dialogs.saved.back().initialName, c.stem);
        EXPECT_FALSE(fs::exists(f.Path(c.stem + ".rmf")));
        f.dialogs.saveAnswers.push_back(f.Path(c.stem + ".rmf"));
        EXPECT_EQ(f.doc->OnFileSave(), 1);
        EXPECT_TRUE(fs::exists(f.Path(c.stem + ".rmf")));
        EXPECT_FALSE(f.doc->NeedsSaveAs());
        EXPECT_FALSE(f.doc->IsModified());
    }
    // Converting and saving leave the source bytes as they were written.
    EXPECT_EQ(Bytes(f.Path("old.MKE")), mke);  // the old file is never written
}

TEST(RomfDocument, FailedOpenLeavesTheWorksheet) {
    DocFixture f;
    const std::string path = SavedWorksheet(f, "kept");
    // A 15-byte file is far shorter than a worksheet.
    ASSERT_TRUE(WriteFileAtomic(f.Path("bad.rmf"), std::string_view("not a worksheet")));
    f.dialogs.openAnswers.push_back(f.Path("bad.rmf"));
    f.doc->OnFileOpen();
    // The message gives the bytes found against the 573602 bytes a worksheet has.
    EXPECT_EQ(f.prompt.Last(), "File read error.\n" + f.Path("bad.rmf") +
                                   "\nIt is cut short: 15 of the 573602 bytes of a worksheet are in the file.");
    // A failed open keeps the current path and lines.
    EXPECT_EQ(f.doc->Doc().PathName, path);
    EXPECT_EQ(f.doc->Doc().Lines[0].used, 1u);
}

// New and Open first ask to save a modified worksheet.
TEST(RomfDocument, SaveChangesQuestion) {
    DocFixture f;
    const std::string path = SavedWorksheet(f, "q");
    f.doc->Doc().Lines[5] = Voice(f.Path("a.pcm"), 6);
    f.doc->SetModifiedFlag();

    // Cancel on the save question stops Open before its chooser is shown.
    f.prompt.answers = {MsgAnswer::Cancel};
    f.doc->OnFileOpen();
    EXPECT_EQ(f.prompt.Last(), "Save changes to q?");
    EXPECT_EQ(f.prompt.messages.back().buttons, MsgButtons::YesNoCancel);
    EXPECT_TRUE(f.dialogs.opened.empty());

    // No discards the changes; New then empties the lines, makes the worksheet untitled and
    // records a "New" undo step.
    f.prompt.answers = {MsgAnswer::No};
    f.doc->OnFileNew();
    EXPECT_EQ(f.doc->Doc().Lines[0].used, 0u);
    EXPECT_EQ(f.doc->Doc().PathName, "Untitled.rmf");
    EXPECT_FALSE(f.doc->IsModified());
    EXPECT_EQ(f.observer.undoLabel, "&Undo [New]\tCtrl+Z");

    // Yes saves first; the file then has the sixth line.
    DocFixture g;
    ASSERT_EQ(g.doc->OpenDocumentFile(path, false), 1);
    g.doc->Doc().Lines[5] = Voice(f.Path("c.pcm"), 9, 400);
    g.doc->SetModifiedFlag();
    g.prompt.answers = {MsgAnswer::Yes};
    g.doc->OnFileNew();
    DocFixture h;
    ASSERT_EQ(h.doc->OpenDocumentFile(path, false), 1);
    EXPECT_EQ(h.doc->Doc().Lines[5].phraseNumber, 9);
}

// Options > Device empties the worksheet for the new chip; Undo brings the
// chip, its settings and the lines back.
TEST(RomfDocument, DeviceThenUndo) {
    DocFixture f;
    SavedWorksheet(f, "dev");
    const DeviceParams old = f.doc->Doc().Device;
    const WorksheetLines oldLines = f.doc->Doc().Lines;
    // The scripted dialog picks KVK6284 at 5000 with boundary units of 256; returning true stands
    // for OK.
    f.dialogs.selectDevice = [](SelectDeviceValues& v) {
        v.DeviceIndex = FindDeviceIndex("6284");
        v.OscillatorKind = 0;
        v.FrequencyText = "5000";
        v.LayoutMode = 1;
        v.UnitText = "256";
        return true;
    };
    f.doc->OnOptionsDevice();
    ASSERT_EQ(f.dialogs.deviceShown.size(), 1u);
    // The dialog opens on the current device, and the frequency is shown as a decimal text.
    EXPECT_EQ(f.dialogs.deviceShown[0].DeviceIndex, old.DeviceIndex);
    EXPECT_EQ(f.dialogs.deviceShown[0].FrequencyText, std::to_string(old.OscFrequency));
    EXPECT_EQ(f.dialogs.deviceShown[0].UnitText, "128");
    const DeviceParams& now = f.doc->Doc().Device;
    EXPECT_STREQ(now.ChipNumber, "6284");
    EXPECT_EQ(now.OscFrequency, 5000);
    EXPECT_EQ(now.LayoutMode, 1);
    EXPECT_EQ(now.BoundaryUnit, 256);
    // The ROM family is derived from the new chip, not set by the dialog.
    EXPECT_EQ(now.RomFamily, 13);
    // A new chip empties the worksheet and makes it untitled, with "Device" as the undo label.
    EXPECT_EQ(f.doc->Doc().Lines[0].used, 0u);
    EXPECT_EQ(f.doc->Doc().PathName, "Untitled.rmf");
    EXPECT_EQ(f.observer.undoLabel, "&Undo [Device]\tCtrl+Z");
    EXPECT_GT(f.observer.devices, 0);

    // Undoing must bring back every device setting and both voice paths.
    const UndoRestore r = UndoWorksheet(f.doc->Doc(), f.doc->Undo(), f.prompt);
    EXPECT_EQ(r.ok, 1);
    const DeviceParams& back = f.doc->Doc().Device;
    EXPECT_EQ(back.DeviceIndex, old.DeviceIndex);
    EXPECT_EQ(back.OscFrequency, old.OscFrequency);
    EXPECT_EQ(back.OscillatorKind, old.OscillatorKind);
    EXPECT_EQ(back.LayoutMode, old.LayoutMode);
    EXPECT_EQ(back.BoundaryUnit, old.BoundaryUnit);
    EXPECT_EQ(back.RomFamily, old.RomFamily);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(ReadText(f.doc->Doc().Lines[i].path), ReadText(oldLines[i].path));
}

TEST(RomfDocument, DeviceWithoutChangeOrCancelledSaveKeepsTheWorksheet) {
    DocFixture f;
    SavedWorksheet(f, "keep");
    // OK without a change.
    f.dialogs.selectDevice = [](SelectDeviceValues&) { return true; };
    f.doc->OnOptionsDevice();
    EXPECT_EQ(f.doc->Doc().Lines[0].used, 1u);
    EXPECT_EQ(f.doc->Undo().Count(), 0);
    // A change on a modified worksheet asks first; Cancel keeps everything.
    f.doc->SetModifiedFlag();
    f.dialogs.selectDevice = [](SelectDeviceValues& v) {
        v.DeviceIndex = FindDeviceIndex("3319");
        return true;
    };
    // A different chip on a modified worksheet asks to save first. Cancel keeps the chip and the
    // lines.
    f.prompt.answers = {MsgAnswer::Cancel};
    f.doc->OnOptionsDevice();
    EXPECT_EQ(f.prompt.Last(), "Save changes to keep?");
    EXPECT_STREQ(f.doc->Doc().Device.ChipNumber, "3317");
    EXPECT_EQ(f.doc->Doc().Lines[0].used, 1u);
    // Dialog cancelled: nothing.
    f.dialogs.selectDevice = {};
    f.doc->OnOptionsDevice();
    EXPECT_STREQ(f.doc->Doc().Device.ChipNumber, "3317");
}

TEST(RomfDocument, SetupOkAndCancel) {
    DocFixture f;
    WorksheetDocument& d = f.doc->Doc();
    const std::int32_t oldSize = d.PlayBufferSize;
    // Returning false cancels the dialog. It was shown with 8 MB, because the buffer holds
    // 0x400000 samples, and nothing changed.
    f.dialogs.setup = [](SetupValues&) { return false; };
    f.doc->OnOptionsSetup();
    ASSERT_EQ(f.dialogs.setupShown.size(), 1u);
    EXPECT_EQ(f.dialogs.setupShown[0].playBufferMB, 8);  // 0x400000 samples
    EXPECT_EQ(d.PlayBufferSize, oldSize);
    EXPECT_FALSE(f.doc->IsModified());

    f.dialogs.setup = [](SetupValues& v) {
        v.title = "New title";
        v.binaryMake = 1;
        v.playBufferMB = 3;
        v.blankData = 0xFF;
        v.lineColor[2] = 0x123456;
        v.dispInfo[0].Shown = 0;
        return true;
    };
    // On OK the size becomes 3 × 524288 = 1572864 samples, and the buffer is reallocated to that
    // length.
    f.doc->OnOptionsSetup();
    EXPECT_EQ(ReadText(d.Header.title), "New title");
    EXPECT_EQ(d.BinaryMake, 1);
    EXPECT_EQ(d.PlayBufferSize, 1572864);
    EXPECT_EQ(d.PlayBuffer.size(), 1572864u);
    EXPECT_EQ(d.BlankData, 0xFF);
    EXPECT_EQ(d.LineColor[2], 0x123456u);
    // With the first column hidden, 9 columns remain visible and the visible list starts with 20.
    EXPECT_EQ(d.VisibleCount, 9);
    EXPECT_EQ(d.VisibleColumns[0], 20);
    EXPECT_TRUE(f.doc->IsModified());  // the title is part of the file
    EXPECT_GT(f.observer.changes, 0);

    // A size beyond what the buffer size can hold is refused; the old stays.
    f.dialogs.setup = [](SetupValues& v) {
        // 0x7FFFFFFF MB cannot be turned into a sample count. The request is refused with the
        // memory message, and the old size and buffer stay.
        v.playBufferMB = 0x7FFFFFFF;
        return true;
    };
    f.doc->OnOptionsSetup();
    EXPECT_EQ(f.prompt.Last(), "Insufficient memory error.");
    EXPECT_EQ(d.PlayBufferSize, 1572864);
    EXPECT_EQ(d.PlayBuffer.size(), 1572864u);
}

TEST(RomfDocument, SortStoresItsSnapshot) {
    DocFixture f;
    auto& lines = f.doc->Doc().Lines;
    lines[0] = Voice("/v/c.pcm", 3);
    lines[2] = Voice("/v/a.pcm", 1);
    lines[4] = Voice("/v/b.pcm", 2);
    f.doc->OnViewSort();
    EXPECT_EQ(lines[0].userAddress, 1);
    EXPECT_EQ(lines[1].userAddress, 2);
    EXPECT_EQ(lines[2].userAddress, 3);
    EXPECT_EQ(lines[3].used, 0u);
    EXPECT_EQ(f.observer.undoLabel, "&Undo [Sort]\tCtrl+Z");
    EXPECT_TRUE(f.doc->IsModified());
    UndoWorksheet(f.doc->Doc(), f.doc->Undo(), f.prompt);
    EXPECT_EQ(lines[0].userAddress, 3);
}

TEST(RomfDocument, BusyRefusesEveryCommand) {
    DocFixture f;
    f.doc->Doc().Lines[0] = Voice(f.Path("a.pcm"), 1);
    EXPECT_EQ(f.doc->CanCreateRomFile(), 1);
    // While Busy, no command may run and no ROM file may be made.
    f.doc->Busy = true;
    EXPECT_EQ(f.doc->CanRunCommand(), 0);
    EXPECT_EQ(f.doc->CanCreateRomFile(), 0);
    f.dialogs.setup = [](SetupValues&) { return true; };
    // Each command returns without effect: no chooser, setup dialog or information box is shown,
    // and no undo step is recorded.
    f.doc->OnFileNew();
    f.doc->OnFileOpen();
    EXPECT_EQ(f.doc->OnFileSave(), 0);
    f.doc->OnOptionsSetup();
    f.doc->OnViewSort();
    f.doc->OnViewInformation();
    EXPECT_EQ(f.doc->Doc().Lines[0].used, 1u);
    EXPECT_TRUE(f.dialogs.opened.empty() && f.dialogs.saved.empty() && f.dialogs.setupShown.empty());
    EXPECT_TRUE(f.dialogs.information.empty());
    EXPECT_EQ(f.doc->Undo().Count(), 0);
    f.doc->Busy = false;
    // Playing alone also blocks making a ROM file.
    f.doc->Playing = true;
    EXPECT_EQ(f.doc->CanCreateRomFile(), 0);
}

// ---- Information -------------------------------------------------------------

WorksheetDocument ForChip(const char* number, std::int32_t serial = kSerialRomNoUse) {
    // Builds a document for the chip, sets the serial ROM choice, then applies the device so its
    // derived limits are filled.
    WorksheetDocument d;
    d.Device = MakeDeviceParams(FindDeviceIndex(number));
    d.Device.SerialRomIndex = serial;
    ApplyDevice(d.Device);
    return d;
}

TEST(RomfInformation, LimitedChip) {
    WorksheetDocument d = ForChip("3317");
    d.Lines[0] = Voice("/v/a.pcm", 1);
    d.Lines[1] = Voice("/v/b.pcm", 2);
    // The same voice again counts as one phrase but as another word, giving 2 phrases and 3 words.
    d.Lines[2] = Voice("/v/a.pcm", 1);  // the same voice again
    // Unused space is 0x800000 − 0x1000 = 0x7FF000 bytes, which is 8384512 bytes. At two 4-bit
    // codes per byte that is 16769024 samples. At 8000 Hz this gives 2096.128 s, shown as 2096.13.
    d.DataEnd = 0x1000;
    EXPECT_EQ(InformationText(d),
              "Target Device : KVK3317\r\n\r\n"
              "Max. Phrase Number : 127 ( Used :   2 )\r\n\r\n"
              "Max. Word Number   : 127 ( Used :   3 )\r\n\r\n"
              "Max. Data Size    : 800000H\r\n\r\n"
              "Data Size Unused  : 7FF000H\r\n\r\n"
              "Voice Time Unused : 2096.13[sec] (at Fs :  8.000kHz)\r\n\r\n");
}

TEST(RomfInformation, UnlimitedChipsAndCompanions) {
    // For a chip without a size limit, only the phrase line and "Unlimited" follow the target.
    EXPECT_EQ(InformationText(ForChip("9579")),
              "Target Device : ZN9579\r\n\r\n"
              "Max. Phrase Number : 1023 ( Used :   0 )\r\n\r\n"
              "Max. Data Size    : Unlimited\r\n\r\n");
    EXPECT_EQ(InformationText(ForChip("3522")),
              "Target Device : KVK3522\r\n\r\n"
              "Max. Phrase Number : 255 ( Used :   0 )\r\n\r\n"
              "Max. Data Size    : Unlimited\r\n\r\n");
    // With serial ROM 0, KVK3522 shows the ROM in brackets and gets a finite size of 20000H.
    const std::string withRom = InformationText(ForChip("3522", 0));
    EXPECT_EQ(withRom.substr(0, withRom.find('\r')), "Target Device : KVK3522 [ KVK3161 ]");
    EXPECT_NE(withRom.find("Max. Data Size    : 20000H"), std::string::npos);
}

// The target line names the serial ROM only when one is used.
TEST(RomfInformation, TargetLineWithAndWithoutSerialRom) {
    struct Case {
        const char* chip;
        std::int32_t serial;
        const char* line;
    };
    // A serial choice is shown only for a companion chip: KVK3317 with choice 0 shows the chip
    // alone.
    const Case cases[] = {
        {"3522", 0, "Target Device : KVK3522 [ KVK3161 ]"},
        {"3122", 1, "Target Device : KVK3122 [ KVK3163 ]"},
        {"3322", 2, "Target Device : KVK3322 [ KVK3160 ]"},
        {"3522", kSerialRomNoUse, "Target Device : KVK3522"},
        {"3322", kSerialRomNoUse, "Target Device : KVK3322"},
        {"3317", 0, "Target Device : KVK3317"},  // takes no companion
        {"9987", kSerialRomNoUse, "Target Device : ZN9987"},
    };
    for (const Case& c : cases) {
        const std::string text = InformationText(ForChip(c.chip, c.serial));
        EXPECT_EQ(text.substr(0, text.find("\r\n\r\n")), c.line);
    }
}

TEST(RomfInformation, OverfullChip) {
    WorksheetDocument d = ForChip("3319");  // 0x9000 bytes
    WorksheetLine l = Voice("/v/a.pcm", 1);
    l.samplingRate = 16000;
    d.Lines[0] = l;
    l = Voice("/v/b.pcm", 2);
    d.Lines[1] = l;
    d.Lines[2] = Voice("/v/c.pcm", 3);
    // DataEnd lies 0x800 (2048) bytes past the 0x9000 capacity, which is 4096 codes.
    d.DataEnd = 0x9800;
    const std::string text = InformationText(d);
    // 4096 codes at 8000 Hz give −0.512 s, shown as −0.51. At 16000 Hz they give −0.256 s, shown
    // as −0.26. Each rate is listed once, in rising order.
    EXPECT_NE(text.find("Data Size Unused  : --- Over ---\r\n\r\n"), std::string::npos);
    // 8000 Hz first (two lines), then 16000 Hz; -2048 bytes of 4-bit codes.
    EXPECT_NE(text.find("Voice Time Unused :   -0.51[sec] (at Fs :  8.000kHz)\r\n\r\n"
                        "                      -0.26[sec] (at Fs : 16.000kHz)\r\n\r\n"),
              std::string::npos)
        << text;
}

TEST(RomfInformation, CommandShowsTheText) {
    DocFixture f;
    // The command shows exactly the text InformationText builds for the current worksheet.
    f.doc->OnViewInformation();
    ASSERT_EQ(f.dialogs.information.size(), 1u);
    EXPECT_EQ(f.dialogs.information[0], InformationText(f.doc->Doc()));
}

// ---- Copy Voice ----------------------------------------------------------------

TEST(RomfDocument, CopyVoice) {
    DocFixture f;
    fs::create_directories(f.Path("out"));
    test::WritePcm(f.Path("a.pcm"), test::Silent(100), {}, 8000);
    // The destination already holds an "a.pcm" with other bytes, which the copy must replace.
    ASSERT_TRUE(WriteFileAtomic(f.Path("out/a.pcm"), std::string_view("old")));
    test::WritePcm(f.Path("out/here.pcm"), test::Silent(50), {}, 8000);
    auto& lines = f.doc->Doc().Lines;
    lines[0] = Voice(f.Path("a.pcm"), 1);
    lines[1] = Voice(f.Path("a.pcm"), 1);        // the same file twice
    lines[2] = Voice(f.Path("gone.pcm"), 2);     // missing
    lines[3] = Voice(f.Path("out/here.pcm"), 3); // already in the destination

    // The folder chooser opens in the worksheet's folder.
    f.doc->Doc().PathName = f.Path("sheet.rmf");
    // A cancelled folder chooser copies nothing and shows no message. The chooser starts in the
    // worksheet's folder.
    f.dialogs.folderAnswers.push_back(std::nullopt);
    f.doc->OnFileCopyVoice();
    EXPECT_TRUE(f.prompt.messages.empty());
    EXPECT_EQ(f.dialogs.folderStarts, (std::vector<std::string>{f.Path("")}));

    f.dialogs.folderAnswers.push_back(f.Path("out"));
    f.doc->OnFileCopyVoice();
    // a.pcm appears twice but is copied once.
    EXPECT_EQ(Bytes(f.Path("out/a.pcm")), Bytes(f.Path("a.pcm")));
    // here.pcm, already in the destination, keeps the size it was written with (128 + 100 bytes).
    EXPECT_EQ(Bytes(f.Path("out/here.pcm")).size(), 128u + 100u);  // untouched
    ASSERT_EQ(f.prompt.messages.size(), 1u);
    // Only the missing file is reported, in one message with an exclamation icon.
    EXPECT_EQ(f.prompt.Last(), "These voice files could not be copied:\n" + f.Path("gone.pcm"));
    EXPECT_EQ(f.prompt.messages[0].icon, MsgIcon::Exclamation);

    // With the missing line unused, every copy succeeds and the message is "Copy complete".
    lines[2].used = 0;
    f.dialogs.folderAnswers.push_back(f.Path("out"));
    f.doc->OnFileCopyVoice();
    EXPECT_EQ(f.prompt.Last(), "Copy complete");
    EXPECT_EQ(f.prompt.messages.back().icon, MsgIcon::Information);
}

// ---- Unit and buffers ------------------------------------------------------------

TEST(RomfDocument, FpgaAtStart) {
    DocFixture f;
    auto unit = std::make_shared<EmulatedUnit>();
    CUnitBoard board(unit);
    // Without RecPlay.bin in the "program" folder, loading fails and reports the full path it
    // looked for.
    EXPECT_EQ(f.doc->LoadFpgaAtStart(board), 0);
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{"Unable to open FPGA file error.\n" +
                                                         (f.dir.Path() / "program" / "RecPlay.bin").string() +
                                                         "\nThe file does not exist."});

    ASSERT_TRUE(WriteFileAtomic(f.dir.Path() / "program" / "RecPlay.bin", std::string_view("fpga image")));
    // Once the file exists, the image is sent to the unit once and no new message is added.
    EXPECT_EQ(f.doc->LoadFpgaAtStart(board), 1);
    ASSERT_EQ(unit->FpgaImages().size(), 1u);
    EXPECT_EQ(f.prompt.messages.size(), 1u);

    EmulatedUnitOptions none;
    // A board with no units fails at initialisation rather than at the file.
    none.unitCount = 0;
    CUnitBoard absent(std::make_shared<EmulatedUnit>(none));
    EXPECT_EQ(f.doc->LoadFpgaAtStart(absent), 0);
    EXPECT_EQ(f.prompt.Last(), "FPGA initialize error.");
}

}  // namespace
}  // namespace hq
