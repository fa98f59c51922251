#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hq/romf/Catalogue.h"
#include "hq/romf/Layout.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {
namespace {

using M = CodingMethod;

struct VoiceInput {
    int32_t n;
    M method;
    bool stereo = false;
    const char* path = nullptr;  // default: a path of its own
};

// Addresses a line is expected to get: romStart, romEnd, romDataEnd.
struct Place {
    int32_t start, end, dataEnd;
};

class LayoutTest : public ::testing::Test {
protected:
    WorksheetLines lines = MakeBlankLines();
    DeviceParams device;

    void Chip(int32_t index, int32_t layoutMode = 0, int32_t unit = 128) {
        device = MakeDeviceParams(index);
        device.LayoutMode = layoutMode;
        device.BoundaryUnit = unit;
    }

    WorksheetLine& Voice(size_t index, int32_t n, M method, bool stereo = false,
                         const char* path = nullptr) {
        WorksheetLine& line = lines[index];
        line.used = 1;
        line.kind = LineKind::Voice;
        line.chained = 0;
        line.position = ChainPosition::None;
        line.sampleCount = n;
        line.method = method;
        line.stereo = stereo ? 1 : 0;
        line.phraseNumber = static_cast<int32_t>(index);
        line.userAddress = static_cast<int32_t>(index);
        WriteText(line.path, path ? std::string(path) : "/voices/v" + std::to_string(index) + ".wav");
        return line;
    }

    WorksheetLine& Silence(size_t index, bool stereo = false) {
        WorksheetLine& line = lines[index];
        line.used = 1;
        line.kind = LineKind::Silence;
        line.chained = 1;
        line.stereo = stereo ? 1 : 0;
        return line;
    }

    LayoutResult Run() { return LayoutLines(lines, device); }

    void ExpectPlace(size_t index, Place p) {
        SCOPED_TRACE("line " + std::to_string(index));
        EXPECT_EQ(lines[index].romStart, p.start);
        EXPECT_EQ(lines[index].romEnd, p.end);
        EXPECT_EQ(lines[index].romDataEnd, p.dataEnd);
    }

