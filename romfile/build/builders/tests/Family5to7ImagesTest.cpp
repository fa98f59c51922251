// Whole images of RomFamily 5, 6 and 7 checked byte by byte.  Addresses and
// block values are the layout's, worked out by hand; the code bytes are
// those the encoder stored behind each ".pcm" voice.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Family5to7Formats.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
using M = CodingMethod;

class BlockFamilyImagesTest : public ImageFixture {};

uint8_t Swap(uint8_t b) { return static_cast<uint8_t>((b >> 4) | (b << 4)); }

void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// The 3-bit codes of n samples as the family takes them from the coded
// bytes: of each byte bits 7..5, then bits 3..1.
Bytes ThreeBit(const Bytes& coded, int n) {
    Bytes codes;
    for (int i = 0; i < n; ++i) {
        const uint8_t b = coded[static_cast<std::size_t>(i / 2)];
        codes.push_back(static_cast<uint8_t>(i % 2 == 0 ? b >> 5 : (b >> 1) & 7));
    }
    return codes;
}

TEST_F(BlockFamilyImagesTest, Family5OnePhraseInItsFrame) {
    UseChip(10);  // KVK3502A: MaxDataSize 0x8000
    const std::string voice = voices_.Pcm("one.pcm", 2000, 1);
    const std::string other = voices_.Pcm("other.pcm", 10, 2);
    doc_.Lines[3] = VoiceLine(voice, 1, 2000, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[3], 0x200, 0x200 + 1000 - 1);
    doc_.Lines[5] = VoiceLine(other, 0, 10, M::Adpcm_4bit);  // not laid out, not written
    doc_.DataEnd = 0x600 + 1000;
    ASSERT_EQ(Build(), 1);
    EXPECT_TRUE(prompt_.messages.empty());

    Bytes expected(0x8000, 0x89);
    std::fill(expected.begin(), expected.begin() + 0x200, 0x00);
    const Bytes codes = StoredCodes(voice, 2000, 1, 1000);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Swapped, then bit 0 := NOT bit 5 and bit 5 := bit 0.
        const uint8_t s = Swap(codes[i]);
        uint8_t out = static_cast<uint8_t>(s & 0xDE);
        if (!(s & 0x20)) out |= 0x01;
        if (s & 0x01) out |= 0x20;
        expected[0x200 + i] = out;
    }
    std::fill(expected.begin() + 0x7C00, expected.end(), 0x88);
    const Bytes image = Image();
    ASSERT_EQ(image.size(), 0x8000u);
    EXPECT_EQ(image[0x5E7], expected[0x5E7]);
    EXPECT_EQ(image[0x5E8], 0x89);
    EXPECT_EQ(image[0x7BFF], 0x89);
    EXPECT_EQ(image[0x7C00], 0x88);
    EXPECT_EQ(image, expected);
    EXPECT_EQ(progress_.positions, std::vector<long long>{1});
}

TEST_F(BlockFamilyImagesTest, Family5FillsToTheUnitAboveTheChipMemory) {
    UseChip(11);  // KVK3506: MaxDataSize 0x10000
    doc_.UnitSize = 0x20000;
    doc_.BlankData = 0x5A;
    const std::string voice = voices_.Pcm("one.pcm", 7, 1);
    doc_.Lines[0] = VoiceLine(voice, 0, 7, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[0], 0x200, 0x202);
    doc_.DataEnd = 0x603;
    ASSERT_EQ(Build(), 1);
    const Bytes image = Image();
    ASSERT_EQ(image.size(), 0x20000u);
    EXPECT_EQ(image[0x203], 0x89);
    EXPECT_EQ(image[0xFBFF], 0x89);
    EXPECT_EQ(image[0xFC00], 0x88);
    EXPECT_EQ(image[0xFFFF], 0x88);
    EXPECT_EQ(Bytes(image.begin() + 0x10000, image.end()), Bytes(0x10000, 0x5A));
}

