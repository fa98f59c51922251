// Images of RomFamily 17, 18 and 20 checked byte by byte: phrase
// descriptors of single and stereo lines, pointer entries, sequence tables
// of voice and silence elements (mono and stereo), the silent block, the
// entries of unused user addresses and the 16-bit alignment.  Addresses are
// worked out by hand and checked against the layout first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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
using P = ChainPosition;

// Chip indices handed to UseChip by the tests below.
constexpr int32_t kKvk6247 = 41;
constexpr int32_t kZn9987 = 43;
constexpr int32_t kZn9919 = 45;

class Family17to20ImageTest : public ImageFixture {
protected:
    // Fills line `index` from a fresh VoiceLine, then sets the user address and the stereo flag.
    // The whole line is replaced, so Chain must be called after Voice, never before.
    WorksheetLine& Voice(int index, const std::string& path, int32_t userAddress, int32_t phrase, int32_t n,
                         M method, int32_t fs, bool stereo = false) {
        WorksheetLine& line = doc_.Lines[index];
        line = VoiceLine(path, phrase, n, method, fs);
        line.userAddress = userAddress;
        line.stereo = stereo ? 1 : 0;
        return line;
    }
    // Marks the line as a sequence element at the given position. It is called after Voice, whose
    // assignment of a new VoiceLine would clear these two fields.
    void Chain(int index, P position) {
        doc_.Lines[index].chained = 1;
        doc_.Lines[index].position = position;
    }
    // InitLine resets the slot first, so nothing from an earlier use survives. A silence is always
    // chained, so even a lone one needs P::Single, as in the family 18 test.
    void Silence(int index, int32_t userAddress, double seconds, P position, bool stereo = false) {
        WorksheetLine& line = doc_.Lines[index];
        InitLine(line);
        line.used = 1;
        line.kind = LineKind::Silence;
        line.userAddress = userAddress;
        line.seconds = seconds;
        line.stereo = stereo ? 1 : 0;
        Chain(index, position);
    }
    // The table of 256 entries, every entry `unused` except those given.
    static Bytes Table(const Bytes& unused, std::initializer_list<std::pair<int, const char*>> entries) {
        Bytes table;
        // 256 copies of `unused` make the 0x800-byte table only if `unused` is 8 bytes long,
        // because the entries below are placed at u * 8.
        for (int u = 0; u < 256; ++u) table.insert(table.end(), unused.begin(), unused.end());
        // Each given row overwrites its entry at u * 8; entry 10, for example, lands at 0x50.
        for (const auto& [u, row] : entries) PutBytes(table, static_cast<std::size_t>(u) * 8, HexRows({row}));
        return table;
    }
    void ExpectImage(const Bytes& expected) {
        const Bytes image = Image();
        // Sizes are asserted first so the byte loop never reads past either buffer. The loop then
        // stops at the first difference and reports its offset.
        ASSERT_EQ(image.size(), expected.size());
        for (std::size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], expected[i]) << "offset " << i;
    }
};

