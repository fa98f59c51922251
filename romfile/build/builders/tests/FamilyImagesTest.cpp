// Whole images of RomFamily 1 to 4 checked byte by byte.  The addresses are
// the layout's, worked out by hand; the code bytes are those the encoder
// stored behind each ".pcm" voice.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "CRuvADPCM.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
using M = CodingMethod;

class FamilyImagesTest : public ImageFixture {};

// Swaps the two nibbles of every byte.
Bytes Swapped(const Bytes& codes) {
    Bytes out;
    for (uint8_t b : codes) out.push_back(static_cast<uint8_t>((b >> 4) | (b << 4)));
    return out;
}

void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// The 64 control bytes of family 1 at 0x1E0, with the chip bytes at 0x1E8.
Bytes Family1Control(const Bytes& chip) {
    // Eight fixed bytes, the four chip bytes at offset 8, then 52 more make 64 in all. The block
    // at 0x1E0 thus ends at 0x220, where the data begins.
    Bytes c{0x00, 0x02, 0x00, 0x00, 0x80, 0x02, 0x0F, 0x00};
    c.insert(c.end(), chip.begin(), chip.end());
    const Bytes rest{0x40, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0x84, 0x9A, 0xBC, 0x00, 0xDE, 0x83, 0x12, 0x03, 0x45, 0x7F, 0x83, 0x12,
                     0x31, 0x23, 0x00, 0x84, 0x82, 0x12, 0x9A, 0x02, 0x00, 0x88, 0x45, 0x67,
                     0x01, 0x23, 0x89, 0xAB, 0xCD, 0xF2, 0x00, 0x00};
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

TEST_F(FamilyImagesTest, Family1OneVoiceOnKvk3509) {
    UseChip(0);  // KVK3509: MaxDataSize 0x4000, rates 4000, 6400, 8000
    const std::string voice = voices_.Pcm("v1.pcm", 1000, 1, false, 4000);
    doc_.Lines[0] = VoiceLine(voice, 1, 1000, M::Adpcm_4bit, 4000);
    SetAddresses(doc_.Lines[0], 0x220, 0x418);  // 500 + 4 block bytes + end byte
    doc_.DataEnd = 0x41B;
    ASSERT_EQ(Build(), 1);
    EXPECT_TRUE(prompt_.messages.empty());

    const Bytes codes = Swapped(StoredCodes(voice, 1000, 1, 500));
    Bytes expected(0x8000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x220, 0);
    // Phrase 1's entry sits at 1 * 4.
    Put(expected, 4, {0x80, 0x02, 0x20, 0x00});
    Put(expected, 0x1E0, Family1Control({0x00, 0x3F, 0xFE, 0x00}));
    std::size_t at = 0x220;
    for (int block = 0; block < 4; ++block) {
        // Blocks hold at most 127 code bytes, each led by 0x80 | length: 500 = 3 × 127 + 119. The
        // 504 bytes end at 0x417, and the end byte sits at 0x418.
        const std::size_t length = block < 3 ? 127 : 119;
        expected[at++] = static_cast<uint8_t>(0x80 | length);
        Put(expected, at, Bytes(codes.begin() + block * 127, codes.begin() + block * 127 + length));
        at += length;
    }
    EXPECT_EQ(at, 0x418u);
    expected[at] = 0x00;
    // Two marker bytes sit just below MaxDataSize 0x4000, while the 0x8000 image is 0xFF past the
    // data.
    Put(expected, 0x3FFE, {0x07, 0x00});
    const Bytes image = Image();
    ASSERT_EQ(image.size(), 0x8000u);
    EXPECT_EQ(Bytes(image.begin() + 0x220, image.begin() + 0x221), Bytes{0xFF});
    // 0x220 + 128 starts the second block, and 0x220 + 3 × 128 holds 0x80 | 119 = 0xF7.
    EXPECT_EQ(image[0x2A0], 0xFF);
    EXPECT_EQ(image[0x3A0], 0xF7);
    EXPECT_EQ(image, expected);
    EXPECT_EQ(progress_.positions, std::vector<long long>{1});
}

TEST_F(FamilyImagesTest, Family1Kvk3503MarkerFollowsTheData) {
    UseChip(4);  // KVK3503
    const std::string a = voices_.Pcm("a.pcm", 3, 2, false, 4000);
    const std::string b = voices_.Pcm("b.pcm", 1, 3, false, 6400);
    doc_.Lines[0] = VoiceLine(a, 2, 3, M::Adpcm_4bit, 4000);
    SetAddresses(doc_.Lines[0], 0x220, 0x222);  // one code byte in one block
    doc_.Lines[1] = VoiceLine(b, 3, 1, M::Adpcm_4bit, 6400);
    SetAddresses(doc_.Lines[1], 0x223, 0x223);  // only the end byte
    doc_.Lines[2] = VoiceLine(a, 4, 3, M::Adpcm_4bit, 8000);  // shares a's data
    SetAddresses(doc_.Lines[2], 0x220, 0x222);
    doc_.DataEnd = 0x226;
    ASSERT_EQ(Build(), 1);

    Bytes expected(0x8000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x220, 0);
    Put(expected, 8, {0x80, 0x02, 0x20, 0x00});
    Put(expected, 12, {0x40, 0x02, 0x23, 0x00});
    Put(expected, 16, {0x00, 0x02, 0x20, 0x00});
    Put(expected, 0x1E0, Family1Control({0, 0, 0, 0}));
    Put(expected, 0x220, {0x81, Swapped(StoredCodes(a, 3, 1, 1))[0], 0x00, 0x00, 0x07, 0x00});
    EXPECT_EQ(Image(), expected);
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2}));
}

