// Whole images of RomFamily 10, 11 and 14 checked byte by byte: the
// user-address and phrase tables, the control block, the 8-bit samples and,
// in families 10 and 11, the silence codes added before and after each
// phrase.  Addresses are the layout's, worked out by hand.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "HexRows.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Family10to14Formats.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/RecordingPrompt.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {
namespace {

using namespace hq::test;
using M = CodingMethod;

// Fixture helpers that turn worksheet lines into chained user-address entries for the family 11
// and 14 tests; all other setup comes from ImageFixture.
class PcmEditRomImagesTest : public ImageFixture {
protected:
    // Overwrites only the three chain fields, so it can be called after VoiceLine without
    // disturbing the voice fields it set.
    void Chain(std::size_t index, int32_t userAddress, ChainPosition position) {
        doc_.Lines[index].userAddress = userAddress;
        doc_.Lines[index].chained = 1;
        doc_.Lines[index].position = position;
    }
    // InitLine clears the line first, so nothing left from a previous setup of that line leaks
    // into the element; the length goes in attribute[5].
    void Silence(std::size_t index, int32_t userAddress, ChainPosition position, int32_t length,
                 LineKind kind = LineKind::Silence) {
        WorksheetLine& line = doc_.Lines[index];
        InitLine(line);
        line.used = 1;
        line.kind = kind;
        line.attribute[5] = length;
        Chain(index, userAddress, position);
    }
};

// Unlike PutBytes, this has no bounds check: the caller keeps at + bytes.size() within the image.
void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// The block is written at the controlBlock offset of the family's layout, so each test needs only
// the family number.
void PutControl(Bytes& image, int32_t family) {
    const auto block = PcmEditRomControlBlock(family);
    Put(image, static_cast<std::size_t>(PcmEditRomLayoutOf(family).controlBlock), Bytes(block.begin(), block.end()));
}

Bytes Nonlinear(const std::vector<int16_t>& samples) {
    Bytes out;
    for (int16_t s : samples) out.push_back(LinearToNonlinear(s));
    return out;
}

// Integer division truncates toward zero, so -255 gives 0 and -256 gives -1, which the cast stores
// as 0xFF.
Bytes Straight(const std::vector<int16_t>& samples) {
    Bytes out;
    for (int16_t s : samples) out.push_back(static_cast<uint8_t>(s / 256));
    return out;
}

// Parts are appended in list order, which is also their order in the image.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(PcmEditRomImagesTest, Family10AddsHeadAndTailSilence) {
    UseChip(25);  // KVK6275: rates 4000, 5333, 6400, 8000 ...
    const std::string a = voices_.Pcm("a.pcm", 1000, 1);
    const std::string b = voices_.Pcm("b.pcm", 500, 2);
    doc_.Lines[0] = VoiceLine(a, 1, 1000, M::NonlinearPcm8, 8000);
    SetAddresses(doc_.Lines[0], 0x560, 0x947);
    doc_.Lines[1] = VoiceLine(b, 2, 500, M::StraightPcm8, 6400);
    SetAddresses(doc_.Lines[1], 0x948, 0xB3B);
    doc_.DataEnd = 0xB3C;
    doc_.SilenceTable[1] = {2, 3};
    doc_.SilenceTotal = 5;
    const WorksheetLines before = doc_.Lines;
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    EXPECT_TRUE(prompt_.messages.empty());
    EXPECT_EQ(doc_.Lines, before);  // the moved addresses are the builder's own

