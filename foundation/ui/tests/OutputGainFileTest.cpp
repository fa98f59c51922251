// "HqEnv.cfg": 64 bytes, the gain as int32 little-endian, checked on reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "hq/TestFolder.h"
#include "hq/ui/OutputGainFile.h"

namespace {

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds a file image of size zero bytes with dB little-endian in the first four, so -6 becomes FA
// FF FF FF. The size bound keeps an image shorter than four bytes from being overrun.
std::vector<std::uint8_t> GainFile(std::int32_t dB, std::size_t size = 64) {
    std::vector<std::uint8_t> bytes(size, 0);
    const auto u = static_cast<std::uint32_t>(dB);
    for (int i = 0; i < 4 && i < static_cast<int>(size); ++i) bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
    return bytes;
}

TEST(OutputGainFile, ReadingChecksSizeEvennessAndRange) {
    hq::test::TestFolder folder;
    const auto path = folder.Path() / "HqEnv.cfg";
    // Per the cases, odd gains round up to the next even one (-7 to -6, -63 to -62). Gains of -64,
    // zero or above read as 0. A 63-byte file reads as 0, while a 100-byte file is still read.
    struct Case {
        std::int32_t stored;
        std::size_t size;
        int expected;
    } cases[] = {
        {-6, 64, -6}, {-7, 64, -6}, {-62, 64, -62}, {-63, 64, -62}, {-64, 64, 0}, {2, 64, 0},
        {1, 64, 0},   {0, 64, 0},   {-10, 63, 0},   {-10, 100, -10},
    };
    for (const Case& c : cases) {
        WriteBytes(path, GainFile(c.stored, c.size));
        EXPECT_EQ(hq::ui::ReadOutputGainFile(path), c.expected) << c.stored << " in " << c.size << " bytes";
    }
    // A file that is not there also reads as 0.
    EXPECT_EQ(hq::ui::ReadOutputGainFile(folder.Path() / "missing.cfg"), 0);
}

TEST(OutputGainFile, WritesSixtyFourBytes) {
    hq::test::TestFolder folder;
    const auto path = folder.Path() / "HqEnv.cfg";
    // The 0xFF filler makes any old byte left past the first 64, or in the zero padding, fail the
    // byte comparison below.
    WriteBytes(path, std::vector<std::uint8_t>(200, 0xFF));  // a longer old file is replaced
    ASSERT_TRUE(hq::ui::WriteOutputGainFile(path, -20));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, GainFile(-20));
    EXPECT_EQ(hq::ui::ReadOutputGainFile(path), -20);
    // Writing into a folder that does not exist returns false.
    EXPECT_FALSE(hq::ui::WriteOutputGainFile(folder.Path() / "no" / "such" / "HqEnv.cfg", -2));
}

}  // namespace
