/*
 * Exercises the Register and Register All commands and the replacement picker against scripted
 * dialogs and prompts. Each test builds a page from lists of column names and selects a cell. It
 * then queues the file lists the open dialog will return, runs the command, and compares the page
 * layout, cell fields, messages, remembered folder and undo state. Voice files are written into
 * the fixture's folder so their rate and sample count are known, and an empty queue stands for a
 * cancelled dialog. Several tests undo at the end and check the document against a snapshot taken
 * before the command.
 */
#include <filesystem>
#include <fstream>

#include "EditTestSupport.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/CompMessages.h"

namespace hq::comp::test {
namespace {

namespace fs = std::filesystem;
using hq::test::WritePcm;
using hq::test::WriteWav;

class RegisterTest : public EditTest {
protected:
    // Writes `samples` samples of value 1 at `rate` and returns the path. The extension picks the
    // writer: ".wav" or ".WAV" gives a WAV file, and anything else, "x.PCM" included, gives a PCM
    // voice file whose rate is narrowed to 16 bits.
    std::string Voice(const std::string& fileName, int samples = 10, int rate = 8000) {
        const std::string path = dir / fileName;
        if (ExtensionOf(fileName) == ".wav" || ExtensionOf(fileName) == ".WAV")
            return WriteWav(path, std::vector<std::int16_t>(samples, 1), {}, rate);
        return WritePcm(path, std::vector<std::int16_t>(samples, 1), {}, static_cast<std::uint16_t>(rate));
    }
};

// Four files chosen in the order d, b, c, a are inserted sorted before the selected third row,
// pushing c2 (still selected) and the rows below it down by four. The title counts page, column
// and row from 1, so row index 2 reads Y = 3.
TEST_F(RegisterTest, FourFilesBeforeTheThirdCellOfFive) {
    Build({{"c0", "c1", "c2", "c3", "c4"}});
    doc->PageCell(0, 2).selected = 1;
    doc->lastFolder2 = "/keep/";
    dialogs.files.push_back(std::vector<std::string>{Voice("d.pcm"), Voice("b.wav", 20, 16000), Voice("c.pcm"),
                                                     Voice("a.pcm")});
    const Saved saved = Save();
    commands->OnRegister();
    EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Register to [ Page = 1 : X = 1 : Y = 3 ]"}));
    EXPECT_EQ(Layout(), (Columns{{"c0", "c1", "a", "b", "c", "d", "c2*", "c3", "c4"}}));
    // Index 3 holds the second inserted file, b. Its rate and length come from the file, and
    // bufferOffset -1 means its samples are not loaded yet.
    const CompCell& b = doc->PageCell(0, 3);
    EXPECT_EQ(b.path, dir / "b.wav");
    EXPECT_EQ(b.fs, 16000);
    EXPECT_EQ(b.samples, 20);
    EXPECT_EQ(b.bufferOffset, -1);
    EXPECT_EQ(doc->lastFolder2, "/keep/");  // insert mode keeps the folder
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->undo.CurrentLabel(), "Undo [Register]\tCtrl+Z");
    EXPECT_TRUE(prompt.messages.empty());
    // Undo brings back the snapshot taken by Save before the command.
    commands->OnEditUndo();
    ExpectRestored(saved);
}

// A selection below the column's last file registers at the first free row, index 3 (Y = 4 in the
// title), not at the selected index 20. The row after the new file becomes the selected empty
// cell, shown as "!*", and the files' folder is remembered with a trailing slash.
TEST_F(RegisterTest, EmptyCellBelowAColumnAppendsAndSelectsTheNextCell) {
    Build({{}, {"x0", "x1", "x2"}});
    doc->PageCell(1, 20).selected = 1;
    dialogs.files.push_back(std::vector<std::string>{Voice("n.pcm")});
    commands->OnRegister();
    EXPECT_EQ(dialogs.titles.back(), "Register to [ Page = 1 : X = 2 : Y = 4 ]");
    EXPECT_EQ(Layout(), (Columns{{}, {"x0", "x1", "x2", "n", "!*"}}));
    EXPECT_EQ(doc->lastFolder2, dir.Path().string() + "/");
}

// With 27 files and row 29 selected, three files fill rows 27 to 29, reaching the count of 30. No
// row is left to take the selection, so no cell of either column stays selected and no message
// appears.
TEST_F(RegisterTest, AppendingUpToTheLastRowSelectsNothingBeyondIt) {
    Build({Names("v", 27), {"next"}});
    doc->PageCell(0, 29).selected = 1;
    dialogs.files.push_back(std::vector<std::string>{Voice("a.pcm"), Voice("b.pcm"), Voice("c.pcm")});
    commands->OnRegister();
    EXPECT_EQ(doc->Count(0, 0), 30);
    for (int y = 0; y < 30; ++y) EXPECT_FALSE(doc->PageCell(0, y).selected) << y;
    EXPECT_FALSE(doc->PageCell(1, 0).selected);
    EXPECT_TRUE(prompt.messages.empty());
    // The very last cell of the table.
    doc->view.page = 7;
    // Column 29 of page 7 gets 29 files, so one file fills its very last row.
    Columns last(30);
    last[29] = Names("w", 29);
    Build(last);
    doc->Cell(7, 29, 29).selected = 1;
    dialogs.files.push_back(std::vector<std::string>{Voice("z.pcm")});
    commands->OnRegister();
    EXPECT_EQ(doc->Count(7, 29), 30);
    EXPECT_EQ(doc->Cell(7, 29, 29).name, "z");
    EXPECT_FALSE(doc->Cell(7, 29, 29).selected);
}

// A column that already holds 30 files is refused at once with a message, before any dialog opens
// and without an undo step.
TEST_F(RegisterTest, FullOrClippedColumn) {
    Build({Names("v", 30), Names("w", 28)});
    doc->PageCell(0, 4).selected = 1;
    commands->OnRegister();
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"This X index is registered full."}));
    EXPECT_TRUE(dialogs.titles.empty());
    EXPECT_EQ(doc->undo.Count(), 0);

    prompt.messages.clear();
    doc->PageCell(0, 4).selected = 0;
    // Only rows 28 and 29 remain: the first two files in dialog order, z and y, are taken and
    // sorted, and x is dropped with the same full message.
    doc->PageCell(1, 28).selected = 1;
    dialogs.files.push_back(std::vector<std::string>{Voice("z.pcm"), Voice("y.pcm"), Voice("x.pcm")});
    commands->OnRegister();
    EXPECT_EQ(doc->Count(0, 1), 30);
    EXPECT_EQ(doc->PageCell(1, 28).name, "y");  // the two registered ones, sorted
    EXPECT_EQ(doc->PageCell(1, 29).name, "z");
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"This X index is registered full."}));
}

