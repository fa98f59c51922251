#include "hq/FileSet.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "hq/TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::vector<std::uint8_t> bytes;
    if (!hq::ReadWholeFile(p, bytes)) return "<none>";
    return std::string(bytes.begin(), bytes.end());
}

void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The id of a process that has ended.
int DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::size_t Entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FileSet, ATargetThatCannotBeReplacedLeavesEveryTargetAsItWas) {
    hq::test::TestFolder dir("hq_fileset_");
    Put(dir.Path() / "a", "old a");
    fs::create_directories(dir.Path() / "b");
    {
        hq::FileSet set(dir.Path() / "x.SET");
        for (const char* name : {"a", "b"}) {
            hq::AtomicFile* file = set.Add(dir.Path() / name);
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->Write(std::string("new ") + name));
        }
        EXPECT_FALSE(set.Commit());
        EXPECT_EQ(set.FailedIndex(), 1u);
        EXPECT_EQ(Read(dir.Path() / "a"), "old a");
    }
    EXPECT_EQ(Entries(dir.Path()), 2u);  // no temporary file left, no journal
}

TEST(FileSet, RecoverFinishesAKilledRunsRenamesAndMovesNoOtherFile) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string pid = std::to_string(DeadPid());
    Put(d / "a", "old a");
    Put(d / "b", "old b");
    Put(d / ("b.tmp" + pid + "_2"), "new b");  // "a" was renamed before the kill
    Put(d / "a", "new a");
    Put(d / "victim", "keep me");
    std::string journal = "HQ7 FILE SET 1\n";
    for (auto [temp, target] : {std::pair{"a.tmp" + pid + "_1", "a"}, std::pair{"b.tmp" + pid + "_2", "b"},
                                std::pair{std::string("victim"), "c"}})
        journal += (d / temp).string() + '\0' + (d / target).string() + '\0';
    Put(d / ("x.SET.tmp" + pid + "_9"), journal + "END\n");

    hq::FileSet::Recover(d / "x.SET");
    EXPECT_EQ(Read(d / "a"), "new a");
    EXPECT_EQ(Read(d / "b"), "new b");
    EXPECT_EQ(Read(d / "victim"), "keep me");
    EXPECT_FALSE(fs::exists(d / "c"));
    EXPECT_EQ(Entries(d), 3u);  // a, b, victim: the journal is gone
}

TEST(FileSet, AJournalWithoutItsEndMeansTheRenamesNeverBegan) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string pid = std::to_string(DeadPid());
    Put(d / "a", "old a");
    Put(d / ("a.tmp" + pid + "_1"), "new a");
    Put(d / ("x.SET.tmp" + pid + "_9"),
        "HQ7 FILE SET 1\n" + (d / ("a.tmp" + pid + "_1")).string() + '\0' + (d / "a").string() + '\0');

    hq::FileSet::Recover(d / "x.SET");
    EXPECT_EQ(Read(d / "a"), "old a");
    EXPECT_EQ(Entries(d), 1u);
}

}  // namespace
