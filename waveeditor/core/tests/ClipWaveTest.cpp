// Wave data for the clipboard: plain RIFF WAVE bytes, and reading them back
// into one or both channels.
#include <gtest/gtest.h>

#include <cstring>

#include "hq/ByteSource.h"
#include "hq/WaveFile.h"
#include "hq/wedt/ClipWave.h"

namespace {

using hq::wedt::BuildClipWave;
using hq::wedt::ClipPasteResult;
using hq::wedt::ParseClipWave;
using Samples = std::vector<std::int16_t>;

// The samples include both 16-bit extremes, so byte order and sign survive the round trip.
const Samples kL = {1, -2, 300, -32768, 32767, 5};
const Samples kR = {10, 20, 30, 40, 50, 60};

TEST(ClipWave, MonoClipIsAPlainWaveFile) {
    std::vector<std::uint8_t> bytes;
    // A count of 3 puts only the first three samples of kL in the clip.
    ASSERT_TRUE(BuildClipWave(kL.data(), nullptr, 11025, 3, bytes));
    // By hand: RIFF, size 36 + 6, WAVE, "fmt " 16: PCM 1 channel 11025 Hz,
    // 22050 bytes/s, align 2, 16 bits; "data" 6 bytes.
    const std::uint8_t expected[] = {
        'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
        0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 6, 0, 0, 0, 1, 0, 0xFE, 0xFF,
        0x2C, 0x01};
    ASSERT_EQ(bytes.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
}

TEST(ClipWave, StereoRoundTripAndChannelChoices) {
    std::vector<std::uint8_t> stereo, mono;
    ASSERT_TRUE(BuildClipWave(kL.data(), kR.data(), 16000, 6, stereo));
    ASSERT_TRUE(BuildClipWave(kL.data(), nullptr, 8000, 6, mono));
    // Each case gives a requested channel, the expected left and right contents, and the channel
    // that is reported. An empty expectation means that buffer must keep its 99 fill. Stereo read
    // as 2 fills both buffers and reports 1. A mono clip read into channel 1 lands in the right
    // buffer, while with 2 it fills only the left.
    struct Case {
        const std::vector<std::uint8_t>* clip;
        int channel;
        Samples left, right;
        int reported;
    } cases[] = {
        {&stereo, 2, kL, kR, 1},
        {&stereo, 0, kL, {}, 0},
        {&stereo, 1, {}, kR, 0},
        {&mono, 1, {}, kL, 0},
        {&mono, 2, kL, {}, 0},
    };
    for (const Case& c : cases) {
        // The 99 fill shows which buffers the parse left untouched.
        Samples left(6, 99), right(6, 99);
        ClipPasteResult r;
        ASSERT_TRUE(ParseClipWave(*c.clip, left.data(), right.data(), 6, c.channel, r));
        EXPECT_EQ(r.count, 6);
        EXPECT_EQ(r.channel, c.reported);
        EXPECT_EQ(r.fs, c.clip == &stereo ? 16000 : 8000);
        EXPECT_EQ(left, c.left.empty() ? Samples(6, 99) : c.left) << c.channel;
        EXPECT_EQ(right, c.right.empty() ? Samples(6, 99) : c.right) << c.channel;
    }
}

// The capacity of 4 is smaller than the clip's 6 samples, so only the first four are copied and
// the count reports 4.
TEST(ClipWave, LongClipIsCutAtTheCapacity) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildClipWave(kL.data(), nullptr, 8000, 6, bytes));
    Samples left(4, 0);
    ClipPasteResult r;
    ASSERT_TRUE(ParseClipWave(bytes, left.data(), nullptr, 4, 0, r));
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(left, Samples(kL.begin(), kL.begin() + 4));
}

TEST(ClipWave, ForeignWaveBlockIsRead) {
    // As another program gives it: an extra "LIST" chunk before the data,
    // 8-bit unsigned stereo samples.
    const std::uint8_t foreign[] = {
        'R', 'I', 'F', 'F', 50, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
        0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 8, 0, 'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O',
        'd', 'a', 't', 'a', 4, 0, 0, 0, 0x80, 0xFF, 0x00, 0x81};
    Samples left(2), right(2);
    ClipPasteResult r;
    // The capacity of 10 exceeds the two frames present, so the count comes from the data chunk.
    ASSERT_TRUE(ParseClipWave(foreign, left.data(), right.data(), 10, 2, r));
    EXPECT_EQ(r.fs, 8000);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.channel, 1);
    // The expectations follow (byte − 128) × 256: 0x80 gives 0, 0x00 gives −32768 and 0xFF gives
    // 0x7F00.
    EXPECT_EQ(left, (Samples{0, -32768}));
    EXPECT_EQ(right, (Samples{0x7F00, 0x0100}));
}

// Each refused input must return false and leave the 7 fill in place.
TEST(ClipWave, RefusedDataLeavesTheBuffers) {
    // Three channels, not PCM, not WAVE at all, cut short.
    std::uint8_t threeChannels[] = {
        'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 3, 0,
        0x40, 0x1F, 0, 0, 0xC0, 0x5D, 0, 0, 6, 0, 16, 0, 'd', 'a', 't', 'a', 6, 0, 0, 0, 1, 0, 2, 0, 3, 0};
    std::vector<std::uint8_t> notPcm(std::begin(threeChannels), std::end(threeChannels));
    // The channel count is set back to 1, so only the format tag makes this block unacceptable.
    notPcm[22] = 1;
    notPcm[20] = 3;  // IEEE float
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    std::vector<std::uint8_t> cut;
    ASSERT_TRUE(BuildClipWave(kL.data(), nullptr, 8000, 6, cut));
    // 30 bytes ends inside the fmt chunk, before any data.
    cut.resize(30);
    for (std::span<const std::uint8_t> bytes :
         {std::span<const std::uint8_t>(threeChannels), std::span<const std::uint8_t>(notPcm),
          std::span<const std::uint8_t>(text), std::span<const std::uint8_t>(cut)}) {
        Samples left(6, 7);
        ClipPasteResult r;
        EXPECT_FALSE(ParseClipWave(bytes, left.data(), nullptr, 6, 0, r));
        EXPECT_EQ(left, Samples(6, 7));
    }
    std::vector<std::uint8_t> out;
    // A sample count of 0 builds no clip.
    EXPECT_FALSE(BuildClipWave(kL.data(), nullptr, 8000, 0, out));
}

}  // namespace