TEST_F(RegisterTest, UnreadableFileEndsTheRegistrationAndClosesTheOpenedRows) {
    Build({{"c0", "c1", "c2"}});
    doc->PageCell(0, 1).selected = 1;
    const std::string bad = dir / "bad.pcm";
    // Five bytes of text are too short for any voice-file header.
    std::ofstream(bad) << "short";
    // z registers, bad.pcm fails to read, and the batch stops there: a.pcm is listed as not
    // registered, and z keeps the place it was inserted at.
    dialogs.files.push_back(std::vector<std::string>{Voice("z.pcm"), bad, Voice("a.pcm")});
    commands->OnRegister();
    // The refused file, why, and the file that went unregistered with it.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"File Read Error.\n" + bad +
                                                        "\nIts voice-file header is cut short or of no known kind."
                                                        "\nNot registered either:\n" + (dir / "a.pcm")}));
    // The first file stays, unsorted; nothing is lost or doubled.
    EXPECT_EQ(Layout(), (Columns{{"c0", "z", "c1*", "c2"}}));

    // Files that do not exist fail at opening, with one message per attempt, and leave the page as
    // it was.
    prompt.messages.clear();
    dialogs.files.push_back(std::vector<std::string>{dir / "missing.pcm"});
    commands->OnRegister();
    dialogs.files.push_back(std::vector<std::string>{dir / "missing.wav"});
    commands->OnRegister();
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{
                                  "File Open Error.\n" + (dir / "missing.pcm") + "\nThe file does not exist.",
                                  "File Open Error.\n" + (dir / "missing.wav") + "\nThe file does not exist."}));
    EXPECT_EQ(Layout(), (Columns{{"c0", "z", "c1*", "c2"}}));
}

