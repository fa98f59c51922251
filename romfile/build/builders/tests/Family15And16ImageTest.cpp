// Images of RomFamily 15 and 16 checked byte by byte: the family-15 phrase
// table of voices, melodies and beeps with its chip bytes and end marker,
// and the two half-images of family 16 with their word-wide header.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "ExplicitVoices.h"
#include "HexRows.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/Layout.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
using M = CodingMethod;

constexpr int32_t kZn9945 = 34;
constexpr int32_t kZn35577 = 39;
constexpr int32_t kZn9177W = 40;

class Family15And16ImageTest : public ImageFixture {
protected:
    WorksheetLine& Line(int index, const std::string& path, int32_t phrase, int32_t n, M method,
                        int32_t silence, int rateIndex = 0) {
        doc_.Lines[index] = VoiceLine(path, phrase, n, method, doc_.Device.Rate[rateIndex]);
        doc_.Lines[index].attribute[1] = silence;
        return doc_.Lines[index];
    }
};

TEST_F(Family15And16ImageTest, Family15PhraseTableDataAndEndMarkerOnZn9945) {
    UseChip(kZn9945, 0x8000);  // MaxDataSize 0x30000
    const std::string adpcm = voices_.Pcm("a.pcm", 100, 1);
    Line(4, PcmWith(voices_, "n.pcm", {0, 64, -32768}), 0, 3, M::NonlinearPcm8, 2048, 2);  // 3072 ms
    Line(0, adpcm, 1, 100, M::Adpcm_4bit, 100, 0);                                         // 150 ms
    Line(1, PcmWith(voices_, "s.pcm", {0x1234, -255, -256, 0x7FFF}), 2, 4, M::StraightPcm8, 4, 1);  // 6 ms
    // Five data bytes reserved: the sixth byte of the file is not taken.
    Line(2, MelodyWith(voices_, "tune.dat", HexRows({"DE AD BE EF 01 99"})), 3, 5, M::Melody, 4);
    WorksheetLine& beep = doc_.Lines[3];
    beep.used = 1;
    beep.kind = LineKind::Beep;
    beep.phraseNumber = 4;
    beep.attribute[0] = 2;  // "Single"
    beep.attribute[1] = 1;  // 1.0 kHz
    WorksheetLine& silence = doc_.Lines[5];
    silence.used = 1;
    silence.kind = LineKind::Silence;
    silence.phraseNumber = 5;  // silence lines write no entry
    LayoutRom(doc_);
    ASSERT_EQ(doc_.Lines[0].romStart, 0x7C8);
    ASSERT_EQ(doc_.Lines[1].romStart, 0x7FA);
    ASSERT_EQ(doc_.Lines[2].romStart, 0x7FE);
    ASSERT_EQ(doc_.Lines[4].romStart, 0x803);
    ASSERT_EQ(doc_.DataEnd, 0x806);

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    EXPECT_TRUE(prompt_.messages.empty());
    Bytes expected(0x30000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x7C8, 0x00);
    PutBytes(expected, 0, HexRows({
        "62 F8 08 03 BF 00 08 05",  // nonlinear (3 << 5), rate index 2; a = 64, b = 32
        "03 48 07 C8 89 00 07 F9",  // 4bit ADPCM, rate index 0; a = b = 10
        "41 08 07 FA 81 00 07 FD",  // straight (2 << 5), rate index 1; a = b = 2
        "20 20 07 FE 80 00 08 02",  // melody: attribute 4 << 3
        "A0 50 00 00 80 00 00 00",  // beep "Single" at 1.0 kHz
    }));
    PutBytes(expected, 0x7C0, HexRows({"00 02 FF FD 80 02 FF FF"}));
    PutBytes(expected, 0x7C8, NibbleSwapped(StoredCodes(adpcm, 100, 1, 50)));
    PutBytes(expected, 0x7FA, HexRows({"12 00 FF 7F", "DE AD BE EF 01", "00 01 80"}));
    PutBytes(expected, 0x2FFFD, HexRows({"77 AB F6"}));
    const Bytes image = Image();
    ASSERT_EQ(image.size(), expected.size());
    for (std::size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], expected[i]) << "offset " << i;
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2, 3, 4}));
}

