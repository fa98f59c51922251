/*
 * Tests CUndo, a stack of undo snapshots whose data blocks are kept in memory within a byte budget
 * or else written to numbered spill files in a folder. Every test builds a snapshot by filling the
 * store's `pending` entry between BeginEntry and SaveEntry. CanUndo or GetTopEntry load the top
 * snapshot back into `pending`, and RestoreEntry then copies its blocks into whatever buffers
 * `pending.block` points at. The fixture gives each store a temporary folder and records every
 * label the store reports. The tests check file naming and number reuse, memory accounting,
 * eviction when the stack is full, failure paths and cleanup on destruction.
 */
#include "hq/Undo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "hq/Allocations.h"
#include "hq/TestFolder.h"

namespace fs = std::filesystem;
using namespace hq;

namespace {

// Member order matters: `testFolder` is declared before `root`, so `root` refers to a constructed
// folder, and `folder` is built from `root`.
class UndoTest : public ::testing::Test {
protected:

    // A store whose label changes are recorded.
    void Attach(CUndo& undo) {
        // Only the first three characters of the prefix are kept, so spill files are named "H7w"
        // plus a five-digit number plus ".UDF".
        ASSERT_TRUE(undo.SetDirectory(folder, "H7wxyz"));
        // Every label the store announces is appended here, so tests can check the latest with
        // labels.back() and can count notifications.
        undo.SetLabelCallback([this](const std::string& text) { labels.push_back(text); });
    }
    static std::string FileText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Saves one snapshot with the given blocks (text blocks for easy checks).
    static int Save(CUndo& undo, int kind, const std::string& label, std::vector<std::string>& blocks) {
        undo.BeginEntry();
        undo.pending.kind = kind;
        undo.pending.label = label;
        // Only as many blocks as given are set, at most five (the size of the pending arrays); the
        // rest keep whatever BeginEntry left.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // An empty string becomes a null block, which the store skips. For {"left", "",
            // "right"} the spill file holds "leftright" and the stored sizes are {4, 0, 5, ...}.
            undo.pending.block[i] = blocks[i].empty() ? nullptr : blocks[i].data();
            undo.pending.size[i] = static_cast<std::uint32_t>(blocks[i].size());
        }
        return undo.SaveEntry();
    }
    std::size_t Files() const {
        // After the store's destructor the folder is gone, and that counts as zero files.
        if (!fs::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    hq::test::TestFolder testFolder{"hq_undo_"};
    const fs::path& root = testFolder.Path();
    fs::path folder = root / "Undo";
    std::vector<std::string> labels;
};

}  // namespace

TEST_F(UndoTest, SpillsToNumberedFilesAndRestores) {
    CUndo undo;
    Attach(undo);
    EXPECT_EQ(undo.Prefix(), "H7w");
    std::vector<std::string> a{"left", "", "right"}, b{"xyz"};
    ASSERT_EQ(Save(undo, 3, "Undo [Cut]\tCtrl+Z", a), 1);
    ASSERT_EQ(Save(undo, 4, "Undo [Paste]\tCtrl+Z", b), 1);
    // With the default budget both snapshots go to files, and the numbers follow save order
    // starting at 00000.
    EXPECT_EQ(FileText(folder / "H7w00000.UDF"), "leftright");
    EXPECT_EQ(FileText(folder / "H7w00001.UDF"), "xyz");
    EXPECT_EQ(undo.NextFileNumber(), 2);
    EXPECT_EQ(undo.MemoryUsed(), 0u);
    EXPECT_EQ(labels, (std::vector<std::string>{"Undo [Cut]\tCtrl+Z", "Undo [Paste]\tCtrl+Z"}));

    ASSERT_EQ(undo.CanUndo(), 1);
    EXPECT_EQ(undo.pending.kind, 4);
    // The first two parameters are still the -1 that BeginEntry sets, because Save never touches
    // params.
    EXPECT_EQ(undo.pending.params, (std::array<std::int32_t, 5>{-1, -1, 0, 1, 0}));
    EXPECT_EQ(undo.pending.file, "H7w00001");

    // Popping the newest frees its number for the next save.
    undo.PopEntry(1);
    EXPECT_FALSE(fs::exists(folder / "H7w00001.UDF"));
    // Numbering follows the stack: with one snapshot left, the next save takes number 1 again.
    EXPECT_EQ(undo.NextFileNumber(), 1);
    EXPECT_EQ(labels.back(), "Undo [Cut]\tCtrl+Z");
    std::vector<std::string> c{"again"};
    ASSERT_EQ(Save(undo, 5, "Undo [Fade In]\tCtrl+Z", c), 1);
    EXPECT_EQ(FileText(folder / "H7w00001.UDF"), "again");
    undo.PopEntry(1);

    // Restore the first snapshot with block 0 skipped: block 2 still gets its bytes.
    char right[5] = {};
    // GetTopEntry refreshes `pending` from the top snapshot, so only the block pointer set
    // afterwards receives data.
    undo.GetTopEntry();
    undo.pending.block[2] = right;
    ASSERT_EQ(undo.RestoreEntry(), 1);
    EXPECT_EQ(std::string(right, 5), "right");
    // RestoreEntry writes back each block's stored size, including the sizes of blocks it did not
    // copy.
    EXPECT_EQ(undo.pending.size, (std::array<std::uint32_t, 5>{4, 0, 5, 0, 0}));
    EXPECT_EQ(undo.Count(), 1);  // restoring keeps the snapshot

    undo.RemoveAll();
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(undo.NextFileNumber(), 0);
    EXPECT_EQ(Files(), 0u);
    // With the stack empty, the label falls back to the configuration's empty label.
    EXPECT_EQ(labels.back(), "Undo\tCtrl+Z");
    ASSERT_EQ(Save(undo, 1, "x", c), 1);
    EXPECT_TRUE(fs::exists(folder / "H7w00000.UDF"));  // numbering starts again
}

TEST_F(UndoTest, MemoryBudgetDecidesWhereDataLies) {
    CUndo undo;
    Attach(undo);
    undo.SetMemoryLimit(10);
    std::vector<std::string> six{"abc", "def"}, five{"12345"}, four{"", "wxyz"};
    ASSERT_EQ(Save(undo, 1, "one", six), 1);   // 6 <= 10: memory
    ASSERT_EQ(Save(undo, 2, "two", five), 1);  // 6 + 5 > 10: file
    EXPECT_EQ(undo.MemoryUsed(), 6u);
    EXPECT_EQ(Files(), 1u);
    ASSERT_EQ(Save(undo, 3, "three", four), 1);  // 6 + 4 = 10: memory
    EXPECT_EQ(undo.MemoryUsed(), 10u);
    EXPECT_EQ(Files(), 1u);

    char buf[4] = {};
    // The block pointers left over from the last Save still point into the caller's strings;
    // clearing them means RestoreEntry of the top snapshot fills `buf` only.
    undo.pending.block = {};
    undo.pending.block[1] = buf;
    ASSERT_EQ(undo.RestoreEntry(), 1);
    EXPECT_EQ(std::string(buf, 4), "wxyz");
    // Popping "three" frees its 4 bytes, so the total drops from 10 to 6. The next pop removes the
    // spilled "two" and leaves the in-memory "one" on top.
    undo.PopEntry(1);
    EXPECT_EQ(undo.MemoryUsed(), 6u);
    undo.PopEntry(1);
    undo.pending.block = {};
    char def[3] = {};
    undo.pending.block[1] = def;  // block 0 skipped in memory too
    ASSERT_EQ(undo.RestoreEntry(), 1);
    EXPECT_EQ(std::string(def, 3), "def");
    undo.PopEntry(1);
    EXPECT_EQ(undo.MemoryUsed(), 0u);
    EXPECT_EQ(labels.back(), "Undo\tCtrl+Z");
}

TEST_F(UndoTest, FullStackDropsTheOldestAndItsFile) {
    struct Case {
        UndoConfig config;
        int max;
    };
    // Editor holds 30 snapshots and RomFile holds 5. Saving max + 1 forces exactly one eviction.
    for (const Case& k : {Case{UndoConfig::Editor(), 30}, Case{UndoConfig::RomFile(), 5}}) {
        labels.clear();
        {
            CUndo undo(k.config);
            Attach(undo);
            std::vector<std::string> data{"d"};
            for (int i = 0; i <= k.max; ++i) ASSERT_EQ(Save(undo, i, "L" + std::to_string(i), data), 1);
            EXPECT_EQ(undo.Count(), k.max);
            // The evicted oldest snapshot takes its spill file with it.
            EXPECT_FALSE(fs::exists(undo.SpillPath("H7w00000")));
            EXPECT_TRUE(fs::exists(undo.SpillPath("H7w00001")));
            EXPECT_EQ(Files(), static_cast<std::size_t>(k.max));
            EXPECT_EQ(labels.back(), "L" + std::to_string(k.max));
            // The oldest left is the second one saved.
            for (int i = 0; i < k.max - 1; ++i) undo.PopEntry(1);
            ASSERT_EQ(undo.CanUndo(), 1);
            EXPECT_EQ(undo.pending.kind, 1);
            undo.PopEntry(1);
            EXPECT_EQ(labels.back(), k.config.emptyLabel);
        }
        EXPECT_FALSE(fs::exists(folder));  // the destructor removes the folder
    }
}

TEST_F(UndoTest, RomFileConfigurationLabelAndParameters) {
    CUndo undo(UndoConfig::RomFile());
    Attach(undo);
    undo.BeginEntry();
    EXPECT_EQ(undo.pending.kind, -1);
    EXPECT_EQ(undo.pending.params[0], -1);
    EXPECT_EQ(undo.pending.params[1], -1);
    undo.pending.params = {7, 8, 9, 10, 11};
    undo.pending.label = std::string(60, 'x');
    // With no blocks, no spill file is written and the stored file name is empty.
    ASSERT_EQ(undo.SaveEntry(), 1);  // a snapshot without blocks
    ASSERT_EQ(undo.CanUndo(), 1);
    EXPECT_EQ(undo.pending.label, std::string(51, 'x'));
    // RomFile keeps only the first two parameters; the other three come back as 0.
    EXPECT_EQ(undo.pending.params, (std::array<std::int32_t, 5>{7, 8, 0, 0, 0}));
    EXPECT_EQ(undo.pending.file, "");
    EXPECT_EQ(undo.RestoreEntry(), 1);  // nothing to copy
    EXPECT_EQ(Files(), 0u);
    undo.PopEntry(0);
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(labels.back(), "&Undo\tCtrl+Z");

    CUndo editor;
    editor.BeginEntry();
    editor.pending.label = std::string(40, 'y');
    ASSERT_EQ(editor.SaveEntry(), 1);
    // The editor configuration cuts labels to 31 characters, where RomFile keeps 51.
    EXPECT_EQ(editor.CurrentLabel(), std::string(31, 'y'));
}

TEST_F(UndoTest, FailuresKeepTheEarlierSnapshotsAndLabel) {
    CUndo undo(UndoConfig::RomFile());
    Attach(undo);
    std::vector<std::string> data{"keep"};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Save(undo, i, "L" + std::to_string(i), data), 1);
    const std::size_t labelCount = labels.size();