TEST_F(Family17to20ImageTest, Family17DescriptorsSequenceAndSilentBlock) {
    UseChip(kKvk6247);
    const std::string v = voices_.Pcm("v.pcm", 100, 1);
    const std::string w = voices_.Pcm("w.pcm", 4, 2);
    // 100 samples of 4-bit codes give 50 bytes at 0x900..0x931, so the stereo line starts right
    // behind them at 0x932.
    Voice(0, v, 3, 3, 100, M::Adpcm2_4bit, 8000);
    // The stereo line's two halves take two bytes each, at 0x932 and 0x934, and fill entries 10
    // and 11. Straight storage keeps each sample's high byte: 0x12, 0xFF, 0x7F, 0x01.
    Voice(1, PcmWith(voices_, "s.pcm", {0x1234, -256}, {0x7F00, 0x0100}), 10, 10, 2, M::StraightPcm8, 16000, true);
    // User address 1: voice, 0.1 s of silence, the voice of line 0 again.
    Voice(2, w, 1, 20, 4, M::Adpcm_4bit, 4000);
    Chain(2, P::First);
    Silence(3, 1, 0.1, P::Middle);
    Voice(4, v, 1, 3, 100, M::Adpcm2_4bit, 8000);
    Chain(4, P::Last);
    LayoutRom(doc_);
    ASSERT_EQ(doc_.Lines[1].romStart, 0x932);
    // The stereo line takes four bytes, so w's two code bytes start at 0x936 and the voice data
    // ends at 0x938.
    ASSERT_EQ(doc_.Lines[2].romStart, 0x936);
    ASSERT_EQ(doc_.Lines[4].romStart, 0x900);
    // Data end 0x938, then 20 bytes of silence and the 17-byte sequence table.
    ASSERT_EQ(doc_.SeqArea, (std::array<int32_t, 5>{0x95D, 17, 1, 1, 20}));
    // 0x938 plus 20 silent bytes gives 0x94C. Adding the 17-byte table (8 for w, 1 for the
    // silence, 8 for v) gives 0x95D. SeqArea[0] minus SeqArea[1] is the table's start, as the
    // 256-voice test also uses.
    ASSERT_EQ(doc_.DataEnd, 0x95D);

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    EXPECT_TRUE(prompt_.messages.empty());
    Bytes expected(0x8000, 0xFF);
    // Every unused entry points at the silent block 0x938..0x94B. Its end field 0x94A, like 0x930
    // for the 50 bytes from 0x900, is the start of the last two-byte word.
    PutBytes(expected, 0, Table(HexRows({"20 00 09 38 00 00 09 4A"}),  // the silent block
                                {{1, "80 00 09 4C 00 00 09 5C"},       // pointer to the sequence
                                 {3, "11 00 09 00 00 00 09 30"},       // 4bit ADPCM2 at 8000 Hz
                                 {10, "22 00 09 32 00 00 09 32"},      // left half, straight, 16000 Hz
                                 {11, "22 00 09 34 00 00 09 34"}}));   // right half
    // 0x800..0x8FF stays zero between the table and the data at 0x900.
    PutBytes(expected, 0x800, Bytes(0x100, 0x00));
    PutBytes(expected, 0x900, NibbleSwapped(StoredCodes(v, 100, 1, 50)));
    PutBytes(expected, 0x932, HexRows({"12 FF 7F 01"}));
    PutBytes(expected, 0x936, NibbleSwapped(StoredCodes(w, 4, 1, 2)));
    PutBytes(expected, 0x938, Bytes(20, 0x00));
    // The sequence at 0x94C holds w's element, one byte for 0.1 s of silence, then v's element
    // pointing back at 0x900.
    PutBytes(expected, 0x94C, HexRows({"80 00 09 36 00 00 09 36", "19", "91 00 09 00 00 00 09 30"}));
    ExpectImage(expected);
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2, 3}));
}