TEST_F(Family15And16ImageTest, Zn35577HasFixedChipBytesAndNoEndMarker) {
    UseChip(kZn35577, 0x40000);  // MaxDataSize 0x80000
    doc_.BlankData = 0xA5;
    Line(0, PcmWith(voices_, "s.pcm", {0x4000, 0x5000}), 0, 2, M::StraightPcm8, 4);
    LayoutRom(doc_);
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    const Bytes image = Image();
    ASSERT_EQ(image.size(), 0x80000u);
    EXPECT_EQ(Slice(image, 0x7C0, 10), HexRows({"00 30 00 00 00 30 00 00 40 50"}));
    EXPECT_EQ(Slice(image, 0x7FFFD, 3), HexRows({"A5 A5 A5"}));
}

TEST_F(Family15And16ImageTest, Family15RoundsSilencesToCodesAndSaysSo) {
    UseChip(kZn9945, 0x8000);
    // 100.5 ms has no code; 99 ms (a = 11, b = 6) and 102 ms are as near,
    // 99 ms comes first.
    Line(0, PcmWith(voices_, "s.pcm", {0, 0}), 7, 2, M::StraightPcm8, 67);
    LayoutRom(doc_);
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].text, "Re-calculated \"Silence\" Value.");
    EXPECT_EQ(prompt_.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(doc_.Lines[0].attribute[1], 66);
    EXPECT_EQ(Slice(Image(), 7 * 8, 8), HexRows({"43 28 07 C8 8A 00 07 C9"}));
}

TEST_F(Family15And16ImageTest, Family15MelodyThatCannotFillItsAreaIsRefused) {
    UseChip(kZn9945, 0x8000);
    struct Case {
        bool exists;
        std::vector<std::string> messages;
    };
    for (const Case& c : {Case{true, {"File read error."}},
                          Case{false, {"File open error.", "File read error."}}}) {
        SCOPED_TRACE(c.exists);
        prompt_.messages.clear();
        std::string path = (voices_.Path() / "missing.dat").string();
        if (c.exists) path = MelodyWith(voices_, "short.dat", HexRows({"01 02 03"}));
        Line(0, path, 0, 4, M::Melody, 4);
        LayoutRom(doc_);
        EXPECT_EQ(Build(), 0);
        EXPECT_EQ(prompt_.FirstLines(), c.messages);
        if (c.exists) {
            EXPECT_EQ(prompt_.Last(), "File read error.\nWorksheet line 1: User No : 0, Phrase No : 0\n" + path +
                                          "\nIt holds 3 bytes of data; the worksheet line counts 4.");
        }
        EXPECT_FALSE(image_.has_value());
    }
}

// The family-16 header words as the two half-images hold them.
Bytes HeaderHalf(const std::vector<uint16_t>& words, int pass) {
    Bytes half(0x1000, 0);
    for (std::size_t i = 0; i < words.size(); ++i)
        half[i] = static_cast<uint8_t>(pass == 0 ? words[i] >> 8 : words[i] & 0xFF);
    return half;
}

