/*
 * Checks what the WAV writers put on disk by comparing every byte with a hand-built expected file.
 * WriteWaveQuiet returns a WaveError. WriteWaveEx returns 1 or 0 and reports through a
 * RecordingPrompt, whose messages the tests read back. WriteWaveEx can also add an "hqhd" header
 * chunk and an "adpm" chunk of coded data. The tests also cover refused writes, which must leave
 * an existing file byte for byte as it was.
 */
#include <gtest/gtest.h>

#include "FileFixture.h"
#include "hq/RecordingPrompt.h"
#include "hq/WaveFile.h"

using namespace hq;
using hqtest::Bytes;
using hqtest::Cat;
using hqtest::CatText;
using hqtest::Zeros;

namespace {
// The fixture supplies the temporary folder `dir` and the Put, Get and FilesInDir helpers used
// below.
class WaveWriteTest : public hqtest::FileFixture {};
}  // namespace

TEST_F(WaveWriteTest, PlainSixteenBitMono) {
    std::int16_t left[] = {1, -1};
    WaveInfo info;
    info.is16Bit = 1;
    info.fs = 8000;
    info.sampleCount = 2;
    info.path = (dir / "m.wav").string();
    info.left = left;
    ASSERT_EQ(WriteWaveQuiet(info), WaveError::None);
    Bytes expected;
    CatText(expected, "RIFF");
    Cat(expected, {0x28, 0, 0, 0});  // 36 + 4
    CatText(expected, "WAVEfmt ");
    // The fmt fields are little-endian: format 1, 1 channel, rate 0x1F40 = 8000, byte rate 0x3E80
    // = 16000 = 8000 × 2 bytes, block align 2, 16 bits.
    Cat(expected, {0x10, 0, 0, 0, 0x01, 0x00, 0x01, 0x00, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 0x02, 0x00, 0x10, 0x00});
    CatText(expected, "data");
    // Two 16-bit samples make 4 data bytes: 1 is stored as 01 00 and -1 as FF FF.
    Cat(expected, {0x04, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF});
    EXPECT_EQ(Get(dir / "m.wav"), expected);

    // WriteWaveEx without "hqhd" and without coded data writes the same file.
    VoiceHeaderBlock none;
    info.path = (dir / "m2.wav").string();
    RecordingPrompt prompt;
    ASSERT_EQ(WriteWaveEx(info, none, {}, prompt, WaveProgram::WaveEditor), 1);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Get(dir / "m2.wav"), expected);
    // Only the two written files exist, so neither call left another file in the folder.
    EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(WaveWriteTest, EightBitStereoWithHeaderAndCodedData) {
    std::int16_t left[] = {0, 0x7FFF, -32768}, right[] = {0x1234, -1, 0x0080};
    WaveInfo info;
    info.is16Bit = 0;
    info.fs = 11025;
    info.sampleCount = 3;
    info.stereo = 1;
    info.path = (dir / "s.wav").string();
    info.left = left;
    info.right = right;
    VoiceHeaderBlock block;
    block.present = 1;
    block.header = VoiceFileHeader::Own(3, 11025, true);
    block.header.attribute = 3;
    const std::uint8_t adpm[] = {0x11, 0x22, 0x33, 0x44};  // only ceil(2 x 3 / 2) = 3 are written
    RecordingPrompt prompt;
    ASSERT_EQ(WriteWaveEx(info, block, adpm, prompt, WaveProgram::Composite), 1);

    Bytes expected;
    CatText(expected, "RIFF");
    Cat(expected, {0xBD, 0, 0, 0});  // 4 + 24 + 136 + 8 + 6 + 8 + 3 = 189
    CatText(expected, "WAVEfmt ");
    // The rate is 0x2B11 = 11025, and the byte rate is 0x5622 = 22050 = 11025 × 2 channels × 1
    // byte.
    Cat(expected, {0x10, 0, 0, 0, 0x01, 0x00, 0x02, 0x00, 0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 0x02, 0x00, 0x08, 0x00});
    CatText(expected, "hqhd");
    Cat(expected, {0x80, 0, 0, 0});
    Cat(expected, {0x03, 0, 0, 0, 0x03, 0x00, 0x6E, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 0x01, 0x19});
    // The "hqhd" chunk is 0x80 = 128 bytes: the 22 bytes listed above, then zeros.
    Zeros(expected, 128 - 22);
    CatText(expected, "data");
    // The 8-bit frames interleave left then right, each sample stored as its high byte plus 0x80.
    // For example, 0x1234 becomes 0x92, -1 becomes 0x7F and -32768 becomes 0x00.
    Cat(expected, {0x06, 0, 0, 0, 0x80, 0x92, 0xFF, 0x7F, 0x00, 0x80});
    CatText(expected, "adpm");
    // The fourth coded byte, 0x44, is not written.
    Cat(expected, {0x03, 0, 0, 0, 0x11, 0x22, 0x33});
    EXPECT_EQ(Get(dir / "s.wav"), expected);
}

TEST_F(WaveWriteTest, RefusedWritesLeaveTheOldFile) {
    auto path = Put("keep.wav", Bytes{7, 7, 7});
    std::int16_t left[] = {1, 2};
    WaveInfo info;
    info.fs = 8000;
    info.sampleCount = 2;
    info.path = path.string();
    info.left = left;
    VoiceHeaderBlock block;
    block.present = 1;
    block.header = VoiceFileHeader::Own(2, 8000, false);
    block.header.attribute = 3;  // needs ceil(2 / 2) = 1 code byte
    RecordingPrompt prompt;
    // The header asks for one code byte but the coded data is empty, so the write is refused.
    EXPECT_EQ(WriteWaveEx(info, block, {}, prompt, WaveProgram::WaveEditor), 0);

    const VoiceHeaderBlock none;
    info.stereo = 1;  // second channel missing
    EXPECT_EQ(WriteWaveEx(info, none, {}, prompt, WaveProgram::Composite), 0);
    info.stereo = 0;
    info.sampleCount = -1;
    EXPECT_EQ(WriteWaveEx(info, none, {}, prompt, WaveProgram::WaveEditor), 0);
    const std::string refused = "File Write Error.\n" + path.string();
    // Each of the three refusals shows the same write-error text and returns 0.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{refused, refused, refused}));
    // The existing file keeps its three bytes, and no temporary file is left beside it.
    EXPECT_EQ(Get(path), (Bytes{7, 7, 7}));
    EXPECT_EQ(FilesInDir(), 1u);

    info.sampleCount = 2;
    info.path = (dir / "none" / "x.wav").string();
    RecordingPrompt open;
    // A missing folder is reported as an open error, not a write error, with the Stop icon.
    EXPECT_EQ(WriteWaveEx(info, none, {}, open, WaveProgram::WaveEditor), 0);
    ASSERT_EQ(open.messages.size(), 1u);
    EXPECT_EQ(open.messages[0].text, "File Open Error.\n" + info.path + "\nThe folder does not exist.");
    EXPECT_EQ(open.messages[0].icon, MsgIcon::Stop);
    EXPECT_EQ(WriteWaveQuiet(info), WaveError::Open);
}