    // Unused space is 0xFF; the table area below the first phrase at 0x560 is zeroed before the
    // entries are written.
    Bytes expected(0x8000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x560, 0x00);
    expected[1] = 0x03;
    // Entries are 8 bytes each; every one from 1 to 63 starts with 0x01 unless a later Put
    // overwrites it.
    for (int e = 1; e < 64; ++e) expected[e * 8] = 0x01;
    // Phrase 1 covers 0x560..0x94C (2 + 1000 + 3 bytes), phrase 2 0x94D..0xB40.
    Put(expected, 0x208, {0x80, 0x00, 0x05, 0x60, 0x00, 0x00, 0x09, 0x4C});
    // Phrase 1's two silences shift phrase 2 by 2 + 3 = 5 bytes: 0x948 + 5 = 0x94D, and its 500
    // bytes end at 0x94D + 0x1F3 = 0xB40, which is DataEnd 0xB3C plus SilenceTotal 5, less one.
    Put(expected, 0x210, {0x06, 0x00, 0x09, 0x4D, 0x00, 0x00, 0x0B, 0x40});
    PutControl(expected, 10);
    Put(expected, 0x560, Concat({Bytes(2, 0), Nonlinear(Signal(1000, 1)), Bytes(3, 0), Straight(Signal(500, 2))}));
    EXPECT_EQ(Image(), expected);
    // One progress position per voice line written.
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2}));
}

TEST_F(PcmEditRomImagesTest, Family11SequencesAndPhrasesOutOfOrder) {
    UseChip(28);  // KVK6253
    const std::string a = voices_.Pcm("a.pcm", 1000, 3);
    const std::string b = voices_.Pcm("b.pcm", 500, 4);
    doc_.Lines[0] = VoiceLine(b, 2, 500, M::NonlinearPcm8);
    Chain(0, 1, ChainPosition::First);
    Silence(1, 1, ChainPosition::Middle, 7);
    Silence(2, 1, ChainPosition::Last, 9, LineKind::Beep);  // takes an element, writes nothing
    doc_.Lines[3] = VoiceLine(b, 2, 500, M::NonlinearPcm8);  // phrase 2 again: counted once
    Chain(3, 3, ChainPosition::Single);
    doc_.Lines[4] = VoiceLine(a, 1, 1000, M::NonlinearPcm8);
    Chain(4, 2, ChainPosition::Single);
    SetAddresses(doc_.Lines[0], 0x880, 0xA73);
    SetAddresses(doc_.Lines[3], 0x880, 0xA73);
    SetAddresses(doc_.Lines[4], 0xA74, 0xE5B);
    doc_.DataEnd = 0xE5C;
    doc_.SilenceTable[2] = {1, 1};
    doc_.SilenceTable[1] = {2, 3};
    doc_.SilenceTotal = 9;  // the check counts phrase 2 on both of its lines
    ASSERT_EQ(Build(), 1) << prompt_.Last();

    Bytes expected(0x8000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x880, 0x00);
    // The user table has 127 entries of 8 bytes; as the bytes at 16 and 24 show, a single phrase's
    // entry holds 0x80 plus its phrase number.
    for (int e = 1; e < 128; ++e) expected[e * 8] = 0x01;
    Put(expected, 0, {0x20, 0x36});
    Put(expected, 8, {0x82, 0x07, 0x00});
    expected[16] = 0x81;
    expected[24] = 0x82;
    // Phrase 2 (first in line order) moves by nothing and covers its 502
    // bytes; phrase 1 moves by 2, not 4, and covers its 1005 bytes.
    Put(expected, 0x410, {0x80, 0x00, 0x08, 0x80, 0x00, 0x00, 0x0A, 0x75});
    // Phrase 1 starts at 0xA74 plus phrase 2's 1 + 1 silence bytes, and 0xA76 + 1005 - 1 = 0xE62.
    Put(expected, 0x408, {0x80, 0x00, 0x0A, 0x76, 0x00, 0x00, 0x0E, 0x62});
    PutControl(expected, 11);
    // Phrase 2's data is written once even though two lines use it, so its silences appear only
    // once here.
    Put(expected, 0x880, Concat({Bytes(1, 0), Nonlinear(Signal(500, 4)), Bytes(1, 0), Bytes(2, 0),
                                 Nonlinear(Signal(1000, 3)), Bytes(3, 0)}));
    EXPECT_EQ(Image(), expected);
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2}));
}

