#include "hq/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "hq/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    static std::string Read(const fs::path& p) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(hq::ReadWholeFile(p, bytes));
        return std::string(bytes.begin(), bytes.end());
    }
    hq::test::TestFolder folder{"hq_atomic_"};
    const fs::path& dir = folder.Path();
};

TEST_F(AtomicFileTest, ReplacesTargetOnlyOnCommit) {
    fs::path target = dir / "voice.pcm";
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("old")));
    {
        hq::AtomicFile f(target);
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write(std::string_view("new content")));
        EXPECT_EQ(Read(target), "old");  // not yet replaced
    }  // abandoned without commit
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("new content")));
    EXPECT_EQ(Read(target), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FailsInMissingFolderAndReadRefusesOversizedFile) {
    EXPECT_FALSE(hq::WriteFileAtomic(dir / "missing" / "x.bin", std::string_view("x")));
    ASSERT_TRUE(hq::WriteFileAtomic(dir / "big.bin", std::string_view("0123456789")));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(hq::ReadWholeFile(dir / "big.bin", bytes, 9));
    EXPECT_TRUE(hq::ReadWholeFile(dir / "big.bin", bytes, 10));
    EXPECT_FALSE(hq::ReadWholeFile(dir / "none.bin", bytes));
}

}  // namespace