TEST_F(Family15And16ImageTest, Family16HighAndLowImagesOnZn9177W) {
    UseChip(kZn9177W, 0x20000);  // rates 4000, 5333, 6400
    const std::string a = PcmWith(voices_, "a.pcm", {0x0F0F, -2, 0x1234});
    std::vector<int16_t> b(0x10203);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<int16_t>(i * 37);
    Line(0, a, 0, 3, M::StraightPcm8, 0, 0);
    Line(1, a, 1, 3, M::StraightPcm8, 0, 0);  // shares line 0's data, has its own entry
    Line(2, PcmWith(voices_, "b.pcm", b), 2, 0x10203, M::StraightPcm8, 0, 1);
    LayoutRom(doc_);
    ASSERT_EQ(doc_.Lines[1].romStart, 0x1000);
    ASSERT_EQ(doc_.Lines[2].romStart, 0x1800);
    ASSERT_EQ(doc_.DataEnd, 0x12000);  // 33 units of 0x800 for the long voice
    // Start code (0, 1, 0); 331 units of 200 samples end at (0, 21, 10).
    ASSERT_EQ(doc_.Lines[2].attribute[0], 0x010);
    ASSERT_EQ(doc_.Lines[2].attribute[1], 0x15A);
    // Codes with every nibble and bit 12 set show how they are split.
    doc_.Lines[2].attribute[0] = 0x1ABC;
    doc_.Lines[2].attribute[1] = 0x1DEF;

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    const std::vector<uint16_t> shortEntry{0x0205, 0x0000, 0x0300, 0x0000, 0x0000, 0xAA00,
                                           0x5506, 0x4000, 0x0000, 0x0000, 0x0000, 0x0000};
    std::vector<uint16_t> header{0x0300, 0x0000};
    header.insert(header.end(), shortEntry.begin(), shortEntry.end());
    header.insert(header.end(), shortEntry.begin(), shortEntry.end());
    for (uint16_t w : {0x0305, 0x0000, 0x0301, 0x020A, 0x010B, 0xAA0C, 0x5506, 0x5300, 0x0001, 0x000D,
                       0x000E, 0x000F})
        header.push_back(w);

    Bytes expected(0x40000, 0xFF);
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t base = pass * 0x20000;
        PutBytes(expected, base, HeaderHalf(header, pass));
        std::fill(expected.begin() + base + 0x1000, expected.begin() + base + 0x12000, 0x00);
        PutBytes(expected, base + 0x1000, pass == 0 ? HexRows({"0F FF 12"}) : HexRows({"00 F0 31"}));
        for (std::size_t i = 0; i < b.size(); ++i) {
            const auto word = static_cast<uint16_t>(b[i]);
            expected[base + 0x1800 + i] = pass == 0 ? static_cast<uint8_t>(word >> 8)
                                                    : static_cast<uint8_t>((word & 0xF0) | (i + 1 == b.size()));
        }
    }
    const Bytes image = Image();
    ASSERT_EQ(image.size(), expected.size());
    for (std::size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], expected[i]) << "offset " << i;
    // Each pass counts its voices from 1.
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2, 1, 2}));
}

TEST_F(Family15And16ImageTest, Family16HeaderHolds341Entries) {
    UseChip(kZn9177W, 0x20000);
    const std::string a = PcmWith(voices_, "a.pcm", {0x0100});
    for (int i = 0; i < 342; ++i) Line(i, a, i % 320, 1, M::StraightPcm8, 0);
    doc_.Lines[341].used = 0;
    LayoutRom(doc_);
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    const Bytes image = Image();
    // 341 = 0x155: the count's low byte, then its high byte, in the high
    // bytes of words 0 and 1; the last entry ends at word 4093.
    EXPECT_EQ(Slice(image, 0, 2), HexRows({"55 01"}));
    EXPECT_EQ(Slice(image, 2 + 12 * 340, 12), HexRows({"02 00 01 00 00 AA 55 40 00 00 00 00"}));
    EXPECT_EQ(Slice(image, 0x20000, 2), HexRows({"00 00"}));

    // One more line sharing the voice does not fit the header.
    doc_.Lines[341].used = 1;
    LayoutRom(doc_);
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(prompt_.Last(), "Too many phrases error. (ZN9177 Header Area : 341 at most)");
    EXPECT_FALSE(image_.has_value());
}

}  // namespace
}  // namespace hq