    // The spill folder vanishes: the save fails, nothing else changes.
    fs::path moved = root / "moved";
    // Moving the folder away makes creating the next spill file fail.
    fs::rename(folder, moved);
    // The stack is full (5 entries), yet nothing is evicted, because the save failed before any
    // change.
    ASSERT_EQ(Save(undo, 9, "lost", data), 0);
    EXPECT_EQ(undo.Count(), 5);
    EXPECT_EQ(labels.size(), labelCount);
    EXPECT_EQ(undo.NextFileNumber(), 5);
    EXPECT_TRUE(fs::exists(moved / "H7w00000.UDF"));  // the oldest was not dropped
    ASSERT_EQ(undo.CanUndo(), 1);
    EXPECT_EQ(undo.pending.kind, 4);
    char buf[4] = {};
    undo.pending.block[0] = buf;
    EXPECT_EQ(undo.RestoreEntry(), 0);  // its file cannot be opened
    fs::rename(moved, folder);

    // A short spill file cannot be restored either.
    std::ofstream(undo.SpillPath("H7w00004"), std::ios::trunc) << "ke";
    undo.GetTopEntry();
    undo.pending.block[0] = buf;
    EXPECT_EQ(undo.RestoreEntry(), 0);
    // Popping the damaged snapshot leaves kind 3 on top, whose file is intact.
    undo.PopEntry(1);
    undo.GetTopEntry();
    undo.pending.block[0] = buf;
    ASSERT_EQ(undo.RestoreEntry(), 1);
    EXPECT_EQ(std::string(buf, 4), "keep");
    EXPECT_EQ(undo.pending.kind, 3);
}

