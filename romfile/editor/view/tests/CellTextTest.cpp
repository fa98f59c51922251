/*
 * Tests how CellText formats each column of a worksheet line for voice, stereo, melody, chained,
 * silence and beep lines, and how CellFont and CellAlign pick a font and an alignment. Each test
 * starts from a baseline line, changes a few fields, and compares the exact padded strings for a
 * chosen device. Which device is used matters because the attribute, silence and beep columns are
 * formatted per family.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "hq/romf/WorksheetPicture.h"

namespace hq {
namespace {

using test::MakeChainedLine;
using test::MakeVoiceLine;

// Looks the device up by its number string; the tests choose a family by choosing this string.
DeviceParams Chip(const char* number) { return MakeDeviceParams(FindDeviceIndex(number)); }

WorksheetLine MonoVoice() {
    WorksheetLine line = MakeVoiceLine("/v/voice.wav", 0x2B, 1000, CodingMethod::Adpcm2_4bit, 8000);
    line.userAddress = 0x1A;
    WriteText(line.name, "voice");
    WriteText(line.title, "Hello");
    line.seconds = 0.25;
    return line;
}

struct Cell {
    std::int32_t id;
    const char* text;
};

// Streams the column id on failure, so a mismatch names the column.
void ExpectCells(const WorksheetLine& line, const DeviceParams& device, std::initializer_list<Cell> cells) {
    for (const Cell& c : cells) EXPECT_EQ(CellText(line, c.id, device), c.text) << "column " << c.id;
}

// The derived cells follow from the baseline. 8000 Hz gives 0.1250 ms or 125.00 us per sample, and
// 4 bits per sample gives 32.0 kbps. 1000 samples are 0x3E8 words and 0x1F4 bytes, and 0.25 s
// shows as 250 ms. Unknown id 999 gives an empty string.
TEST(CellText, VoiceLineEveryColumn) {
    ExpectCells(MonoVoice(), Chip("3317"),
                {{10, " 1A"}, {20, " 2B"}, {30, " voice"}, {40, "Hello"}, {50, " 8.000"}, {51, " 8000"},
                 {52, "0.1250"}, {53, "125.00"}, {54, " 32.0"}, {60, "Mono"}, {70, "   3E8"}, {71, "   1F4"},
                 {80, "  0.25"}, {81, "   250"}, {90, "4bit ADPCM2"}, {100, ""}, {999, ""}});
}

// A stereo line shows its number and the next one in the user address and phrase columns.
TEST(CellText, StereoVoiceShowsBothNumbers) {
    WorksheetLine line = MonoVoice();
    line.stereo = 1;
    ExpectCells(line, Chip("3317"), {{10, " 1A, 1B"}, {20, " 2B, 2C"}, {60, "Stereo"}});
}

// Bit rate is 8000 Hz times the bits per sample. The byte size rounds up: 1001 two-bit samples
// take 0xFB bytes. The two 3-bit cases pin the point where the size jumps from 0x80 to 0x100 bytes
// between 340 and 341 samples.
TEST(CellText, BitRateAndCodedSizeByMethod) {
    struct Case {
        CodingMethod method;
        std::int32_t samples;
        const char* bitRate;
        const char* bytes;
    };
    for (const Case c : {Case{CodingMethod::Adpcm2_2bit, 1001, " 16.0", "    FB"},
                         {CodingMethod::Adpcm_4bit, 1001, " 32.0", "   1F5"},
                         {CodingMethod::StraightPcm16, 1001, "128.0", "   7D2"},
                         {CodingMethod::Adpcm_3bit, 341, " 24.0", "   100"},
                         {CodingMethod::Adpcm_3bit, 340, " 24.0", "    80"},
                         {CodingMethod::NonlinearPcm8, 1001, " 64.0", "   3E9"},
                         {CodingMethod::Adpcm2_7bit, 1001, " 56.0", "   3E9"},
                         {CodingMethod::Adpcm2_8bit, 1001, " 64.0", "   3E9"}}) {
        WorksheetLine line = MonoVoice();
        line.method = c.method;
        line.sampleCount = c.samples;
        EXPECT_EQ(CellText(line, 54, Chip("3317")), c.bitRate) << static_cast<int>(c.method);
        EXPECT_EQ(CellText(line, 71, Chip("3317")), c.bytes) << static_cast<int>(c.method);
    }
}

// Melody lines keep the sample rate but leave bit rate, stereo mode and both time columns empty.
TEST(CellText, MelodyHasNoRateModeOrTime) {
    WorksheetLine line = MonoVoice();
    line.method = CodingMethod::Melody;
    ExpectCells(line, Chip("3317"), {{54, ""}, {60, ""}, {80, ""}, {81, ""}, {90, "Melody"}, {51, " 8000"}});
}

// Only First and Single positions show the address; later lines of a chain are blank, whatever
// their kind.
TEST(CellText, UserAddressOnlyOnTheFirstLineOfASequence) {
    const DeviceParams chip = Chip("3317");
    EXPECT_EQ(CellText(MakeChainedLine(5, ChainPosition::First), 10, chip), "  5");
    EXPECT_EQ(CellText(MakeChainedLine(5, ChainPosition::Single), 10, chip), "  5");
    EXPECT_EQ(CellText(MakeChainedLine(5, ChainPosition::Middle), 10, chip), "");
    EXPECT_EQ(CellText(MakeChainedLine(5, ChainPosition::Last), 10, chip), "");
    EXPECT_EQ(CellText(MakeChainedLine(5, ChainPosition::Last, LineKind::Silence), 10, chip), "");
}

// In family 8 the attribute text needs a chained line, so clearing chained empties it. Family 15
// shows a time in this column instead, and family 17 shows nothing.
TEST(CellText, AttributeColumnByFamily) {
    WorksheetLine line = MakeChainedLine(5, ChainPosition::First);
    line.attribute[0] = 1;
    line.attribute[1] = 1;
    line.attribute[2] = 3;
    line.attribute[3] = 2;
    EXPECT_EQ(CellText(line, 100, Chip("3317")), "Ch:2, Fade:On, Rep:Endless, Vol:0.25");
    line.chained = 0;
    EXPECT_EQ(CellText(line, 100, Chip("3317")), "");
    line.attribute[1] = 4;
    EXPECT_EQ(CellText(line, 100, Chip("9945")), "   6.0[ms]");
    EXPECT_EQ(CellText(line, 100, Chip("6247")), "");
    // A damaged attribute shows an empty choice instead of reading past the list.
    line.chained = 1;
    // Out-of-range choices leave the label with an empty value.
    line.attribute[2] = 7;
    line.attribute[3] = -1;
    EXPECT_EQ(CellText(line, 100, Chip("3317")), "Ch:2, Fade:, Rep:, Vol:");
}

// Families 8 and 15 derive the time from attribute[5] and ignore seconds. The seconds cell rounds
// 163.84 ms to 0.164, while the millisecond cell truncates it to 163.
TEST(CellText, SilenceLines) {
    WorksheetLine line = MakeChainedLine(7, ChainPosition::Middle, LineKind::Silence);
    line.attribute[5] = 10;
    line.seconds = 1.5;
    // Family 8: 10 units of 16.384 ms.
    ExpectCells(line, Chip("3317"),
                {{30, "<Silence>"}, {80, "0.164"}, {81, "   163"}, {100, "Ch:1"}, {50, ""}, {90, ""}, {20, ""}});
    // Family 15: units of 32 ms, no attribute text.
    ExpectCells(line, Chip("9945"), {{80, "0.320"}, {81, "   320"}, {100, ""}});
    // Families 17, 18 and 20 keep the length in seconds.
    for (const char* chip : {"6247", "9987", "9919"})
        ExpectCells(line, Chip(chip), {{80, "1.500"}, {81, "  1500"}});
    // Silence and beep lines are centred and drawn in the cell font.
    EXPECT_EQ(CellAlign(line, 30), TextAlign::Centre);
}

// The beep frequency and time appear only for family 8 here. With attribute[0] set to 2, family 15
// shows "Single" as the play method instead.
TEST(CellText, BeepLines) {
    WorksheetLine line = MakeChainedLine(7, ChainPosition::Last, LineKind::Beep);
    line.attribute = {1, 0, 0, 1, 2, 5, 0, 0, 0, 0};
    ExpectCells(line, Chip("3317"),
                {{30, "<Beep>"}, {50, "1.3"}, {51, "1300"}, {80, "0.082"}, {81, "    81"}, {90, ""},
                 {100, "Ch:2, Vol:0.33"}});
    line.attribute[0] = 2;
    ExpectCells(line, Chip("9945"), {{30, "<Beep>"}, {50, ""}, {51, ""}, {80, ""}, {81, ""}, {90, "Single"},
                                     {100, ""}});
    // An out-of-range frequency index leaves the frequency cell empty.
    line.attribute[4] = 9;
    EXPECT_EQ(CellText(line, 50, Chip("3317")), "");
}

// The font depends on both the column and the text. The name column with Japanese bytes uses the
// Japanese font, but the same text in column 90 stays in the cell font.
TEST(CellText, AlignmentAndFontOfNamesAndTitles) {
    WorksheetLine line = MonoVoice();
    WriteText(line.name, "\x83\x65\x83\x58\x83\x67");  // "テスト" in Shift-JIS
    const std::string name = CellText(line, 30, Chip("3317"));
    EXPECT_EQ(CellFont(line, 30, name), ViewFont::Japanese);
    EXPECT_EQ(CellFont(line, 40, CellText(line, 40, Chip("3317"))), ViewFont::Cell);
    EXPECT_EQ(CellFont(line, 90, name), ViewFont::Cell);
    EXPECT_EQ(CellAlign(line, 30), TextAlign::Left);
    EXPECT_EQ(CellAlign(line, 40), TextAlign::Left);
    EXPECT_EQ(CellAlign(line, 10), TextAlign::Centre);
}

// Huge or NaN times must not overflow the integer conversion; NaN shows as 0. A negative sample
// count prints as its 32-bit hex pattern.
TEST(CellText, DamagedTimesDoNotOverflow) {
    WorksheetLine line = MonoVoice();
    line.seconds = 1e300;
    EXPECT_FALSE(CellText(line, 81, Chip("3317")).empty());
    line.seconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CellText(line, 81, Chip("3317")), "     0");
    line.sampleCount = -4;
    EXPECT_EQ(CellText(line, 70, Chip("3317")), "FFFFFFFC");
}

}  // namespace
}  // namespace hq
