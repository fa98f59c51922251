/*
 * Exercises the melody readers against files built byte by byte. ReadMelodyInfo takes a 5-byte
 * header (kind byte, then a little-endian 32-bit word) and counts the rest as data. ReadMelodyData
 * returns that data up to a limit, and ReadRawData returns what follows an 8-byte header. Failures
 * add stop-icon messages to the prompt and leave the output vector unchanged.
 */
#include "hq/romf/MelodyFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"

namespace hq {
namespace {

namespace fs = std::filesystem;

class MelodyFilesTest : public ::testing::Test {
protected:
    // Writes the bytes exactly as given, with no header added, and returns the full path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path p = folder_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    test::TestFolder testFolder_{"hq_melody_"};
    const fs::path& folder_ = testFolder_.Path();
    RecordingPrompt prompt_;
};

TEST_F(MelodyFilesTest, FiveByteHeaderInfoAndData) {
    // Kind 7, then 0x78 0x56 0x34 0x12 read little-endian as 0x12345678, then three data bytes.
    const std::string path = Write("tune.mld", {7, 0x78, 0x56, 0x34, 0x12, 0xA1, 0xA2, 0xA3});
    MelodyInfo info;
    ASSERT_TRUE(ReadMelodyInfo(path, info, prompt_));
    // 8 bytes in the file minus the 5-byte header leaves 3.
    EXPECT_EQ(info.dataSize, 3);
    EXPECT_EQ(info.kind, 7);
    EXPECT_EQ(info.word, 0x12345678u);

    std::vector<uint8_t> data;
    // A limit of 2 truncates the data; a limit of 100 returns just the 3 bytes that exist.
    ASSERT_TRUE(ReadMelodyData(path, data, 2, prompt_));
    EXPECT_EQ(data, (std::vector<uint8_t>{0xA1, 0xA2}));
    ASSERT_TRUE(ReadMelodyData(path, data, 100, prompt_));
    EXPECT_EQ(data, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(MelodyFilesTest, RawDataSkipsEightByteHeader) {
    const std::string path = Write("tune.MEL", {0x40, 0x1F, 0, 0, 9, 9, 9, 9, 1, 2, 3});
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadRawData(path, data, 10, prompt_));
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    // A file of header alone reads as success with empty data.
    const std::string headerOnly = Write("empty.MEL", {0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(ReadRawData(headerOnly, data, 10, prompt_));
    EXPECT_TRUE(data.empty());
}

TEST_F(MelodyFilesTest, MissingAndShortFilesAreRefused) {
    // Pre-filled with {5}, so any write on a failed read would show.
    std::vector<uint8_t> data{5};
    MelodyInfo info;
    EXPECT_FALSE(ReadMelodyInfo((folder_ / "none.mld").string(), info, prompt_));
    EXPECT_FALSE(ReadRawData((folder_ / "none.MEL").string(), data, 10, prompt_));
    // Four bytes, shorter than either header.
    const std::string tiny = Write("tiny.MEL", {1, 2, 3, 4});
    EXPECT_FALSE(ReadMelodyInfo(tiny, info, prompt_));
    EXPECT_FALSE(ReadMelodyData(tiny, data, 10, prompt_));
    EXPECT_FALSE(ReadRawData(tiny, data, 10, prompt_));
    // Each message names the file, and why where the file system tells.
    const std::string none = "\nThe file does not exist.";
    // A missing file gives an open error with the system's reason; a short file gives a read error
    // with the name alone.
    EXPECT_EQ(prompt_.Texts(),
              (std::vector<std::string>{"File open error.\n" + (folder_ / "none.mld").string() + none,
                                        "File open error.\n" + (folder_ / "none.MEL").string() + none,
                                        "File read error.\n" + tiny, "File read error.\n" + tiny,
                                        "File read error.\n" + tiny}));
    for (const auto& m : prompt_.messages) EXPECT_EQ(m.icon, MsgIcon::Stop);
    EXPECT_EQ(data, std::vector<uint8_t>{5});  // untouched on failure
}

}  // namespace
}  // namespace hq
