/*
 * Checks VoiceFileHeader and its helper functions in isolation. It covers the exact 128-byte
 * encoding of every header field and the decode round trip. It also covers sampling-rate table
 * lookups, byte lengths of coded data per coded code, and conversion between 12-bit words and
 * 16-bit samples.
 */
#include "hq/VoiceFileHeader.h"

#include <gtest/gtest.h>

#include "FileFixture.h"

using namespace hq;
using hqtest::Bytes;

TEST(VoiceFileHeader, EncodesEveryFieldAtItsOffset) {
    // Own splits 22050 Hz into rate 220 and remainder 50. noiseLevel 1.0 is stored as a
    // little-endian IEEE double, ending in F0 3F.
    VoiceFileHeader h = VoiceFileHeader::Own(0x00012345, 22050, true);
    h.codedCode = 2;
    h.attribute = 3;
    h.noiseFrequency = 5;
    h.noiseLevel = 1.0;
    Bytes expected = {
        0x45, 0x23, 0x01, 0x00,  // sampleCount
        0x03, 0x00,              // formatId 3
        0xDC, 0x00,              // rate 220
        0x02, 0x00,              // codedCode
        0, 0, 0, 0, 0, 0, 0, 0,  // 10..17
        0x03, 0x00,              // attribute
        0x01,                    // stereo
        0x32,                    // 22050 % 100 = 50
        0x05, 0x00, 0x00, 0x00,  // noiseFrequency
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1.0
    };
    expected.resize(128, 0);
    auto raw = h.Encode();
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), expected);
    // Decoding the encoded bytes gives an equal header. SamplingRate rejoins the parts as 220 *
    // 100 + 50.
    EXPECT_EQ(VoiceFileHeader::Decode(raw), h);
    EXPECT_EQ(h.SamplingRate(), 22050u);
}

TEST(VoiceFileHeader, RateIndexTableLookups) {
    // The table covers indices 0 to 13, and a rate outside it, such as 11025, yields kNoRateIndex.
    EXPECT_EQ(RateIndexOf(4000), 0);
    EXPECT_EQ(RateIndexOf(8000), 3);
    EXPECT_EQ(RateIndexOf(6000), 9);
    EXPECT_EQ(RateIndexOf(25600), 13);
    EXPECT_EQ(RateIndexOf(11025), kNoRateIndex);
    EXPECT_EQ(kNoRateIndex, 99);
}

TEST(VoiceFileHeader, CodedLengthTable) {
    struct Case {
        std::uint16_t code;
        std::uint64_t n;
        unsigned c;
        std::uint64_t bytes;
    };
    // The cases pair a code, a sample count and a channel count with an exact byte total. A count
    // of zero gives zero bytes.
    const Case cases[] = {
        {0, 5, 1, 3},   {1, 5, 2, 6},    {2, 4, 1, 2},   {3, 5, 2, 10},  {4, 7, 1, 7},
        {5, 1, 1, 1},   {6, 6, 1, 2},    {6, 5, 2, 4},   {10, 1020, 1, 512},
        {11, 1022, 1, 515},              // 511 codes bytes + 2 block headers
        {12, 510, 1, 512}, {13, 511, 1, 515}, {14, 1, 1, 3}, {15, 2040, 1, 512}, {15, 2044, 1, 515},
        {0, 0, 1, 0},
    };
    for (const Case& k : cases) {
        auto got = CodedLength(k.code, k.n, k.c);
        ASSERT_TRUE(got.has_value()) << k.code;
        EXPECT_EQ(*got, k.bytes) << "code " << k.code << " n " << k.n << " c " << k.c;
    }
    // Codes with no defined length give an empty optional instead of a number.
    for (std::uint16_t undefined : {7, 8, 9, 16, 0xFFFF}) EXPECT_FALSE(CodedLength(undefined, 100, 1)) << undefined;
    EXPECT_EQ(EightBitAdpcm2Length(5, 2, false), 10u);
    EXPECT_EQ(EightBitAdpcm2Length(1020, 1, true), 1024u);
}

TEST(VoiceFileHeader, TwelveBitConversions) {
    struct In {
        std::uint16_t word;
        std::int16_t sample;
    };
    // The high nibble is ignored: 0xF800 reads like 0x0800 and gives 0.
    for (In k : {In{0x0800, 0}, In{0x0FFF, 32752}, In{0x0000, -32768}, In{0xF800, 0}, In{0x5123, -28112}})
        EXPECT_EQ(Sample12To16(k.word), k.sample) << std::hex << k.word;
    struct Out {
        std::int16_t sample;
        std::uint16_t word;
    };
    // An arithmetic shift drops the low four bits: 15 becomes 0x800, 16 becomes 0x801 and -1
    // becomes 0x7FF.
    for (Out k : {Out{-32768, 0x0000}, Out{0, 0x0800}, Out{32767, 0x0FFF}, Out{15, 0x0800}, Out{16, 0x0801}, Out{-1, 0x07FF}})
        EXPECT_EQ(Sample16To12(k.sample), k.word) << k.sample;
}