TEST_F(RegisterTest, RefusedWaveFilesAreNamedWithTheirReason) {
    // A WAV file of one sample with the given format fields, the data chunk
    // declaring `declared` bytes.
    const auto wav = [&](const std::string& name, std::uint16_t tag, std::uint16_t bits, std::uint32_t declared) {
        // The bytes are little-endian. The RIFF size 38 is 4 for "WAVE", plus 8 + 16 for the fmt
        // chunk, plus 8 + 2 for the data chunk holding its single two-byte sample.
        std::string b;
        const auto u16 = [&](unsigned v) { b += static_cast<char>(v & 0xFF), b += static_cast<char>((v >> 8) & 0xFF); };
        const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        b += "RIFF", u32(38), b += "WAVEfmt ", u32(16);
        // Format tag, one channel, 8,000 Hz, byte rate 8000 * bits / 8 and block align bits / 8;
        // for 16 bits these are 16,000 and 2.
        u16(tag), u16(1), u32(8000), u32(8000u * bits / 8), u16(bits / 8u), u16(bits);
        b += "data", u32(declared), u16(0x1234);
        const std::string path = dir / name;
        std::ofstream(path, std::ios::binary) << b;
        return path;
    };
    struct Case {
        std::string path;
        std::string message;
    };
    const std::string onlyPcm = "only 8-bit and 16-bit PCM samples can be used.";
    // cut.wav declares 4,000 data bytes but holds 2, deep.wav has 24-bit samples, and float.wav
    // uses format tag 3. Each message names the file in place of '@'.
    const Case cases[] = {
        {wav("cut.wav", 1, 16, 4000), "File Read Error.\n@\nIt is cut short: 2 of its 4000 bytes of samples are in the file."},
        {wav("deep.wav", 1, 24, 2), "This file is NOT 'PCM'.\n@\nIts samples have 24 bits; " + onlyPcm},
        {wav("float.wav", 3, 32, 2), "This file is NOT 'PCM'.\n@\nIts samples are floating-point numbers; " + onlyPcm},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly built page so an earlier case leaves no trace.
        Build({{"c0"}});
        doc->PageCell(0, 1).selected = 1;
        prompt.messages.clear();
        dialogs.files.push_back(std::vector<std::string>{c.path});
        commands->OnRegister();
        std::string expected = c.message;
        expected.replace(expected.find('@'), 1, c.path);
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{expected});
        EXPECT_EQ(Layout(), (Columns{{"c0", "!*"}}));  // nothing registered; the place stays selected
    }
}

// The cleared row 1 keeps its selection and is not written over. m and n are inserted above it,
// sorted, the empty row moves to index 3, and the count grows from 4 to 6.
TEST_F(RegisterTest, AnEmptiedRowInsideTheColumnTakesTheFilesWithoutOverwriting) {
    // Row 2 of the column lost its file when the worksheet was loaded.
    Build({{"c0", "gone", "c2", "c3"}});
    doc->PageCell(0, 1).Clear();
    doc->PageCell(0, 1).selected = 1;
    dialogs.files.push_back(std::vector<std::string>{Voice("n.pcm"), Voice("m.pcm")});
    commands->OnRegister();
    EXPECT_EQ(Layout(), (Columns{{"c0", "m", "n", "*", "c2", "c3"}}));
    EXPECT_EQ(doc->Count(0, 0), 6);
}

// With nothing selected no dialog opens. With a selection but no queued file list, the dialog
// opens once and returns nothing, leaving no undo step and the document unmodified.
TEST_F(RegisterTest, CancelOrNoSelectionDoesNothing) {
    Build({{"a"}});
    commands->OnRegister();
    EXPECT_TRUE(dialogs.titles.empty());
    doc->PageCell(0, 0).selected = 1;
    commands->OnRegister();  // the dialog is cancelled
    EXPECT_EQ(dialogs.titles.size(), 1u);
    EXPECT_EQ(doc->undo.Count(), 0);
    EXPECT_FALSE(doc->IsModified());
}

