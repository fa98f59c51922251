// The byte formats of RomFamily 5, 6 and 7, checked against values worked
// out by hand.
#include <gtest/gtest.h>

#include <numeric>

#include "hq/Bytes.h"
#include "hq/romf/Family5to7Formats.h"

namespace hq {
namespace {

TEST(BlockFormatsTest, Family5ByteSwapsNibblesAndShufflesBits0And5) {
    struct Case {
        uint8_t coded, expected;
    };
    // s = nibble swap; out = s with bit 0 := NOT bit 5 of s, bit 5 := bit 0 of s.
    const Case cases[] = {
        {0x21, 0x13},  // s 0x12: bit 5 clear -> bit 0 set; bit 0 clear -> bit 5 clear
        {0x00, 0x01},  // s 0x00
        {0xFF, 0xFE},  // s 0xFF: bit 0 cleared, bit 5 stays set
        {0x02, 0x00},  // s 0x20: bit 5 moves away, bit 0 stays clear
        {0x10, 0x21},  // s 0x01: bit 0 set and bit 5 set
        {0x12, 0x20},  // s 0x21
        {0xA5, 0x5B},  // s 0x5A
        {0x30, 0x23},  // s 0x03
    };
    for (const Case& c : cases)
        EXPECT_EQ(Family5Byte(c.coded), c.expected) << std::hex << int(c.coded);
}

TEST(BlockFormatsTest, ThreeBitCodesTakeTheHighNibbleFirst) {
    const Bytes coded{0x21, 0xF3, 0x8E};
    // 0x21: high 2 -> 1, low 1 -> 0; 0xF3: F -> 7, 3 -> 1; 0x8E: 8 -> 4, E -> 7.
    EXPECT_EQ(ThreeBitCodes(coded, 6), (Bytes{1, 0, 7, 1, 4, 7}));
    EXPECT_EQ(ThreeBitCodes(coded, 5), (Bytes{1, 0, 7, 1, 4}));
    EXPECT_EQ(ThreeBitCodes(coded, 0), Bytes{});
}

Bytes Block(std::initializer_list<std::pair<int, uint8_t>> set) {
    Bytes codes(kThreeBitBlockCodes, 0);
    for (const auto& [index, value] : set) codes[index] = value;
    return codes;
}

Bytes Packed(const Bytes& codes) {
    const auto block = PackThreeBitBlock(std::span<const uint8_t, kThreeBitBlockCodes>(codes.data(), codes.size()));
    return Bytes(block.begin(), block.end());
}

TEST(BlockFormatsTest, ThreeBitBlockPacking) {
    struct Case {
        const char* name;
        Bytes codes;
        std::vector<std::pair<int, uint8_t>> bytes;  // every other byte is 0
    };
    Bytes sevens(kThreeBitBlockCodes, 7);
    const Case cases[] = {
        // 000 001 010 011 100 101 110 111 -> 00000101 00111001 01110111
        {"first eight", Block({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}),
         {{0, 0x05}, {1, 0x39}, {2, 0x77}}},
        {"code 339 alone", Block({{339, 5}}), {{127, 0x05}}},
        // Codes 336..338 are the nine pending bits: 000 000 111.
        {"code 338", Block({{338, 7}}), {{126, 0x03}, {127, 0x80}}},
        // 101 000 000 with code 339 = 2.
        {"code 336", Block({{336, 5}, {339, 2}}), {{126, 0xA0}, {127, 0x02}}},
        {"code 335", Block({{335, 1}}), {{125, 0x01}}},
        {"codes above 7 keep three bits", Block({{0, 0x0F}}), {{0, 0xE0}}},
    };
    for (const Case& c : cases) {
        Bytes expected(kThreeBitBlockBytes, 0);
        for (const auto& [at, value] : c.bytes) expected[at] = value;
        EXPECT_EQ(Packed(c.codes), expected) << c.name;
    }
    Bytes full(127, 0xFF);
    full.push_back(0x87);  // last pending bit, zeros, code 339 = 7
    EXPECT_EQ(Packed(sevens), full);
}

TEST(BlockFormatsTest, PartialBlockIsCompletedWithFillerCodes) {
    // One code 3, then 4, 0, 4, 0 ...: 011 100 000 100 000 ...
    Bytes expected(kThreeBitBlockBytes);
    expected[0] = 0x70;
    for (int k = 1; k < 127; ++k) expected[k] = k % 3 == 1 ? 0x41 : k % 3 == 2 ? 0x04 : 0x10;
    expected[127] = 0x04;  // code 338 = 0 (last bit 0), code 339 = 4
    EXPECT_EQ(PackThreeBitBlocks(Bytes{3}), expected);

    // 340 codes make one block, 341 two; none make none.
    Bytes codes(341);
    std::iota(codes.begin(), codes.end(), 0);
    for (auto& c : codes) c &= 7;
    EXPECT_EQ(PackThreeBitBlocks(std::span(codes).first(340)).size(), 128u);
    const Bytes two = PackThreeBitBlocks(codes);
    ASSERT_EQ(two.size(), 256u);
    EXPECT_EQ(Bytes(two.begin(), two.begin() + 128), Packed(Bytes(codes.begin(), codes.begin() + 340)));
    // The second block holds code 340 (340 & 7 = 4) and 339 fillers.
    Bytes second{4};
    for (int k = 1; k < kThreeBitBlockCodes; ++k) second.push_back(k % 2 == 1 ? 4 : 0);
    EXPECT_EQ(Bytes(two.begin() + 128, two.end()), Packed(second));
    EXPECT_TRUE(PackThreeBitBlocks(Bytes{}).empty());
}

WorksheetLine BlockLine(int32_t start, int32_t end, int32_t position, CodingMethod method) {
    WorksheetLine line;
    line.attribute[0] = start;
    line.attribute[1] = end;
    line.attribute[2] = position;
    line.method = method;
    return line;
}

TEST(BlockFormatsTest, Family7PhraseEntry) {
    struct Case {
        WorksheetLine line;
        int32_t rateIndex;
        std::array<uint8_t, 8> entry;
    };
    const Case cases[] = {
        // Nibbles F 7 2 1 0 0 0 1 0 0 0 4 0 0 0 0, reversed F E 4 8 0 0 0 8 ...
        {BlockLine(0x010, 0x012, 0x7F, CodingMethod::Adpcm_4bit), 0,
         {0xFE, 0x48, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00}},
        // Nibbles B A 6 5 4 0 3 2 1 0 0 1 (3-bit, rate index 2 -> code 1),
        // reversed D 5 6 A 2 0 C 4 8 0 0 1.
        {BlockLine(0x123, 0x456, 0xAB, CodingMethod::Adpcm_3bit), 2,
         {0xD5, 0x6A, 0x20, 0xC4, 0x80, 0x01, 0x00, 0x00}},
        // Rate index 1 -> code 2, index 3 -> 3, others -> 0; only 12 bits of
        // the block values and 8 of the position are kept.
        {BlockLine(0x1000, 0x2000, 0x100, CodingMethod::Adpcm_4bit), 1,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00}},
        {BlockLine(0, 0, 0, CodingMethod::Adpcm_4bit), 3, {0, 0, 0, 0, 0, 0x07, 0, 0}},
        {BlockLine(0, 0, 0, CodingMethod::Adpcm_3bit), 5, {0, 0, 0, 0, 0, 0x00, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Family7PhraseEntry(c.line, c.rateIndex), c.entry) << c.rateIndex;
}

}  // namespace
}  // namespace hq