TEST_F(UndoTest, EmptyAndDisabledStoresDoNothing) {
    CUndo undo;
    Attach(undo);
    // Popping an empty store changes nothing and announces no label.
    undo.PopEntry(1);
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(undo.NextFileNumber(), 0);
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(undo.CanUndo(), 0);
    EXPECT_EQ(undo.RestoreEntry(), 0);

    undo.Enable(false);
    std::vector<std::string> data{"abc"};
    // A disabled store reports success but keeps nothing.
    EXPECT_EQ(Save(undo, 1, "x", data), 1);
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(Files(), 0u);
    undo.Enable(true);
    ASSERT_EQ(Save(undo, 1, "x", data), 1);
    undo.Enable(false);
    EXPECT_EQ(undo.CanUndo(), 0);
    // While disabled, PopEntry and RemoveAll are ignored, so the snapshot saved earlier survives
    // re-enabling.
    undo.PopEntry(1);
    undo.RemoveAll();
    undo.Enable(true);
    EXPECT_EQ(undo.Count(), 1);
}

// A store never given a folder keeps its snapshots in memory beyond the
// budget, instead of writing spill files into the current folder.
TEST_F(UndoTest, StoreWithoutFolderKeepsEverythingInMemory) {
    const fs::path before = fs::current_path();
    // The current folder is switched to the empty root, so any file written to the current folder
    // would show up in `entries`.
    fs::current_path(root);
    CUndo undo;
    undo.SetMemoryLimit(0);
    std::vector<std::string> a{"left", "", "right"}, b{"xyz"};
    ASSERT_EQ(Save(undo, 3, "Undo [Cut]", a), 1);
    ASSERT_EQ(Save(undo, 4, "Undo [Paste]", b), 1);
    const auto entries = std::distance(fs::directory_iterator(root), fs::directory_iterator());
    fs::current_path(before);
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(undo.Count(), 2);
    // 12 = 4 + 0 + 5 + 3 bytes, all held in memory despite a budget of 0.
    EXPECT_EQ(undo.MemoryUsed(), 12u);
    std::string got(3, '?');
    undo.pending.block[0] = got.data();
    ASSERT_EQ(undo.RestoreEntry(), 1);
    EXPECT_EQ(got, "xyz");
    EXPECT_TRUE(undo.pending.file.empty());
}

