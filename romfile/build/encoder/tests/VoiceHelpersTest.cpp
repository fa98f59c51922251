#include "hq/romf/VoiceHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace hq {
namespace {

TEST(LinearToNonlinear, CodesAtTheSegmentEdges) {
    struct Case {
        int16_t sample;
        uint8_t code;
    };
    // v = (x + 32768) >> 6; x = v * 64 - 32768 at each segment edge.
    const Case cases[] = {
        {0, 0x00},      {63, 0x00},     {64, 0x01},     {-1, 0xFF},     {-32768, 0x80},
        {32767, 0x7F},  {-16385, 0x8F}, {-16384, 0x90}, {-4160, 0xBF},  {-4096, 0xC0},
        {4095, 0x3F},   {4096, 0x40},   {16320, 0x6F},  {16384, 0x70},  {-32768 + 16 * 64, 0x81},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinearToNonlinear(c.sample), c.code) << "sample " << c.sample;
}

TEST(AddNoiseDither, WholeHalfPeriodsOverTheVoice) {
    // fs 8000, 5 Hz: 800 samples per half period; 8000 samples hold 10.
    std::vector<int16_t> samples(8000, 0);
    DitherResult r = AddNoiseDither(samples, 8000, 8000, 5.0, 1.0);
    ASSERT_TRUE(r.applied);
    EXPECT_DOUBLE_EQ(r.actualFrequency, 5.0);
    EXPECT_DOUBLE_EQ(r.cyclesPerSample, 5.0 / 8000);
    EXPECT_EQ(r.amplitude, 320);  // trunc(1.0 x 20.47) x 16
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples[400], 320);   // a quarter period: sin = 1
    EXPECT_EQ(samples[1200], -320);
    EXPECT_EQ(samples[800], 0);  // sin(pi) truncates to 0

    // 500 samples hold less than one half period: k = 1, 8 Hz.
    std::vector<int16_t> shortVoice(500, 100);
    r = AddNoiseDither(shortVoice, 500, 8000, 5.0, 1.0);
    ASSERT_TRUE(r.applied);
    EXPECT_DOUBLE_EQ(r.actualFrequency, 8.0);
    EXPECT_EQ(shortVoice[0], 100);
    EXPECT_EQ(shortVoice[250], 420);  // half of 8 Hz at 8000: sin(pi/2)
}

TEST(AddNoiseDither, FullLevelAndClipping) {
    std::vector<int16_t> samples(8000, -32768);
    DitherResult r = AddNoiseDither(samples, 8000, 8000, 5.0, 100.0);
    EXPECT_EQ(r.amplitude, 32752);
    EXPECT_EQ(samples[0], -32767);  // clipped to -32767, never -32768
    EXPECT_EQ(samples[400], -32768 + 32752);
    std::vector<int16_t> loud(8000, 32767);
    AddNoiseDither(loud, 8000, 8000, 5.0, 100.0);
    EXPECT_EQ(loud[400], 32767);
    EXPECT_EQ(loud[1200], 32767 - 32752);
}

TEST(AddNoiseDither, SkippedWhenNothingFits) {
    struct Case {
        int32_t n, fs;
        double frequency;
    };
    const Case cases[] = {
        {0, 8000, 5.0},        // no samples
        {100, 8000, 0.0},      // no frequency
        {100, 8000, 10000.0},  // less than one sample per half period
        {100, 0, 5.0},         // no sampling rate
        {200, 8000, 5.0},      // more samples asked than given
    };
    for (const Case& c : cases) {
        std::vector<int16_t> samples(100, 7);
        EXPECT_FALSE(AddNoiseDither(samples, c.n, c.fs, c.frequency, 1.0).applied) << c.n;
        EXPECT_EQ(samples, std::vector<int16_t>(100, 7));
    }
}

TEST(NearestRateIndex, NearestAvailableRateFirstOfEqualsWins) {
    DeviceParams device;
    const int32_t rates[] = {4000, 5333, 6400, 8000, 10666, 12800, 16000, 32000};
    for (int i = 0; i < 8; ++i) device.Rate[i] = rates[i];
    EXPECT_EQ(NearestRateIndex(device, 8000), 3);
    EXPECT_EQ(NearestRateIndex(device, 5300), 1);
    EXPECT_EQ(NearestRateIndex(device, 44100), 7);
    EXPECT_EQ(NearestRateIndex(device, 0), 0);
    EXPECT_EQ(NearestRateIndex(device, 7200), 2);  // 800 from 6400 and from 8000
    device.Rate[8] = 0;
    device.Rate[3] = 0;  // the list ends at the first 0
    EXPECT_EQ(NearestRateIndex(device, 32000), 2);
    DeviceParams none;
    EXPECT_EQ(NearestRateIndex(none, 8000), 0);
}

TEST(IsNotWaveFile, ExtensionUpperCasedIsWav) {
    EXPECT_EQ(IsNotWaveFile("hello.WAV"), 0);
    EXPECT_EQ(IsNotWaveFile("/v/hello.wav"), 0);
    EXPECT_EQ(IsNotWaveFile("C:\\v\\hello.Wav"), 0);
    EXPECT_EQ(IsNotWaveFile("hello.pcm"), 1);
    EXPECT_EQ(IsNotWaveFile("hello.wav.pcm"), 1);
    EXPECT_EQ(IsNotWaveFile("wav"), 1);
    EXPECT_EQ(IsNotWaveFile("/v.wav/hello"), 1);
    EXPECT_EQ(IsNotWaveFile("hello.wave"), 1);
}

}  // namespace
}  // namespace hq