    void ExpectUntouched(size_t index) { ExpectPlace(index, {-1, -1, -1}); }
};

// One case per family: voices on consecutive lines, the addresses worked
// out by hand from the family's data start and size rule.
struct FamilyCase {
    const char* name;
    int32_t device;
    int32_t layoutMode;
    int32_t unit;
    std::vector<VoiceInput> voices;
    std::vector<Place> places;
    int32_t dataEnd;
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

class FamilyLayout : public LayoutTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyLayout, PlacesEveryVoice) {
    const FamilyCase& c = GetParam();
    Chip(c.device, c.layoutMode, c.unit);
    for (size_t i = 0; i < c.voices.size(); ++i) {
        Voice(i, c.voices[i].n, c.voices[i].method, c.voices[i].stereo, c.voices[i].path);
    }
    const LayoutResult r = Run();
    for (size_t i = 0; i < c.places.size(); ++i) ExpectPlace(i, c.places[i]);
    EXPECT_EQ(r.DataEnd, c.dataEnd);
    EXPECT_TRUE(r.LaidOut);
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyLayout,
    ::testing::Values(
        // b = 500, s = 500 + 4 + 1; then b = 127, s = 127 + 1 + 1; end marker 2.
        FamilyCase{"F1", 0, 0, 128, {{1000, M::Adpcm_4bit}, {254, M::Adpcm_4bit}},
                   {{0x220, 0x418, 0x418}, {0x419, 0x499, 0x499}}, 0x49C},
        // s = n / 2.
        FamilyCase{"F2", 6, 0, 128, {{1001, M::Adpcm_4bit}, {3, M::Adpcm_4bit}},
                   {{0x400, 0x5F3, 0x5F3}, {0x5F4, 0x5F4, 0x5F4}}, 0x5F5},
        FamilyCase{"F3continuous", 7, 0, 128, {{301, M::Adpcm_4bit}, {100, M::Adpcm_3bit}},
                   {{0, 149, 149}, {150, 199, 199}}, 200},
        // b = 150 takes two units of 128; b = 50 one.
        FamilyCase{"F3boundary", 7, 1, 128, {{301, M::Adpcm_4bit}, {100, M::Adpcm_3bit}},
                   {{0, 255, 149}, {256, 383, 305}}, 384},
        // A unit that is no power of two: b = 201 takes three units of 100.
        FamilyCase{"F4boundary", 8, 1, 100, {{402, M::Adpcm_4bit}, {1, M::Adpcm_4bit}},
                   {{0, 299, 200}, {300, 299, 299}}, 300},
        // 3-bit, n = 700: three blocks, 384 bytes.  4-bit, n = 1000: b = 500,
        // four blocks.
        FamilyCase{"F6", 13, 0, 128, {{700, M::Adpcm_3bit}, {1000, M::Adpcm_4bit}},
                   {{0, 0x17F, 0x17F}, {0x180, 0x37F, 0x373}}, 0x380},
        // n = 257 counts as 256: one block; 3-bit 681 counts as 680: two.
        FamilyCase{"F7", 14, 0, 128, {{257, M::Adpcm_4bit}, {681, M::Adpcm_3bit}},
                   {{0x800, 0x87F, 0x87F}, {0x880, 0x97F, 0x97F}}, 0x980},
        // KVK3317: b = 500, s = 503, no end marker.
        FamilyCase{"F8kvk3317", 15, 0, 128, {{1000, M::Adpcm_4bit}}, {{0xB00, 0xCF6, 0xCF6}}, 0xCF7},
        // Other family-8 chips: 4-bit 503 bytes, 8-bit 509 samples -> 508 +
        // 2 + 1 = 511, melody 77 bytes, end marker 3.
        FamilyCase{"F8kvk3319", 16, 0, 128,
                   {{1000, M::Adpcm_4bit}, {509, M::StraightPcm8}, {77, M::Melody}},
                   {{0xB00, 0xCF6, 0xCF6}, {0xCF7, 0xEF5, 0xEF5}, {0xEF6, 0xF42, 0xF42}}, 0xF46},
        FamilyCase{"F10", 24, 0, 128, {{300, M::NonlinearPcm8}, {2, M::StraightPcm8}},
                   {{0x560, 0x68B, 0x68B}, {0x68C, 0x68D, 0x68D}}, 0x68E},
        FamilyCase{"F11", 28, 0, 128, {{16, M::NonlinearPcm8}}, {{0x880, 0x88F, 0x88F}}, 0x890},
        // 4-bit ADPCM2 mono: ceil(5 / 2) = 3; 16-bit stereo: 2 x 2 x 10.
        FamilyCase{"F13continuous", 30, 0, 128,
                   {{5, M::Adpcm2_4bit}, {10, M::StraightPcm16, true}, {9, M::Adpcm2_6bit}},
                   {{0, 2, 2}, {3, 42, 42}, {43, 51, 51}}, 52},
        // Each channel rounded on its own: 3 bytes -> 16, twice; 17 -> 32.
        FamilyCase{"F13boundary", 30, 1, 16, {{5, M::Adpcm_4bit, true}, {17, M::NonlinearPcm8}},
                   {{0, 31, 5}, {32, 63, 48}}, 64},
        FamilyCase{"F14", 32, 0, 128, {{100, M::NonlinearPcm8}}, {{0x300, 0x363, 0x363}}, 0x364},
        // 4-bit: ceil(7 / 2) = 4; melody 5 bytes.
        FamilyCase{"F15", 34, 0, 128, {{7, M::Adpcm_4bit}, {5, M::Melody}, {3, M::StraightPcm8}},
                   {{0x7C8, 0x7CB, 0x7CB}, {0x7CC, 0x7D0, 0x7D0}, {0x7D1, 0x7D3, 0x7D3}}, 0x7D4},
        // Whole units of 0x800 bytes.
        FamilyCase{"F16", 40, 1, 2048, {{1000, M::StraightPcm8}, {2048, M::StraightPcm8}},
                   {{0x1000, 0x17FF, 0x13E7}, {0x1800, 0x1FFF, 0x1FFF}}, 0x2000},
        // 2-bit ADPCM2: ceil(9 / 4) = 3; 4-bit ADPCM2: ceil(7 / 2) = 4, x 2
        // stereo; no chained line: just the silent block of 20 bytes.
        FamilyCase{"F17", 41, 0, 128, {{9, M::Adpcm2_2bit}, {7, M::Adpcm2_4bit, true}},
                   {{0x900, 0x902, 0x902}, {0x903, 0x90A, 0x90A}}, 0x90B + 20},
        // A 16-bit voice after an 8-bit voice of 101 samples starts even.
        FamilyCase{"F18", 43, 0, 128, {{101, M::StraightPcm8}, {5, M::StraightPcm16}},
                   {{0x800, 0x864, 0x864}, {0x866, 0x86F, 0x86F}}, 0x870 + 20},
        // c = 1000, s = 1000 + 2 x 2; 5-bit 1020: 1020 + 2 x 2; the stereo
        // flag does not count.
        FamilyCase{"F19continuous", 44, 0, 128,
                   {{2000, M::Adpcm2_4bit}, {1020, M::Adpcm2_5bit, true}, {3, M::Adpcm2_2bit}},
                   {{0, 1003, 1003}, {1004, 2027, 2027}, {2028, 2030, 2030}}, 2031},
        // 8-bit ADPCM2 1021: 1021 + 2 x 3 = 1027, three units of 512.
        FamilyCase{"F19boundary", 44, 1, 512, {{2000, M::Adpcm2_4bit}, {1021, M::Adpcm2_8bit}},
                   {{0, 1023, 1003}, {1024, 2559, 2050}}, 2560},
        // 16-bit stereo 2 x 2 x 3 = 12 bytes at the even start 0x808; 4-bit
        // ADPCM2: ceil(3 / 2) = 2; 16-bit again moved to the even 0x816.
        FamilyCase{"F20", 45, 0, 128,
                   {{3, M::StraightPcm16, true}, {3, M::Adpcm2_4bit}, {1, M::NonlinearPcm8},
                    {2, M::StraightPcm16}},
                   {{0x808, 0x813, 0x813}, {0x814, 0x815, 0x815}, {0x816, 0x816, 0x816},
                    {0x818, 0x81B, 0x81B}},
                   0x81C}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

// The chip-less family 9 lays out like family 6 from 0x800.
TEST_F(LayoutTest, Family9BlocksFrom0x800) {
    device = MakeDeviceParams(13);
    device.RomFamily = 9;
    Voice(0, 700, M::Adpcm_3bit);
    Voice(1, 2, M::Adpcm_4bit);
    Silence(2);
    const LayoutResult r = Run();
    ExpectPlace(0, {0x800, 0x97F, 0x97F});
    ExpectPlace(1, {0x980, 0x9FF, 0x980});
    ExpectUntouched(2);
    EXPECT_EQ(lines[0].attribute[0], 0x10);
    EXPECT_EQ(lines[0].attribute[1], 0x12);
    EXPECT_EQ(lines[0].attribute[2], 20);
    EXPECT_EQ(lines[1].attribute[0], 0x13);
    EXPECT_EQ(lines[1].attribute[1], 0x13);
    EXPECT_EQ(lines[1].attribute[2], 0);
    EXPECT_EQ(r.DataEnd, 0xA00);
}

TEST_F(LayoutTest, Family6And7BlockValues) {
    Chip(13);  // KVK3122
    Voice(0, 700, M::Adpcm_3bit);
    Voice(1, 1000, M::Adpcm_4bit);
    Voice(2, 680, M::Adpcm_3bit);  // exactly two full blocks
    Run();
    const int32_t expected[3][3] = {{0, 2, 20}, {3, 6, 0x73}, {7, 8, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(lines[i].attribute[k], expected[i][k]) << i << ',' << k;
    }

    lines = MakeBlankLines();
    Chip(14);  // KVK3322
    Voice(0, 257, M::Adpcm_4bit);
    Voice(1, 681, M::Adpcm_3bit);
    Run();
    EXPECT_EQ(lines[0].attribute[0], 0x10);
    EXPECT_EQ(lines[0].attribute[1], 0x10);
    EXPECT_EQ(lines[0].attribute[2], 0x7F);
    EXPECT_EQ(lines[1].attribute[0], 0x11);
    EXPECT_EQ(lines[1].attribute[1], 0x12);
    EXPECT_EQ(lines[1].attribute[2], 0);
}

TEST_F(LayoutTest, Family16StartAndEndCodes) {
    Chip(40);  // ZN9177W
    // 1000 samples = 5 units: codes 0 .. 4; 3200 = 16 units: one S step.
    Voice(0, 1000, M::StraightPcm8);
    Voice(1, 3200, M::StraightPcm8);
    LayoutResult r = Run();
    EXPECT_EQ(lines[0].attribute[0], 0);
    EXPECT_EQ(lines[0].attribute[1], 4);
    EXPECT_EQ(lines[1].attribute[0], 16);
    EXPECT_EQ(lines[1].attribute[1], 31);
    EXPECT_EQ(r.LastEndCode, 31);
    EXPECT_EQ(r.DataEnd, 0x1000 + 0x800 + 0x1000);

    // 1280 units from (0, 0) end at S 79, C 15 and the next phrase starts at
    // T 1.  1 unit after (0, 0) ends at C 0, the next 1264 units run past
    // S 79 and end at (0, 79, 15).
    struct Case {
        std::vector<int32_t> n;
        std::vector<std::pair<int32_t, int32_t>> codes;
    } cases[] = {
        {{1280 * 200, 1}, {{0, 79 * 16 + 15}, {2048, 2048}}},
        {{200, 1264 * 200, 1}, {{0, 0}, {16, 79 * 16 + 15}, {2048, 2048}}},
        {{199, 201}, {{0, 0}, {16, 17}}},
    };
    for (const Case& c : cases) {
        lines = MakeBlankLines();
        for (size_t i = 0; i < c.n.size(); ++i) Voice(i, c.n[i], M::StraightPcm8);
        r = Run();
        for (size_t i = 0; i < c.n.size(); ++i) {
            EXPECT_EQ(lines[i].attribute[0], c.codes[i].first) << c.n[0] << " line " << i;
            EXPECT_EQ(lines[i].attribute[1], c.codes[i].second) << c.n[0] << " line " << i;
        }
        EXPECT_EQ(r.LastEndCode, c.codes.back().second);
    }
}

TEST_F(LayoutTest, Family5LaysOutTheFirstUsedLineOnly) {
    Chip(10);  // KVK3502A
    Voice(3, 1000, M::Adpcm_4bit);
    Voice(5, 400, M::Adpcm_4bit);
    const LayoutResult r = Run();
    ExpectPlace(3, {0x200, 0x3F3, 0x3F3});
    ExpectUntouched(5);
    EXPECT_EQ(r.DataEnd, 0x600 + 500);
}

TEST_F(LayoutTest, Family12LaysOutNothing) {
    Chip(29);  // KVK3026A
    Voice(0, 1000, M::StraightPcm8);
    const LayoutResult r = Run();
    ExpectUntouched(0);
    EXPECT_EQ(r.DataEnd, 0);
    EXPECT_FALSE(r.LaidOut);
}

TEST_F(LayoutTest, LinesOutsideTheLayoutKeepTheirFields) {
    Chip(16);  // KVK3319: voice lines only
    Voice(0, 100, M::Adpcm_4bit);
    Silence(1).attribute[5] = 20;
    lines[1].romStart = 7;  // whatever the line held
    lines[2].romStart = 9;  // a blank line
    Voice(3, 100, M::Adpcm_4bit);
    lines[3].kind = LineKind::Beep;
    lines[3].path.fill('\0');
    Run();
    EXPECT_EQ(lines[1].romStart, 7);
    EXPECT_EQ(lines[1].attribute[5], 20);
    EXPECT_EQ(lines[2].romStart, 9);
    ExpectUntouched(3);
}

TEST_F(LayoutTest, EmptyLayoutGivesDataEndZeroInEveryFamily) {
    for (int32_t index = 0; index < kDeviceCount; ++index) {
        Chip(index);
        lines = MakeBlankLines();
        Silence(0);  // a used line that no voice family lays out
        lines[0].used = 0;
        const LayoutResult r = Run();
        EXPECT_EQ(r.DataEnd, 0) << DeviceTable[index].Model;
        EXPECT_FALSE(r.LaidOut);
        EXPECT_EQ(r.LastEndCode, 0);
        EXPECT_EQ(r.SeqArea, (std::array<int32_t, 5>{0, 0, 0, -1, -1}));
    }
}

// A voice of 0 or 1 samples can take no bytes; the layout still holds it.
TEST_F(LayoutTest, TinyVoiceIsNotAnEmptyLayout) {
    struct Case {
        int32_t device;
        int32_t n;
        int32_t dataEnd;
    } cases[] = {
        {6, 1, 0x400},        // KVK3961: n / 2 = 0 bytes
        {7, 0, 0},            // KVK1971 from address 0
        {24, 0, 0x560},       // KVK6279
        {34, 1, 0x7C9},       // ZN9945, 8-bit
        {41, 0, 0x900 + 20},  // KVK6247: the silent block still follows
        {45, 0, 0x808},       // ZN9919
        {15, 0, 0xB01},       // KVK3317: just the end byte of the voice
    };
    for (const Case& c : cases) {
        Chip(c.device);
        lines = MakeBlankLines();
        Voice(0, c.n, c.device == 34 || c.device == 24 ? M::NonlinearPcm8 : c.device == 41 || c.device == 45 ? M::Adpcm2_4bit : M::Adpcm_4bit);
        const LayoutResult r = Run();
        EXPECT_TRUE(r.LaidOut) << DeviceTable[c.device].Model;
        EXPECT_EQ(r.DataEnd, c.dataEnd) << DeviceTable[c.device].Model;
        EXPECT_EQ(lines[0].romStart, FamilyDataStart(DeviceTable[c.device].RomFamily));
    }
}

TEST_F(LayoutTest, IdenticalVoicesAreStoredOnce) {
    Chip(0);  // family 1
    Voice(0, 1000, M::Adpcm_4bit, false, "/v/a.wav");
    Voice(1, 300, M::Adpcm_4bit, false, "/v/b.wav");
    Voice(2, 1000, M::Adpcm_4bit, false, "/v/a.wav");
    LayoutResult r = Run();
    ExpectPlace(2, {0x220, 0x418, 0x418});
    // a: 505 bytes, b: 150 + 2 + 1; a again adds nothing.
    EXPECT_EQ(r.DataEnd, 0x220 + 505 + 153 + 2);

    // Letter case counts: two voices.
    WriteText(lines[2].path, "/v/A.wav");
    r = Run();
    ExpectPlace(2, {0x220 + 505 + 153, 0x220 + 505 + 153 + 504, 0x220 + 505 + 153 + 504});
    EXPECT_EQ(r.DataEnd, 0x220 + 505 + 153 + 505 + 2);
}

TEST_F(LayoutTest, SamePathWithTwoMethodsIsStoredTwice) {
    Chip(30);  // KVK6284
    Voice(0, 100, M::Adpcm_4bit, false, "/v/a.wav");
    Voice(1, 100, M::Adpcm2_4bit, false, "/v/a.wav");
    Voice(2, 100, M::Adpcm2_4bit, false, "/v/a.wav");
    const LayoutResult r = Run();
    ExpectPlace(0, {0, 49, 49});
    ExpectPlace(1, {50, 99, 99});
    ExpectPlace(2, {50, 99, 99});
    EXPECT_EQ(r.DataEnd, 100);
}

TEST_F(LayoutTest, SharedLinesTakeTheDerivedValues) {
    Chip(13);  // family 6
    Voice(0, 700, M::Adpcm_3bit, false, "/v/a.wav");
    Voice(1, 1000, M::Adpcm_4bit, false, "/v/b.wav");
    Voice(2, 700, M::Adpcm_3bit, false, "/v/a.wav");
    Run();
    EXPECT_EQ(lines[2].attribute, lines[0].attribute);

    lines = MakeBlankLines();
    Chip(40);  // family 16: the shared phrase does not move the unit counter
    Voice(0, 1000, M::StraightPcm8, false, "/v/a.wav");
    Voice(1, 1000, M::StraightPcm8, false, "/v/a.wav");
    Voice(2, 200, M::StraightPcm8, false, "/v/c.wav");
    const LayoutResult r = Run();
    EXPECT_EQ(lines[1].attribute[0], 0);
    EXPECT_EQ(lines[1].attribute[1], 4);
    EXPECT_EQ(lines[2].attribute[0], 16);
    EXPECT_EQ(lines[2].attribute[1], 16);
    EXPECT_EQ(r.LastEndCode, 16);
    EXPECT_EQ(r.DataEnd, 0x2000);
}

TEST_F(LayoutTest, Family17SequenceTable) {
    Chip(41);  // KVK6247
    WorksheetLine& v = Voice(0, 100, M::Adpcm2_4bit);
    v.chained = 1;
    v.position = ChainPosition::First;
    v.phraseNumber = 5;
    v.userAddress = 2;
    Silence(1).userAddress = 2;
    lines[1].position = ChainPosition::Last;
    const LayoutResult r = Run();
    ExpectPlace(0, {0x900, 0x931, 0x931});
    ExpectUntouched(1);
    EXPECT_EQ(r.DataEnd, 0x932 + 9 + 20);
    EXPECT_EQ(r.SeqArea, (std::array<int32_t, 5>{0x932 + 9 + 20, 9, 1, 2, 5}));
}

TEST_F(LayoutTest, Family20StereoSequenceTable) {
    Chip(45);  // ZN9919
    // Stereo chained voice: two elements of 8 bytes; stereo silence: 2 x 2.
    WorksheetLine& a = Voice(0, 10, M::StraightPcm16, true);
    a.chained = 1;
    a.phraseNumber = 3;
    a.userAddress = 7;
    Silence(1, true).userAddress = 7;
    // A voice outside any sequence, then the first voice again (shared).
    WorksheetLine& b = Voice(2, 9, M::Adpcm2_2bit);
    b.phraseNumber = 10;
    b.userAddress = 10;
    WorksheetLine& c = Voice(3, 10, M::StraightPcm16, true, "/voices/v0.wav");
    c.chained = 1;
    c.phraseNumber = 20;
    c.userAddress = 12;
    const LayoutResult r = Run();
    ExpectPlace(0, {0x808, 0x82F, 0x82F});
    ExpectPlace(2, {0x830, 0x832, 0x832});
    ExpectPlace(3, {0x808, 0x82F, 0x82F});
    // Table: 16 + 4 + 16; last user address 12 + 1; last new voice: phrase 10.
    EXPECT_EQ(r.SeqArea, (std::array<int32_t, 5>{0x833 + 36, 36, 0, 13, 10}));
    EXPECT_EQ(r.DataEnd, 0x833 + 36);
}

TEST_F(LayoutTest, Family18SilentBlockOnlyUpToPhrase254) {
    struct Case {
        int32_t phrase;
        bool stereo;
        int32_t seq2, seq4, dataEnd;
    } cases[] = {
        {254, false, 1, 254, 0x804 + 20},
        {253, true, 1, 254, 0x808 + 20},
        {255, false, 0, 255, 0x804},
        {254, true, 0, 255, 0x808},
    };
    for (const Case& c : cases) {
        Chip(43);  // ZN9987
        lines = MakeBlankLines();
        Voice(0, 4, M::StraightPcm8, c.stereo).phraseNumber = c.phrase;
        const LayoutResult r = Run();
        EXPECT_EQ(r.SeqArea[2], c.seq2) << c.phrase;
        EXPECT_EQ(r.SeqArea[4], c.seq4) << c.phrase;
        EXPECT_EQ(r.DataEnd, c.dataEnd) << c.phrase;
        EXPECT_EQ(r.SeqArea[0], c.dataEnd) << c.phrase;
        EXPECT_EQ(r.SeqArea[1], 0);
    }
}

TEST_F(LayoutTest, Family17SilenceOnlySequenceIsStillEmpty) {
    Chip(41);
    Silence(0).userAddress = 4;
    const LayoutResult r = Run();
    EXPECT_EQ(r.DataEnd, 0);
    EXPECT_FALSE(r.LaidOut);
    EXPECT_EQ(r.SeqArea, (std::array<int32_t, 5>{0, 1, 0, 4, -1}));
}

TEST_F(LayoutTest, DocumentResultsAreResetByEveryRun) {
    WorksheetDocument doc;
    doc.Device = MakeDeviceParams(41);
    doc.Lines[0].used = 1;
    doc.Lines[0].kind = LineKind::Voice;
    doc.Lines[0].chained = 1;
    doc.Lines[0].sampleCount = 100;
    doc.Lines[0].method = M::Adpcm2_4bit;
    doc.Lines[0].phraseNumber = 5;
    WriteText(doc.Lines[0].path, "/v/a.wav");
    LayoutRom(doc);
    EXPECT_EQ(doc.DataEnd, 0x932 + 8 + 20);
    EXPECT_EQ(doc.SeqArea, (std::array<int32_t, 5>{0x932 + 28, 8, 1, 0, 5}));
    EXPECT_TRUE(doc.LaidOut);

    // The same worksheet on a family-16 chip: end code, and no sequence
    // figures left over from the other chip.
    doc.Device = MakeDeviceParams(40);
    LayoutRom(doc);
    EXPECT_EQ(doc.LastEndCode, 0);
    EXPECT_EQ(doc.DataEnd, 0x1800);
    EXPECT_EQ(doc.SeqArea, (std::array<int32_t, 5>{0, 0, 0, -1, -1}));

    // Emptied: nothing of the earlier run remains.
    doc.Lines[0].used = 0;
    doc.Device = MakeDeviceParams(40);
    doc.LastEndCode = 123;
    LayoutRom(doc);
    EXPECT_EQ(doc.DataEnd, 0);
    EXPECT_EQ(doc.LastEndCode, 0);
    EXPECT_FALSE(doc.LaidOut);
}

TEST_F(LayoutTest, DamagedCountsNeitherOverflowNorGoNegative) {
    Chip(44);  // family 19
    Voice(0, -5, M::StraightPcm16);
    Voice(1, 0x7FFFFFFF, M::StraightPcm16);
    Voice(2, 0x7FFFFFFF, M::StraightPcm16);
    const LayoutResult r = Run();
    ExpectPlace(0, {0, -1, -1});
    EXPECT_EQ(lines[1].romStart, 0);
    EXPECT_TRUE(r.LaidOut);

    Chip(7, 1, 0);  // boundary layout with a unit below 1 counts as continuous
    lines = MakeBlankLines();
    Voice(0, 301, M::Adpcm_4bit);
    EXPECT_EQ(Run().DataEnd, 150);
}

}  // namespace
}  // namespace hq
