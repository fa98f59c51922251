/*
 * Tests for RenameTarget and RenameAndCopyFiles, which copy voice files into a folder under
 * numbered names. Each copy's name is built from RenameParams: the first field, then a prefix, a
 * digit width, a suffix and the output folder, plus the file's number and its source's extension.
 * A file's number is its position in the list plus one. Each run fills a BatchReport with one
 * message per failed file and reports progress. The tests use temporary folders and check the
 * bytes that land there, that the sources stay unchanged, and the progress text, range and last
 * position.
 */
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hq/AtomicFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/BatchOps.h"

namespace hq::comp {
namespace {

namespace fs = std::filesystem;
using hq::test::TestFolder;

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, so a missing
// copy fails the content checks rather than throwing.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the file is complete before the path
// is returned for use inline in a BatchFile.
std::string WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(RenameTarget, NamesFromFolderStringsNumberAndSourceExtension) {
    struct Case {
        RenameParams params;
        int number;
        std::string source, target;
    };
    // A trailing slash on the folder makes no difference. The width is a minimum: number 10 at
    // width 1 gives "10". The extension is kept exactly as the source has it, ".WAV" included,
    // even from a backslash path.
    const Case cases[] = {
        {{0, "ABC", 4, "DE", "/out/"}, 1, "/v/x.pcm", "/out/ABC0001DE.pcm"},
        {{0, "ABC", 4, "DE", "/out"}, 1, "/v/x.pcm", "/out/ABC0001DE.pcm"},
        {{0, "", 2, "", "/o"}, 12, "/v/x.pcm", "/o/12.pcm"},
        {{0, "", 1, "", "/o"}, 10, "/v/x.pcm", "/o/10.pcm"},  // the field widens
        {{1, "v", 8, "_", "/o"}, 3, "/v/x.wav", "/o/v00000003_.wav"},
        {{0, "", 3, "", "/o"}, 7, "C:\\v\\x.WAV", "/o/007.WAV"},
    };
    for (const Case& c : cases) EXPECT_EQ(RenameTarget(c.params, c.number, c.source), c.target);
}

// With width 2, the twelve files get 01..12. File index 5 is the only ".wav", so the only file
// numbered 06 is "06.wav".
TEST(RenameAndCopyFiles, TwelveFilesWithTwoDigits) {
    TestFolder src("hq_comp_rename_");
    TestFolder out("hq_comp_rename_");
    std::vector<BatchFile> files;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "v" + std::to_string(i);
        files.push_back({WriteText(src / (name + (i == 5 ? ".wav" : ".pcm")), "content " + name), name});
    }
    RecordingProgress progress;
    BatchReport r = RenameAndCopyFiles(files, {0, "", 2, "", out.Path().string()}, progress);
    EXPECT_TRUE(r.failures.empty()) << r.FailureText();
    EXPECT_EQ(Content(out / "01.pcm"), "content v0");
    EXPECT_EQ(Content(out / "06.wav"), "content v5");
    EXPECT_EQ(Content(out / "12.pcm"), "content v11");
    EXPECT_FALSE(fs::exists(out / "06.pcm"));
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Rename All Files..."}));
    EXPECT_EQ(progress.range, 12);
    EXPECT_EQ(progress.positions.back(), 12);
    // The sources stay.
    EXPECT_EQ(Content(files[0].path), "content v0");
}

// The numbers follow the cells: a file that two cells name is copied under
// both numbers, a missing file keeps its number unused.
TEST(RenameAndCopyFiles, SharedFileUnderEachNumberMissingFileReportedExistingTargetReplaced) {
    TestFolder src("hq_comp_rename_");
    TestFolder out("hq_comp_rename_");
    const std::string a = WriteText(src / "a.pcm", "A");
    const std::string b = WriteText(src / "b.wav", "B");
    WriteText(out / "X003Y.pcm", "old");
    RecordingProgress progress;
    // A first field of 1 gives the progress text "Rename Selected Files...", where 0 gave "Rename
    // All Files...". The missing file still uses up number 2. The "old" X003Y.pcm is overwritten,
    // and exactly four files result.
    BatchReport r = RenameAndCopyFiles({{a, "a"}, {src / "gone.pcm", "gone"}, {a, "a"}, {b, "b"}, {a, "a"}},
                                       {1, "X", 3, "Y", out.Path().string()}, progress);
    EXPECT_EQ(r.failures, (std::vector<std::string>{"Unable to Open <gone>!\n" + src / "gone.pcm" +
                                                    "\nThe file does not exist."}));
    EXPECT_EQ(Content(out / "X001Y.pcm"), "A");
    EXPECT_FALSE(fs::exists(out / "X002Y.pcm"));
    EXPECT_EQ(Content(out / "X003Y.pcm"), "A");
    EXPECT_EQ(Content(out / "X004Y.wav"), "B");
    EXPECT_EQ(Content(out / "X005Y.pcm"), "A");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 4);
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Rename Selected Files..."}));
    EXPECT_EQ(progress.range, 5);
    EXPECT_EQ(progress.positions.back(), 5);
    EXPECT_EQ(Content(a), "A");
}