TEST_F(Family17to20ImageTest, Family18SinglesStereoSequenceAndAlignedWords) {
    UseChip(kZn9987);
    const std::string v = voices_.Pcm("v.pcm", 100, 1);
    std::vector<int16_t> ramp(101);
    // i * 256 - 12800 has high byte i - 50, and straight 8-bit storage keeps that byte: i = 0
    // gives 0xCE00, stored as 0xCE.
    for (int i = 0; i < 101; ++i) ramp[i] = static_cast<int16_t>(i * 256 - 12800);  // straight bytes i - 50
    const std::string two = voices_.Pcm("two.pcm", 7, 3);
    const std::string st = voices_.Pcm("st.pcm", 3, 4, true);
    Voice(0, v, 3, 3, 100, M::Adpcm2_4bit, 8000);
    Voice(1, PcmWith(voices_, "ramp.pcm", ramp), 4, 4, 101, M::StraightPcm8, 6400);
    Voice(2, PcmWith(voices_, "w.pcm", {0x1234, -2}), 5, 5, 2, M::StraightPcm16, 12000);
    Voice(3, two, 6, 6, 7, M::Adpcm2_2bit, 4000);
    Chain(3, P::Single);
    Silence(4, 7, 0.1, P::Single);
    Voice(5, st, 8, 8, 3, M::Adpcm2_4bit, 8000, true);
    Chain(5, P::First);
    Silence(6, 8, 0.02, P::Last, true);
    LayoutRom(doc_);
    // v's 50 bytes end at 0x831, and the 101-byte ramp fills 0x832..0x896. The 16-bit voice is
    // therefore pushed from the odd 0x897 to 0x898.
    ASSERT_EQ(doc_.Lines[1].romStart, 0x832);
    ASSERT_EQ(doc_.Lines[2].romStart, 0x898);  // 0x897 is odd
    // Two 16-bit samples take 0x898..0x89B. Seven 2-bit codes take two bytes at 0x89C, and the
    // stereo voice follows at 0x89E.
    ASSERT_EQ(doc_.Lines[3].romStart, 0x89C);
    ASSERT_EQ(doc_.Lines[5].romStart, 0x89E);
    // The silent block takes 0x8A2..0x8B5, then 30 sequence bytes start at 0x8B6. These are 8 for
    // the single voice, 2 for the single silence and 10 for each stereo half, ending at 0x8D4.
    ASSERT_EQ(doc_.SeqArea, (std::array<int32_t, 5>{0x8D4, 30, 1, 9, 9}));

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    EXPECT_TRUE(prompt_.messages.empty());
    Bytes expected(0x8000, 0xFF);
    // Unlike family 17, the end fields here name the last byte: 0x831 for v and 0x89B for the
    // 16-bit voice. The stereo sequence at user address 8 takes entries 8 and 9, one per channel.
    PutBytes(expected, 0, Table(HexRows({"30 00 08 A2 00 00 08 B5"}),  // the silent block
                                {{3, "11 00 08 00 40 00 08 31"},       // last code in bit 6
                                 {4, "38 00 08 32 00 00 08 96"},       // straight, 6400 Hz (code 8)
                                 {5, "4D 00 08 98 00 00 08 9B"},       // 16-bit, 12000 Hz (code 13)
                                 {6, "80 00 08 B6 00 00 08 BD"},       // single voice
                                 {7, "80 00 08 BE 00 00 08 BF"},       // single silence
                                 {8, "80 00 08 C0 00 00 08 C9"},       // left sequence
                                 {9, "80 00 08 CA 00 00 08 D3"}}));    // right sequence
    PutBytes(expected, 0x800, NibbleSwapped(StoredCodes(v, 100, 1, 50)));
    for (int i = 0; i < 101; ++i) expected[0x832 + i] = static_cast<uint8_t>(i - 50);
    // One fill byte at 0x897, then the two samples little-endian: 0x1234 as 34 12 and -2 as FE FF.
    PutBytes(expected, 0x897, HexRows({"00 34 12 FE FF"}));
    PutBytes(expected, 0x89C, StoredCodes(two, 7, 1, 2));  // 2-bit codes as they are
    // Two channels of 2 bytes each: the left half at 0x89E..0x89F and the right at 0x8A0..0x8A1,
    // as the two sequence elements show.
    PutBytes(expected, 0x89E, NibbleSwapped(StoredCodes(st, 3, 2, 4)));
    PutBytes(expected, 0x8A2, Bytes(20, 0x00));
    PutBytes(expected, 0x8B6, HexRows({
        "00 00 08 9C 80 00 08 9D",         // 7 codes: the last one at position 2
        "80 18",                           // 0.1 s
        "11 00 08 9E 00 00 08 9F 80 04",   // left half, 0.02 s
        "11 00 08 A0 00 00 08 A1 80 04",   // right half, the same silence
    }));
    ExpectImage(expected);
}