TEST_F(BlockFamilyImagesTest, Family6BlocksOfBothMethods) {
    UseChip(13);  // KVK3122: "4bit ADPCM" and "3bit ADPCM"
    const std::string a = voices_.Pcm("a.pcm", 341, 3);
    const std::string b = voices_.Pcm("b.pcm", 300, 4);
    const std::string c = voices_.Pcm("c.pcm", 340, 5);
    const std::string d = voices_.Pcm("d.pcm", 256, 6);
    doc_.Lines[0] = VoiceLine(a, 1, 341, M::Adpcm_3bit);  // two blocks
    SetAddresses(doc_.Lines[0], 0, 255);
    doc_.Lines[1] = VoiceLine(b, 2, 300, M::Adpcm_4bit);  // 150 bytes, 106 of 0x08
    SetAddresses(doc_.Lines[1], 256, 511, 405);
    doc_.Lines[2] = VoiceLine(a, 3, 341, M::Adpcm_3bit);  // shares a's blocks
    SetAddresses(doc_.Lines[2], 0, 255);
    doc_.Lines[3] = VoiceLine(c, 4, 340, M::Adpcm_3bit);  // one full block
    SetAddresses(doc_.Lines[3], 512, 639);
    doc_.Lines[4] = VoiceLine(d, 5, 256, M::Adpcm_4bit);  // one full block, no 0x08
    SetAddresses(doc_.Lines[4], 640, 767);
    doc_.DataEnd = 768;
    ASSERT_EQ(Build(), 1);

    Bytes expected(0x8000, 0xFF);
    Put(expected, 0, PackThreeBitBlocks(ThreeBit(StoredCodes(a, 341, 1, 171), 341)));
    // Block 2 of a: code 340 (the high-nibble code of coded byte 170), then
    // the fillers 4, 0, 4 ...
    Bytes second{static_cast<uint8_t>(StoredCodes(a, 341, 1, 171)[170] >> 5)};
    for (int k = 1; k < 340; ++k) second.push_back(k % 2 ? 4 : 0);
    const auto block = PackThreeBitBlock(std::span<const uint8_t, 340>(second.data(), 340));
    EXPECT_EQ(Bytes(expected.begin() + 128, expected.begin() + 256), Bytes(block.begin(), block.end()));
    const Bytes bCodes = StoredCodes(b, 300, 1, 150);
    for (std::size_t i = 0; i < 150; ++i) expected[256 + i] = Swap(bCodes[i]);
    std::fill(expected.begin() + 406, expected.begin() + 512, 0x08);
    Put(expected, 512, PackThreeBitBlocks(ThreeBit(StoredCodes(c, 340, 1, 170), 340)));
    const Bytes dCodes = StoredCodes(d, 256, 1, 128);
    for (std::size_t i = 0; i < 128; ++i) expected[640 + i] = Swap(dCodes[i]);
    EXPECT_EQ(Image(), expected);
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2, 3, 4}));
}

TEST_F(BlockFamilyImagesTest, Family7TableAndEvenSampleBlocks) {
    UseChip(14);  // KVK3322: rates 4000, 5333, 6400, 8000
    const std::string a = voices_.Pcm("a.pcm", 257, 7);
    const std::string b = voices_.Pcm("b.pcm", 681, 8);
    doc_.Lines[0] = VoiceLine(a, 1, 257, M::Adpcm_4bit, 4000);  // 256 samples, 128 bytes
    SetAddresses(doc_.Lines[0], 0x800, 0x87F);
    doc_.Lines[0].attribute = {0x10, 0x10, 0x7F};
    doc_.Lines[1] = VoiceLine(b, 2, 681, M::Adpcm_3bit, 8000);  // 680 codes, two full blocks
    SetAddresses(doc_.Lines[1], 0x880, 0x97F);
    doc_.Lines[1].attribute = {0x11, 0x12, 0};
    doc_.DataEnd = 0x980;
    ASSERT_EQ(Build(), 1);

    Bytes expected(0x8000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x800, 0x00);
    // Phrase 1: nibbles F 7 0 1 0 0 0 1 0 0 0 4 (method 5, rate code 0),
    // reversed F E 0 8 0 0 0 8 0 0 0 4.
    Put(expected, 1 * 8, {0xFE, 0x08, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00});
    // Phrase 2: nibbles 0 0 2 1 0 0 1 1 0 0 0 3 (method 6, rate index 3),
    // reversed 0 0 4 8 0 0 8 8 0 0 0 3.
    Put(expected, 2 * 8, {0x00, 0x48, 0x00, 0x88, 0x00, 0x03, 0x00, 0x00});
    const Bytes aCodes = StoredCodes(a, 257, 1, 129);
    for (std::size_t i = 0; i < 128; ++i) expected[0x800 + i] = Swap(aCodes[i]);
    Put(expected, 0x880, PackThreeBitBlocks(ThreeBit(StoredCodes(b, 681, 1, 341), 680)));
    EXPECT_EQ(Image(), expected);
}

TEST_F(BlockFamilyImagesTest, VanishedVoiceIsAReadError) {
    UseChip(13);
    doc_.Lines[0] = VoiceLine((voices_.Path() / "gone.pcm").string(), 1, 100, M::Adpcm_3bit);
    SetAddresses(doc_.Lines[0], 0, 127);
    doc_.DataEnd = 128;
    EXPECT_EQ(Build(), 0);
    EXPECT_FALSE(prompt_.messages.empty());
    EXPECT_FALSE(image_.has_value());
}

}  // namespace
}  // namespace hq