TEST(RenameAndCopyFiles, NeverReplacesAnotherFileBeingCopied) {
    TestFolder src("hq_comp_rename_");
    const std::string x = WriteText(src / "x.pcm", "X");
    const std::string one = WriteText(src / "1.pcm", "ONE");
    const std::string two = WriteText(src / "2.pcm", "TWO");
    NullProgress progress;
    // Into the sources' own folder: x would become 1.pcm, 1.pcm 2.pcm and
    // 2.pcm stays itself.
    BatchReport r = RenameAndCopyFiles({{x, "x"}, {one, "1"}, {two, "2"}}, {0, "", 1, "", src.Path().string()}, progress);
    const std::string why = "\nThe copy would replace another of the files being copied.";
    EXPECT_EQ(r.failures, (std::vector<std::string>{"Unable to Write <x>!\n" + one + why,
                                                    "Unable to Write <1>!\n" + two + why}));
    EXPECT_EQ(Content(one), "ONE");
    EXPECT_EQ(Content(two), "TWO");
    EXPECT_EQ(Content(src / "3.pcm"), "TWO");
}

TEST(RenameAndCopyFiles, NothingChosenCopiesNothing) {
    TestFolder out("hq_comp_rename_");
    RecordingProgress progress;
    BatchReport r = RenameAndCopyFiles({}, {1, "", 4, "", out.Path().string()}, progress);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(progress.range, 0);
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

TEST(RenameAndCopyFiles, UnwritableDestinationReportsEveryFile) {
    TestFolder src("hq_comp_rename_");
    TestFolder out("hq_comp_rename_");
    const std::string a = WriteText(src / "a.pcm", "A");
    const std::string ro = WriteText(out / "0001.pcm", "keep");
    // Owner-read only makes the existing target unwritable; the report names that target path and
    // its content must survive.
    fs::permissions(ro, fs::perms::owner_read);
    NullProgress progress;
    BatchReport r = RenameAndCopyFiles({{a, "a"}}, {0, "", 4, "", out.Path().string()}, progress);
    EXPECT_EQ(r.failures, (std::vector<std::string>{"Unable to Write <a>!\n" + ro + "\nThe file is not writable."}));
    EXPECT_EQ(Content(ro), "keep");
    // The message carries the full would-be target path inside the missing folder.
    r = RenameAndCopyFiles({{a, "a"}}, {0, "", 4, "", (out / "no/such/folder")}, progress);
    EXPECT_EQ(r.failures, (std::vector<std::string>{"Unable to Write <a>!\n" + out / "no/such/folder/0001.pcm" +
                                                    "\nThe folder does not exist."}));
}

TEST(RenameAndCopyFiles, AFullDiskGivesTheSystemsReasonAndLeavesNoCopy) {
    TestFolder src("hq_comp_rename_");
    TestFolder out("hq_comp_rename_");
    const std::string a = WriteText(src / "a.pcm", "A");
    // Every write fails with ENOSPC. The hook is cleared right after the call so later tests write
    // normally. The empty folder afterwards shows that neither a partial copy nor a temporary file
    // is left.
    hq::SetWriteFaultHook([](const fs::path&, std::uint64_t, std::size_t) { return ENOSPC; });
    NullProgress progress;
    const BatchReport r = RenameAndCopyFiles({{a, "a"}}, {0, "", 4, "", out.Path().string()}, progress);
    hq::SetWriteFaultHook(nullptr);
    EXPECT_EQ(r.failures,
              (std::vector<std::string>{"Unable to Write <a>!\n" + out / "0001.pcm" + "\nThe disk is full."}));
    EXPECT_TRUE(fs::is_empty(out.Path()));
}

}  // namespace
}  // namespace hq::comp
