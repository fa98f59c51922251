// "Profile.DAT" and the window position text of the settings file.
#include <gtest/gtest.h>

#include "RomBench.h"
#include "hq/Allocations.h"
#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/ProfileFile.h"
#include "hq/RomWriterSettings.h"

namespace {

using hq::test::TestFolder;

TEST(ProfileFile, MissingOrShortFileIsWrittenWithTheDefaults) {
    // "" writes no file at all, while "short" writes a five-byte file. Both must be treated as
    // missing and rewritten with the defaults.
    for (const char* existing : {"", "short"}) {
        SCOPED_TRACE(existing);
        TestFolder folder;
        if (*existing) folder.WriteText("Profile.DAT", existing);
        hq::ProfileRecord record;
        record.values.fill(-7);
        EXPECT_FALSE(hq::CProfileFile::Read(folder.Path(), record));
        // Read returns false and replaces every prefilled -7, so each of the seven defaults was
        // actually stored.
        EXPECT_EQ(record.values, (std::array<std::int32_t, 7>{0, 1024, 34, 34, 8000, 32, 0}));

        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(hq::ReadWholeFile(folder / "Profile.DAT", bytes));
        // The rewritten file is 256 bytes: the seven values as little-endian 32-bit ints at
        // offsets 0, 4, …, 24, then zeros. Offsets 0 and 24 hold the two zero defaults.
        std::vector<std::uint8_t> expected(256, 0);
        expected[4] = 0x00;  // 1024
        expected[5] = 0x04;
        expected[8] = 34;
        expected[12] = 34;
        expected[16] = 0x40;  // 8000 = 0x1F40
        expected[17] = 0x1F;
        expected[20] = 32;
        EXPECT_EQ(bytes, expected);
    }
}

TEST(ProfileFile, ExistingFileIsReadFieldByField) {
    TestFolder folder;
    std::vector<std::uint8_t> bytes(300, 0);
    // Field 3 is -2 to show that a negative value comes back unchanged. The file is 300 bytes,
    // more than the 256 that are written, and it still reads.
    for (int i = 0; i < 7; ++i) hq::PutI32(bytes.data() + 4 * i, i == 3 ? -2 : 100 + i);
    folder.WriteBytes("Profile.DAT", bytes);
    hq::ProfileRecord record;
    EXPECT_TRUE(hq::CProfileFile::Read(folder.Path(), record));
    EXPECT_EQ(record.values, (std::array<std::int32_t, 7>{100, 101, 102, -2, 104, 105, 106}));
}

// Memory that runs out while the file is read (the reader's 64 KiB buffer)
// is no missing or short file: the record takes the defaults, the file
// stays as it is.
TEST(ProfileFile, OutOfMemoryWhileTheFileIsReadLeavesIt) {
    TestFolder folder;
    std::vector<std::uint8_t> bytes(256, 0);
    for (int i = 0; i < 7; ++i) hq::PutI32(bytes.data() + 4 * i, 100 + i);
    folder.WriteBytes("Profile.DAT", bytes);
    hq::ProfileRecord record;
    {
        // Inside this scope, every allocation of at least 64 KiB fails.
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_FALSE(hq::CProfileFile::Read(folder.Path(), record));
        EXPECT_GT(failing.Failed(), 0u);
    }
    // The record still gets the defaults, but the false result here does not lead to a rewrite.
    EXPECT_EQ(record.values, (std::array<std::int32_t, 7>{0, 1024, 34, 34, 8000, 32, 0}));
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(hq::ReadWholeFile(folder / "Profile.DAT", after));
    // The file is unchanged byte for byte, unlike a missing or short file.
    EXPECT_EQ(after, bytes);
}

TEST(RomWriterSettings, WindowPositionText) {
    struct Case {
        const char* text;
        int x;
        int y;
    } cases[] = {{"0100 0200", 100, 200}, {"0010 0010", 10, 10}, {"-050 0007", -50, 7}, {"12", 12, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hq::ParseWindowPos(c.text), std::make_pair(c.x, c.y));
    }
    EXPECT_EQ(hq::FormatWindowPos(100, 200), "0100 0200");
    EXPECT_EQ(hq::FormatWindowPos(7, 12345), "0007 12345");
    EXPECT_EQ(hq::ParseWindowPos(hq::FormatWindowPos(640, 480)), std::make_pair(640, 480));
}

TEST(RomWriterSettings, EmulatedUnitUsesItsOwnDataFolder) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    // Only the emulated unit's Kind() is "emulated", so its data folder is the subfolder of its
    // own.
    EXPECT_EQ(hq::RomWriterDataFolder(*unit).filename(), "Hq7RomwEmulated");
}

}  // namespace
