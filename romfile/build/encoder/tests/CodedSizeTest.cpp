/*
 * Tests CodedSize, the per-method lookups and PackCodes against hand-computed values. The cases
 * show family 19 reserving two bytes per started 510-byte block and always sizing one channel.
 * They also show each channel padded to whole bytes, uncoded methods giving nothing, and the
 * nibble and 2-bit packing orders.
 */
#include "hq/romf/CodedSize.h"

#include <gtest/gtest.h>

#include <vector>

namespace hq {
namespace {

using M = CodingMethod;

TEST(CodedSize, BytesPerMethodFamilyAndChannels) {
    struct Case {
        M method;
        int32_t family;
        int64_t n;
        int32_t channels;
        int64_t bytes;
    };
    // Family 19 traces: 1020 samples of "4bit ADPCM2" make 510 bytes plus one block's 2, giving
    // 512. 1022 samples make 511 bytes plus 2 × 2, giving 515. 2000 samples make 1000 + 4 = 1004.
    const Case cases[] = {
        {M::Adpcm2_4bit, 4, 5, 1, 3},      // fifth code alone in the third byte
        {M::Adpcm2_4bit, 4, 5, 2, 6},      // each channel padded to whole bytes
        {M::Adpcm_4bit, 1, 1000, 1, 500},
        {M::Adpcm_3bit, 6, 7, 1, 4},
        {M::Adpcm2_2bit, 17, 6, 1, 2},
        {M::Adpcm2_2bit, 17, 6, 2, 4},
        {M::Adpcm2_5bit, 13, 3, 2, 6},
        {M::Adpcm2_8bit, 13, 100, 1, 100},
        {M::Adpcm2_4bit, 19, 1020, 1, 512},  // one block exactly
        {M::Adpcm2_4bit, 19, 1022, 1, 515},  // 511 code bytes open a second block
        {M::Adpcm2_4bit, 19, 2000, 1, 1004},
        {M::Adpcm2_4bit, 19, 2000, 2, 1004},  // always one channel
        {M::Adpcm2_2bit, 19, 2040, 1, 512},
        {M::Adpcm2_7bit, 19, 510, 1, 512},
        {M::Adpcm2_8bit, 19, 511, 1, 515},
        {M::Adpcm_4bit, 19, 1, 1, 3},
        {M::Adpcm_4bit, 4, 0, 1, 0},
        {M::NonlinearPcm8, 13, 100, 1, 0},  // not coded by the encoder
        {M::StraightPcm16, 19, 100, 1, 0},
        {M::Melody, 8, 100, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodedSize(c.method, c.family, c.n, c.channels), c.bytes)
            << "method " << static_cast<int>(c.method) << " family " << c.family << " n " << c.n
            << " channels " << c.channels;
    }
}

// The rows repeat the method table by hand. Family 13 stands for every family other than 19.
TEST(CodedSize, MethodTables) {
    struct Row {
        int adpcm, kind, code19, code, flag;
    };
    // Indexed by CodingMethod 0..11; -1 = not coded here.
    const Row rows[] = {
        {1, 13, 15, 6, 2}, {2, 0, 11, 2, 2},  {-1, -1, -1, -1, 0}, {-1, -1, -1, -1, 0},
        {-1, -1, -1, -1, 0}, {0, 5, 10, 0, 2}, {0, 5, 10, 1, 2},   {3, 1, 12, 3, 2},
        {4, 2, 13, 4, 2},  {5, 3, 14, 5, 2},  {-1, -1, -1, -1, 0}, {6, 4, 16, 0, 0},
    };
    for (int m = 0; m < 12; ++m) {
        const M method = static_cast<M>(m);
        EXPECT_EQ(AdpcmMethodOf(method), rows[m].adpcm) << m;
        EXPECT_EQ(BlockCodecKindOf(method), rows[m].kind) << m;
        EXPECT_EQ(CodedCodeOf(method, 19), rows[m].code19) << m;
        EXPECT_EQ(CodedCodeOf(method, 13), rows[m].code) << m;
        EXPECT_EQ(CodedDataFlagOf(method), rows[m].flag) << m;
        EXPECT_EQ(IsCodedMethod(method), rows[m].adpcm >= 0) << m;
    }
    // Index 12 lies past the table, and 99 shows an out-of-range method sizes to 0 instead of
    // indexing outside it.
    EXPECT_FALSE(IsCodedMethod(static_cast<M>(12)));
    EXPECT_EQ(CodedSize(static_cast<M>(99), 1, 100, 1), 0);
}

TEST(PackCodes, FourBitCodesLowNibbleFirstPerChannel) {
    const std::vector<uint8_t> mono{1, 2, 3, 4, 5};
    // Codes 1 and 2 pack as 0x21 because the first code takes the low nibble. The odd fifth code
    // sits alone in 0x05.
    EXPECT_EQ(PackCodes(M::Adpcm2_4bit, mono, 5, 1), (std::vector<uint8_t>{0x21, 0x43, 0x05}));
    EXPECT_EQ(PackCodes(M::Adpcm_4bit, mono, 5, 1), (std::vector<uint8_t>{0x21, 0x43, 0x05}));

    // Left 1..5 then right 6..10: the right channel starts at byte 3.
    const std::vector<uint8_t> stereo{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(PackCodes(M::Adpcm_3bit, stereo, 5, 2),
              (std::vector<uint8_t>{0x21, 0x43, 0x05, 0x76, 0x98, 0x0A}));
}

TEST(PackCodes, TwoBitCodesTopBitsFirst) {
    // Codes 1 2 3 0 | 3 1: 01 10 11 00 = 0x6C, 11 01 00 00 = 0xD0.
    const std::vector<uint8_t> codes{1, 2, 3, 0, 3, 1};
    EXPECT_EQ(PackCodes(M::Adpcm2_2bit, codes, 6, 1), (std::vector<uint8_t>{0x6C, 0xD0}));
    // Stereo with 5 codes per channel: 2 bytes per channel, upper bits
    // beyond a code's width are dropped.
    const std::vector<uint8_t> stereo{0xFF, 0, 0, 0, 2, 1, 1, 1, 1, 3};
    // The left channel 0xFF,0,0,0,2 masks 0xFF to 3, giving 0xC0 and then 0x80. The right channel
    // 1,1,1,1,3 gives 0x55 and 0xC0.
    EXPECT_EQ(PackCodes(M::Adpcm2_2bit, stereo, 5, 2),
              (std::vector<uint8_t>{0xC0, 0x80, 0x55, 0xC0}));
}

TEST(PackCodes, OneCodePerByteMaskedToItsWidth) {
    const std::vector<uint8_t> codes{0xFF, 0x35, 0x80};
    // 0x35 masked to 5 bits is 0x15. 0x80 loses its only set bit under the 5-, 6- and 7-bit masks,
    // and only 8-bit keeps it.
    EXPECT_EQ(PackCodes(M::Adpcm2_5bit, codes, 3, 1), (std::vector<uint8_t>{0x1F, 0x15, 0x00}));
    EXPECT_EQ(PackCodes(M::Adpcm2_6bit, codes, 3, 1), (std::vector<uint8_t>{0x3F, 0x35, 0x00}));
    EXPECT_EQ(PackCodes(M::Adpcm2_7bit, codes, 3, 1), (std::vector<uint8_t>{0x7F, 0x35, 0x00}));
    EXPECT_EQ(PackCodes(M::Adpcm2_8bit, codes, 3, 1), (std::vector<uint8_t>{0xFF, 0x35, 0x80}));
}

TEST(PackCodes, NothingForUncodedMethodsOrShortInput) {
    const std::vector<uint8_t> codes{1, 2, 3};
    EXPECT_TRUE(PackCodes(M::StraightPcm8, codes, 3, 1).empty());
    // Three codes cannot fill three stereo samples, so packing yields nothing instead of reading
    // past them.
    EXPECT_TRUE(PackCodes(M::Adpcm2_4bit, codes, 3, 2).empty());  // 6 codes needed
    EXPECT_TRUE(PackCodes(M::Adpcm2_4bit, codes, 0, 1).empty());
}

}  // namespace
}  // namespace hq
