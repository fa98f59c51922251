/*
 * Tests the batch commands Amplitude, Insert Silence and Rename-and-Copy against real voice files
 * written into the test folder. Put appends cells with bufferOffset 5, so each test can see which
 * cells the commands reset. FirstSample reads the written result back through the voice file
 * reader. Dialog answers are scripted through the fixture's ScriptDialogs, and a reset answer
 * stands for Cancel.
 */
#include <filesystem>
#include <fstream>

#include "EditTestSupport.h"
#include "hq/TestVoiceFiles.h"

namespace hq::comp::test {
namespace {

namespace fs = std::filesystem;
using hq::test::WritePcm;

class BatchCommandsTest : public EditTest {
protected:
    // A cell naming a real file, in the next row of a column.
    void Put(int page, int column, const std::string& path, bool selected, int samples) {
        auto& count = doc->pageHeaders[page].counts[column];
        // The row is taken before the count grows, so successive calls fill a column from row 0
        // down.
        CompCell& c = doc->Cell(page, column, count++);
        c.path = path;
        c.name = StemOf(path);
        c.fs = 8000;
        c.samples = samples;
        c.selected = selected;
        // A marker value: a command that touches this cell's file is expected to set it to -1.
        c.bufferOffset = 5;
    }
    static std::int16_t FirstSample(const std::string& path) {
        CQuvoFile f;
        std::vector<std::int16_t> s(4096);
        // The read of up to 4096 samples is expected to return 1.
        EXPECT_EQ(f.Read(path, s.data(), nullptr, 4096), 1);
        return s[0];
    }
};

// File a is named by two selected cells but scaled once: 100 becomes 150, not 225. Every cell
// naming a, even the unselected one on page 2, is reset. No undo entry or modified flag follows.
TEST_F(BatchCommandsTest, AmplitudeScalesTheSelectedFilesOfThePageOnce) {
    const std::string a = WritePcm(dir / "a.pcm", {100});
    const std::string b = WritePcm(dir / "b.pcm", {100});
    const std::string c = WritePcm(dir / "c.pcm", {100});
    Put(0, 0, a, true, 1);
    Put(0, 3, a, true, 1);   // the same file again
    Put(0, 3, b, false, 1);  // not selected
    Put(1, 0, c, true, 1);   // another page
    Put(2, 0, a, false, 1);  // the same file on another page
    doc->SetModified(false);
    dialogs.ratio = 150;
    commands->AmplitudeAll();
    EXPECT_EQ(FirstSample(a), 150);
    EXPECT_EQ(FirstSample(b), 100);
    EXPECT_EQ(FirstSample(c), 100);
    EXPECT_EQ(doc->Cell(0, 0, 0).bufferOffset, -1);
    EXPECT_EQ(doc->Cell(2, 0, 0).bufferOffset, -1);
    EXPECT_EQ(doc->Cell(0, 3, 1).bufferOffset, 5);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->undo.Count(), 0);
    EXPECT_TRUE(prompt.messages.empty());

    dialogs.ratio.reset();  // Cancel
    commands->AmplitudeAll();
    // A cancelled dialog leaves the file at 150.
    EXPECT_EQ(FirstSample(a), 150);
}

TEST_F(BatchCommandsTest, InsertSilenceUpdatesEveryCellOfTheFileAndReportsFailures) {
    const std::string a = WritePcm(dir / "a.pcm", {7, 8});
    const std::string ro = WritePcm(dir / "ro.pcm", {1});
    fs::permissions(ro, fs::perms::owner_read);
    Put(0, 0, a, true, 2);
    Put(0, 0, dir / "gone.pcm", true, 2);
    Put(0, 1, ro, true, 1);
    Put(4, 0, a, false, 2);
    // The test expects 80 samples added after the 2 already there, giving 82.
    dialogs.silence = InsertSilenceParams{false, 0, true, 10};  // 80 samples after
    commands->InsertSilenceAll();
    EXPECT_EQ(doc->Cell(0, 0, 0).samples, 82);
    EXPECT_EQ(doc->Cell(4, 0, 0).samples, 82);
    EXPECT_EQ(doc->Cell(0, 1, 0).samples, 1);
    // A missing file and a read-only file are both reported in one message, and the other cells
    // are still processed.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Unable to Open <gone>!\n" + dir / "gone.pcm" +
                                                        "\nThe file does not exist.\n\nUnable to Write <ro>!\n" + ro +
                                                        "\nThe file is not writable."}));
    // Each of the three selected cells counts 1,024 samples in the selection total, since each is
    // shorter than that.
    EXPECT_EQ(doc->selectedSamples, 1024 + 1024 + 1024);  // short files count as 1,024

    prompt.messages.clear();
    dialogs.silence = InsertSilenceParams{};  // neither ticked: nothing
    commands->InsertSilenceAll();
    EXPECT_EQ(doc->Cell(0, 0, 0).samples, 82);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(BatchCommandsTest, RenameAndCopyAllOrSelectedOverEveryPage) {
    TestFolder out("hq_comp_out_");
    const std::string a = WritePcm(dir / "a.pcm", {1});
    const std::string b = WritePcm(dir / "b.pcm", {2});
    const std::string c = WritePcm(dir / "c.pcm", {3});
    Put(0, 2, b, false, 1);
    Put(0, 2, a, true, 1);
    Put(5, 0, c, true, 1);
    Put(5, 1, b, true, 1);
    // One number per cell, page by page, column by column, row by row: b is
    // named by two cells and copied under both their numbers.
    dialogs.rename = RenameParams{0, "ABC", 4, "DE", out.Path().string()};
    commands->RenameAndCopy();
    // The numbers follow page, column and row order, counting unselected cells too, so b on page 0
    // gets 0001.
    EXPECT_EQ(FirstSample(out / "ABC0001DE.pcm"), 2);
    EXPECT_EQ(FirstSample(out / "ABC0002DE.pcm"), 1);
    EXPECT_EQ(FirstSample(out / "ABC0003DE.pcm"), 3);
    EXPECT_EQ(FirstSample(out / "ABC0004DE.pcm"), 2);
    EXPECT_FALSE(fs::exists(out / "ABC0005DE.pcm"));
    ASSERT_TRUE(dialogs.lastProgress);
    EXPECT_EQ(dialogs.lastProgress->texts, (std::vector<std::string>{"Rename All Files..."}));
    // The progress range counts cells, 4, and the Processing window is closed again afterwards.
    EXPECT_EQ(dialogs.lastProgress->range, 4);
    EXPECT_EQ(dialogs.processingOpen, 0);

    dialogs.rename = RenameParams{1, "", 1, "", out.Path().string()};
    commands->RenameAndCopy();
    // With the first field 1, only the three selected cells are copied and numbered 1 to 3. The
    // unselected b is skipped.
    EXPECT_EQ(FirstSample(out / "1.pcm"), 1);
    EXPECT_EQ(FirstSample(out / "2.pcm"), 3);
    EXPECT_EQ(FirstSample(out / "3.pcm"), 2);
    EXPECT_FALSE(fs::exists(out / "4.pcm"));
    EXPECT_EQ(dialogs.lastProgress->texts, (std::vector<std::string>{"Rename Selected Files..."}));
    EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
}  // namespace hq::comp::test