TEST_F(FamilyImagesTest, Family2SharedVoiceOneBlockTwoEntries) {
    UseChip(6);  // KVK3961
    const std::string a = voices_.Pcm("a.pcm", 10, 4);
    const std::string c = voices_.Wav("c.wav", 7, 5);
    doc_.Lines[0] = VoiceLine(a, 2, 10, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[0], 0x400, 0x404);
    doc_.Lines[3] = VoiceLine(a, 5, 10, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[3], 0x400, 0x404);
    doc_.Lines[4] = VoiceLine(c, 7, 7, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[4], 0x405, 0x407);
    doc_.DataEnd = 0x408;
    ASSERT_EQ(Build(), 1);

    const Bytes image = Image();
    ASSERT_EQ(image.size(), 0x8000u);
    Bytes expected(0x8000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x400, 0);
    // 8 bytes per phrase at phrase * 8; phrases 2 and 5 share the same range.
    Put(expected, 2 * 8, {0x00, 0x04, 0x00, 0x00, 0x04, 0x04, 0x00, 0x00});
    Put(expected, 5 * 8, {0x00, 0x04, 0x00, 0x00, 0x04, 0x04, 0x00, 0x00});
    Put(expected, 7 * 8, {0x00, 0x04, 0x05, 0x00, 0x04, 0x07, 0x00, 0x00});
    Put(expected, 0x400, Swapped(StoredCodes(a, 10, 1, 5)));
    // The WAV voice's codes never reach a file: code its samples here.
    const std::vector<int16_t> samples = Signal(7, 5);
    WAVEFORMATEX format{};
    format.nChannels = 1;
    format.wBitsPerSample = 16;
    // The WAV's samples are coded here with 4-bit ADPCM: 7 samples, 14 bytes of input, one code
    // per output byte.
    ASSERT_EQ(adpcmReset(format, METHOD_4BIT_ADPCM1), 0);
    Bytes w(7);
    ASSERT_EQ(adpcmEnc(samples.data(), w.data(), 14), 7u);
    // Codes pair up low nibble first, and then each byte is swapped. The seventh code has no
    // partner and is left out of the three bytes at 0x405.
    Put(expected, 0x405, Swapped({static_cast<uint8_t>(w[0] | w[1] << 4),
                                  static_cast<uint8_t>(w[2] | w[3] << 4),
                                  static_cast<uint8_t>(w[4] | w[5] << 4)}));
    EXPECT_EQ(image, expected);
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2}));
    // The two voices alone: no intermediate file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(voices_.Path()), fs::directory_iterator()), 2);
}

TEST_F(FamilyImagesTest, Family3BoundaryLayoutPadsWith08) {
    UseChip(7);  // KVK1971
    // Boundary layout with 128-byte units: each voice is padded with 0x08 up to the next boundary.
    doc_.Device.LayoutMode = 1;
    doc_.Device.BoundaryUnit = 128;
    const std::string a = voices_.Pcm("a.pcm", 301, 6);
    const std::string b = voices_.Pcm("b.pcm", 4, 7);
    doc_.Lines[0] = VoiceLine(a, 0, 301, M::Adpcm_3bit);
    SetAddresses(doc_.Lines[0], 0, 255, 149);
    doc_.Lines[1] = VoiceLine(b, 1, 4, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[1], 256, 383, 257);
    doc_.DataEnd = 384;
    ASSERT_EQ(Build(), 1);

    Bytes expected(0x8000, 0xFF);
    Put(expected, 0, Swapped(StoredCodes(a, 301, 1, 150)));
    // a's 150 bytes end at 149, and 106 fill bytes reach the boundary at 256.
    std::fill(expected.begin() + 150, expected.begin() + 256, 0x08);  // 106 bytes
    Put(expected, 256, Swapped(StoredCodes(b, 4, 1, 2)));
    // b's 2 bytes take 256..257, then the fill runs to 384.
    std::fill(expected.begin() + 258, expected.begin() + 384, 0x08);
    EXPECT_EQ(Image(), expected);
}

TEST_F(FamilyImagesTest, Family4CodesAsCodedContinuous) {
    UseChip(8);  // KVK3912
    const std::string a = voices_.Pcm("a.pcm", 301, 8);
    const std::string b = voices_.Pcm("b.pcm", 5, 9);
    doc_.Lines[2] = VoiceLine(a, 0, 301, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[2], 0, 149);
    doc_.Lines[7] = VoiceLine(b, 1, 5, M::Adpcm_3bit);
    SetAddresses(doc_.Lines[7], 150, 151);  // 5 samples: 2 bytes, the fifth code dropped
    doc_.DataEnd = 152;
    doc_.BlankData = 0x00;
    ASSERT_EQ(Build(), 1);

    Bytes expected(0x8000, 0x00);
    // Family 4 stores the codes as coded, not nibble-swapped, and back to back; BlankData 0x00
    // fills the rest.
    Put(expected, 0, StoredCodes(a, 301, 1, 150));
    Put(expected, 150, StoredCodes(b, 5, 1, 2));
    EXPECT_EQ(Image(), expected);
}

TEST_F(FamilyImagesTest, ImageEndingOnAUnitGetsNoFill) {
    UseChip(8);
    // UnitSize 4 with 8 data bytes: the image is exactly two units, 8 bytes, with no fill and no
    // marker.
    doc_.UnitSize = 4;
    const std::string a = voices_.Pcm("a.pcm", 16, 8);
    doc_.Lines[0] = VoiceLine(a, 0, 16, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[0], 0, 7);
    doc_.DataEnd = 8;
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(Image(), StoredCodes(a, 16, 1, 8));
}

}  // namespace
}  // namespace hq