TEST_F(PcmEditRomImagesTest, Family11FillReachesTheUnitAboveDataAndSilence) {
    UseChip(28);
    doc_.UnitSize = 0x400;
    const std::string a = voices_.Pcm("a.pcm", 0x37C, 5);
    doc_.Lines[0] = VoiceLine(a, 0, 0x37C, M::NonlinearPcm8);
    SetAddresses(doc_.Lines[0], 0x880, 0xBFB);
    doc_.DataEnd = 0xBFC;
    doc_.SilenceTable[0] = {5, 5};
    doc_.SilenceTotal = 10;
    ASSERT_EQ(Build(), 1);
    const Bytes image = Image();
    // 0xBFC + 10 = 0xC06 rounds up to the next multiple of UnitSize 0x400, giving 0x1000; the
    // phrase itself ends at 0xC05.
    ASSERT_EQ(image.size(), 0x1000u);  // U(0xBFC + 10)
    EXPECT_EQ(Bytes(image.begin() + 0xC06, image.end()), Bytes(0x1000 - 0xC06, 0xFF));
    EXPECT_EQ(Bytes(image.begin() + 0x400, image.begin() + 0x408),
              (Bytes{0x80, 0x00, 0x08, 0x80, 0x00, 0x00, 0x0C, 0x05}));
}

TEST_F(PcmEditRomImagesTest, Family14IgnoresSilenceAndWritesEveryLine) {
    UseChip(32);  // KVK6254
    // ApplyDevice must accept the oscillator change before the build picks up the device settings.
    doc_.Device.OscillatorKind = 2;  // "X'tal(External)"
    ASSERT_TRUE(ApplyDevice(doc_.Device));
    const std::string a = voices_.Pcm("a.pcm", 100, 6);
    const std::string b = voices_.Pcm("b.pcm", 50, 7);
    doc_.Lines[0] = VoiceLine(a, 3, 100, M::NonlinearPcm8);
    Chain(0, 2, ChainPosition::Single);
    doc_.Lines[1] = VoiceLine(a, 3, 100, M::NonlinearPcm8);
    Chain(1, 4, ChainPosition::Single);
    doc_.Lines[2] = VoiceLine(b, 1, 50, M::NonlinearPcm8);
    doc_.Lines[2].userAddress = 5;
    SetAddresses(doc_.Lines[0], 0x300, 0x363);
    SetAddresses(doc_.Lines[1], 0x300, 0x363);
    SetAddresses(doc_.Lines[2], 0x364, 0x395);
    doc_.DataEnd = 0x396;
    doc_.SilenceTable[3] = {5, 5};  // not used by this family
    doc_.SilenceTotal = 10;
    ASSERT_EQ(Build(), 1);

    Bytes expected(0x8000, 0xFF);
    std::fill(expected.begin(), expected.begin() + 0x300, 0x00);
    Put(expected, 0, {0x25, 0x31});
    for (int e = 1; e < 32; ++e) expected[e * 8] = 0x01;
    expected[2 * 8] = 0x83;
    expected[4 * 8] = 0x83;
    expected[5 * 8] = 0x81;
    Put(expected, 0x118, {0x80, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x63});
    // Phrase 3's data is written once, so phrase 1 follows it directly at 0x364 and no silence
    // bytes come between.
    Put(expected, 0x108, {0x80, 0x00, 0x03, 0x64, 0x00, 0x00, 0x03, 0x95});
    PutControl(expected, 14);
    Put(expected, 0x300, Concat({Nonlinear(Signal(100, 6)), Nonlinear(Signal(50, 7))}));
    EXPECT_EQ(Image(), expected);
}

// The path is never written, so reading the voice fails: the build returns 0, reports a single
// read error and leaves no image.
TEST_F(PcmEditRomImagesTest, VanishedVoiceIsAReadError) {
    UseChip(25);
    doc_.Lines[0] = VoiceLine((voices_.Path() / "gone.pcm").string(), 1, 100, M::NonlinearPcm8);
    SetAddresses(doc_.Lines[0], 0x560, 0x5C3);
    doc_.DataEnd = 0x5C4;
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(prompt_.FirstLines(), std::vector<std::string>{"File read error."});
    EXPECT_FALSE(image_.has_value());
}

}  // namespace
}  // namespace hq