TEST_F(Family17to20ImageTest, Family20FixedBytesUnusedEntriesAndSequence) {
    UseChip(kZn9919);
    const std::string v = voices_.Pcm("v.pcm", 100, 1);
    std::vector<int16_t> steps(20);
    for (int i = 0; i < 20; ++i) steps[i] = static_cast<int16_t>(i * 256);
    Voice(0, v, 5, 5, 100, M::Adpcm2_4bit, 8000);
    Voice(1, PcmWith(voices_, "steps.pcm", steps), 7, 7, 20, M::StraightPcm8, 4000);
    Chain(1, P::First);
    Silence(2, 7, 0.1, P::Last);
    LayoutRom(doc_);
    // v's 50 bytes follow the 8 fixed bytes at 0x808..0x839, and the 20 straight bytes take
    // 0x83A..0x84D.
    ASSERT_EQ(doc_.Lines[1].romStart, 0x83A);
    // There is no silent block here (SeqArea[2] is 0), so the 10-byte sequence starts at 0x84E,
    // straight after the data.
    ASSERT_EQ(doc_.SeqArea, (std::array<int32_t, 5>{0x858, 10, 0, 7, 7}));

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    Bytes expected(0x8000, 0xFF);
    PutBytes(expected, 0, Table(HexRows({"30 00 08 01 00 00 08 03"}),
                                {{5, "11 00 08 08 40 00 08 39"}, {7, "80 00 08 4E 00 00 08 57"}}));
    PutBytes(expected, 0x800, HexRows({"13 00 08 00 40 00 08 07"}));
    PutBytes(expected, 0x808, NibbleSwapped(StoredCodes(v, 100, 1, 50)));
    // steps[i] = i * 256 stores byte i.
    for (int i = 0; i < 20; ++i) expected[0x83A + i] = static_cast<uint8_t>(i);
    PutBytes(expected, 0x84E, HexRows({"30 00 08 3A 00 00 08 4D", "BF 18"}));
    ExpectImage(expected);
}

TEST_F(Family17to20ImageTest, Family17WithoutSilentBlockLeavesUnusedEntriesZero) {
    UseChip(kKvk6247);
    Voice(0, PcmWith(voices_, "s.pcm", {0x0100, 0x0200}), 0, 255, 2, M::StraightPcm8, 8000);
    LayoutRom(doc_);
    ASSERT_EQ(doc_.SeqArea[2], 0);
    // With no silent block and no sequence, the data ends right after the two straight bytes at
    // 0x900.
    ASSERT_EQ(doc_.DataEnd, 0x902);
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    Bytes expected(0x8000, 0xFF);
    // The table and the area up to 0x8FF are zero, and only entry 0 is written over them.
    PutBytes(expected, 0, Bytes(0x900, 0x00));
    PutBytes(expected, 0, HexRows({"21 00 09 00 00 00 09 00"}));
    PutBytes(expected, 0x900, HexRows({"01 02"}));
    ExpectImage(expected);
}

TEST_F(Family17to20ImageTest, ImageOfWholeUnitsGetsNoFill) {
    UseChip(kZn9919);
    // 0x808 header bytes and 0x77F8 data bytes end exactly at 0x8000.
    std::vector<int16_t> samples(0x8000 - 0x808, 0x0100);
    samples.back() = 0x0200;
    // 0x77F8 samples of 0x0100 store byte 01 from 0x808 on, and the last sample's 02 lands at
    // 0x7FFF.
    Voice(0, PcmWith(voices_, "s.pcm", samples), 0, 0, static_cast<int32_t>(samples.size()), M::StraightPcm8, 8000);
    LayoutRom(doc_);
    ASSERT_EQ(doc_.DataEnd, 0x8000);
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    const Bytes image = Image();
    // Data ending exactly on 0x8000 gets no further unit of fill.
    ASSERT_EQ(image.size(), 0x8000u);
    EXPECT_EQ(Slice(image, 0x7FFE, 2), HexRows({"01 02"}));
}