// Memory that runs out as the store goes leaves the spill file it was for in
// the folder; the other files go all the same, and nothing leaves the
// destructor.
TEST_F(UndoTest, SpillFileThatMemoryRunsOutForAsTheStoreGoesStays) {
    auto undo = std::make_unique<CUndo>();
    Attach(*undo);
    std::vector<std::string> a{"left"}, b{"right"};
    ASSERT_EQ(Save(*undo, 3, "Undo [Cut]\tCtrl+Z", a), 1);
    ASSERT_EQ(Save(*undo, 4, "Undo [Paste]\tCtrl+Z", b), 1);
    ASSERT_EQ(Files(), 2u);
    {
        // Only the first allocation made while `failing` lives fails; the block scope ends the
        // injection.
        const auto failing = hq::test::FailingAllocations::Nth(1);
        undo.reset();
        EXPECT_EQ(failing.Failed(), 1u);
    }
    EXPECT_TRUE(fs::exists(folder / "H7w00000.UDF"));
    // The failed allocation costs H7w00000 its removal, yet H7w00001 is still deleted and the
    // destructor does not throw.
    EXPECT_FALSE(fs::exists(folder / "H7w00001.UDF"));
}

TEST_F(UndoTest, UndoFolderIsPrivateToTheProcess) {
    // HQ_USER_DIR is saved and put back around UndoFolder so that the override does not reach
    // other tests.
    const char* old = std::getenv("HQ_USER_DIR");
    std::string saved = old ? old : "";
    ::setenv("HQ_USER_DIR", root.c_str(), 1);
    fs::path a = UndoFolder("Hq7Wedt", "Undo");
    if (old) ::setenv("HQ_USER_DIR", saved.c_str(), 1);
    else ::unsetenv("HQ_USER_DIR");
    EXPECT_EQ(a.filename(), "Undo");
    // The parent folder's name carries the process id, which keeps concurrent processes apart.
    EXPECT_NE(a.parent_path().filename().string().find(std::to_string(::getpid())), std::string::npos);
    {
        CUndo undo;
        ASSERT_TRUE(undo.SetDirectory(a, "H7w"));
        EXPECT_TRUE(fs::is_directory(a));
    }
    // The destructor removes the folder it was given.
    EXPECT_FALSE(fs::exists(a));
}

// Memory that runs out while a snapshot is read back from its spill file
// (the reader's 64 KiB buffer) throws std::bad_alloc, rather than passing
// for a spill file that cannot be read; the snapshot stays and reads whole
// once memory is back.
TEST_F(UndoTest, OutOfMemoryWhileASpillFileIsReadIsPassedOn) {
    CUndo undo;
    Attach(undo);
    std::vector<std::string> a{"left", "right"};
    ASSERT_EQ(Save(undo, 3, "Undo [Cut]\tCtrl+Z", a), 1);
    ASSERT_EQ(undo.MemoryUsed(), 0u);  // the snapshot is in its spill file
    char left[4] = {};
    {
        undo.GetTopEntry();
        undo.pending.block[0] = left;
        // Every allocation of 64 KiB or more fails while `failing` lives, which hits the reader's
        // buffer.
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_THROW(undo.RestoreEntry(), std::bad_alloc);
        EXPECT_GT(failing.Failed(), 0u);
    }
    // The throw leaves the snapshot on the stack, so the same restore succeeds once allocations
    // work again.
    EXPECT_EQ(undo.Count(), 1);
    undo.GetTopEntry();
    undo.pending.block[0] = left;
    ASSERT_EQ(undo.RestoreEntry(), 1);
    EXPECT_EQ(std::string(left, 4), "left");
}