// Register All replaces the page with the folder's voice files sorted without regard to case (a,
// A, b, C) and leaves out notes.txt. It reports broken.pcm once the work is done. The progress
// range of 5 counts the five voice files, broken.pcm among them.
TEST_F(RegisterTest, RegisterAllSortsWithoutCaseAndUndoKeepsTheTitle) {
    TestFolder voices("hq_comp_voices_");
    WritePcm(voices / "b.pcm", {1, 2});
    WriteWav(voices / "A.wav", {1, 2, 3});
    WritePcm(voices / "a.pcm", {1});
    WritePcm(voices / "C.PCM", {1});
    std::ofstream(voices / "broken.pcm") << "x";
    std::ofstream(voices / "notes.txt") << "x";
    Build({{"old*"}});
    // With the modified flag cleared, Register All does not ask whether to continue.
    doc->SetModified(false);
    const Saved saved = Save();
    dialogs.folder = voices.Path().string();
    doc->lastFolder2 = "/voices/of/the/worksheet/";
    commands->OnRegisterAll();
    EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Select Voice Files Folder."}));
    // The folder chooser opens where the worksheet's voices were taken from.
    EXPECT_EQ(dialogs.folderStarts, (std::vector<std::string>{"/voices/of/the/worksheet/"}));
    EXPECT_EQ(Layout(), (Columns{{"a", "A", "b", "C"}}));
    EXPECT_EQ(doc->PageCell(0, 0).path, voices / "a.pcm");
    EXPECT_EQ(doc->PageCell(0, 1).path, voices / "A.wav");
    EXPECT_EQ(doc->PageCell(0, 1).samples, 3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->undo.CurrentLabel(), "Undo [Register All]\tCtrl+Z");
    ASSERT_TRUE(dialogs.lastProgress);
    EXPECT_EQ(dialogs.lastProgress->texts, (std::vector<std::string>{"Register All Files in Folder..."}));
    EXPECT_EQ(dialogs.lastProgress->range, 5);
    EXPECT_EQ(dialogs.processingOpen, 0);
    // The file it could not read is named with why, once the work is done.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"File Read Error.\nNot registered:\nbroken.pcm - Its "
                                                        "voice-file header is cut short or of no known kind."}));

    // Undo restores the snapshot and keeps the title Untitled.CMB.
    commands->OnEditUndo();
    ExpectRestored(saved);
    EXPECT_EQ(doc->Title(), "Untitled.CMB");
}

// 31 files fill column 0 up to its 30 rows and put the 31st, v30, at row 0 of column 1. The folder
// is given here with a trailing slash.
TEST_F(RegisterTest, RegisterAllFillsColumnsThenPages) {
    TestFolder voices("hq_comp_voices_");
    for (int i = 0; i < 31; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "v%02d.pcm", i);
        WritePcm(voices / name, {1});
    }
    dialogs.folder = voices.Path().string() + "/";
    commands->OnRegisterAll();
    EXPECT_EQ(doc->Count(0, 0), 30);
    EXPECT_EQ(doc->Count(0, 1), 1);
    EXPECT_EQ(doc->PageCell(1, 0).name, "v30");
}

// A modified worksheet is asked about first, and answering No ends the command before the folder
// dialog. An empty folder then registers nothing and adds no undo step.
TEST_F(RegisterTest, RegisterAllAsksFirstWhenModifiedAndStopsOnEmptyFolders) {
    Build({{"old"}});
    doc->SetModified(true);
    prompt.answers.push_back(MsgAnswer::No);
    dialogs.folder = dir.Path().string();
    commands->OnRegisterAll();
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Worksheet is modified, but is Not saved.\nContinue ?"}));
    EXPECT_TRUE(dialogs.titles.empty());
    doc->SetModified(false);
    TestFolder empty("hq_comp_voices_");
    dialogs.folder = empty.Path().string();
    commands->OnRegisterAll();
    EXPECT_EQ(Layout(), (Columns{{"old"}}));
    EXPECT_EQ(doc->undo.Count(), 0);
}

// The single-file dialog answers in turn with a missing file, a file at the unsupported 9,000 Hz,
// and a readable WAV at 22,050 Hz. The picker reports the first two and asks again, then fills the
// cell from the third. The name is the part before the first dot ("good" from "good.v1.wav"), and
// the cell loses its selection.
TEST_F(RegisterTest, ReplacementPickerAsksAgainUntilAReadableSupportedFile) {
    CompReplacementPickerImpl picker(*doc, dialogs);
    dialogs.singleFiles = {dir / "missing.pcm", Voice("odd.pcm", 5, 9000), Voice("good.v1.wav", 7, 22050)};
    CompCell cell;
    cell.selected = 1;
    ASSERT_TRUE(picker.PickReplacementFile(cell, "Change /x/a.pcm to ..."));
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{"File Open Error.\n" + (dir / "missing.pcm") + "\nThe file does not exist.",
                                        "This sampling frequency is not supported.\n" + (dir / "odd.pcm") +
                                            "\nIts sampling rate is 9000 Hz."}));
    EXPECT_EQ(cell.path, dir / "good.v1.wav");
    EXPECT_EQ(cell.name, "good");
    EXPECT_EQ(cell.fs, 22050);
    EXPECT_EQ(cell.samples, 7);
    EXPECT_EQ(cell.selected, 0);
    EXPECT_EQ(dialogs.titles.front(), "Change /x/a.pcm to ...");
    // With no answers left the dialog is cancelled and the picker returns false.
    EXPECT_FALSE(picker.PickReplacementFile(cell, "t"));
}

}  // namespace
}  // namespace hq::comp::test