// What the address-list builders refuse, with the message and no image.
TEST_F(Family17to20ImageTest, RefusedWorksheets) {
    // v is a stereo voice; shortVoice has 79 samples, one under the 2-bit minimum that the second
    // case reports.
    const std::string v = voices_.Pcm("v.pcm", 100, 1, true);
    const std::string shortVoice = voices_.Pcm("short.pcm", 79, 2);
    struct Case {
        const char* what;
        int32_t device;
        std::function<void()> lines;
        std::string message;
    };
    // A stereo line's right half takes the next user address, so one at 0xFF has no entry left for
    // it.
    const Case cases[] = {
        {"stereo line at the last user address", kKvk6247,
         [&] { Voice(0, v, 255, 1, 100, M::Adpcm2_4bit, 8000, true); },
         "'User No : FF' is out of range for this device."},
        {"2-bit voice under 80 samples", kZn9919,
         [&] {
             Voice(0, shortVoice, 2, 2, 79, M::Adpcm2_2bit, 8000);
             WriteText(doc_.Lines[0].name, "short");
         },
         "<short> is under minimum samples (in User Adrs : 2)"},
        {"right channel of a stereo sequence beyond 256 voices", kZn9987,
         [&] {
             for (int i = 0; i < 257; ++i) {
                 // All 257 stereo elements share user address 0x2A, one more than
                 // StereoSequenceOf256VoicesFits shows to fit.
                 Voice(i, v, 0x2A, 1, 100, M::Adpcm2_4bit, 8000, true);
                 Chain(i, i == 0 ? P::First : i == 256 ? P::Last : P::Middle);
             }
         },
         "'User No : 2A' is too many sequence error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from blank lines and no messages, so nothing carries over from the case
        // before. Exactly one message must then be shown.
        doc_.Lines = MakeBlankLines();
        prompt_.messages.clear();
        UseChip(c.device);
        c.lines();
        LayoutRom(doc_);
        EXPECT_EQ(Build(), 0);
        EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{c.message}));
        // A refused build leaves no image at all.
        EXPECT_FALSE(image_.has_value());
    }
}

TEST_F(Family17to20ImageTest, StereoSequenceOf256VoicesFits) {
    UseChip(kZn9987);
    const std::string v = voices_.Pcm("v.pcm", 100, 1, true);
    for (int i = 0; i < 256; ++i) {
        // 256 stereo elements of one file at user address 0x2A, so the voice data is stored once.
        Voice(i, v, 0x2A, 1, 100, M::Adpcm2_4bit, 8000, true);
        Chain(i, i == 0 ? P::First : i == 255 ? P::Last : P::Middle);
    }
    LayoutRom(doc_);
    // SeqArea[0] is the end of the sequence area and SeqArea[1] its length, so q is where the left
    // table starts.
    const int64_t q = int64_t{doc_.SeqArea[0]} - doc_.SeqArea[1];
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    const Bytes image = Image();
    // Left sequence of 2048 bytes, the right one behind it.
    const auto address = [](int64_t a) {
        // Three address bytes, most significant first.
        return Bytes{static_cast<uint8_t>(a >> 16), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)};
    };
    Bytes left{0x80}, right{0x80};
    // 256 elements of 8 bytes give 2048, so the left table is q..q+2047 and the right
    // q+2048..q+4095. Each pointer entry starts with 0x80 and has 0x00 between its start and end
    // addresses.
    for (const Bytes& part : {address(q), Bytes{0x00}, address(q + 2047)}) left.insert(left.end(), part.begin(), part.end());
    for (const Bytes& part : {address(q + 2048), Bytes{0x00}, address(q + 4095)})
        right.insert(right.end(), part.begin(), part.end());
    EXPECT_EQ(Slice(image, 0x2A * 8, 8), left);
    // The right table's pointer sits in entry 0x2B, one above the sequence's user address.
    EXPECT_EQ(Slice(image, 0x2B * 8, 8), right);
    EXPECT_EQ(q + 4096, doc_.SeqArea[0]);
    // The first right-channel element points at v's right half, 0x832..0x863, behind its left half
    // at 0x800..0x831.
    EXPECT_EQ(Slice(image, static_cast<std::size_t>(q + 2048), 8), HexRows({"11 00 08 32 40 00 08 63"}));
}

}  // namespace
}  // namespace hq
