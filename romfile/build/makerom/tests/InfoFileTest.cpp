// Golden information files and control tables, worked out by hand from the
// line layouts of the formats.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <unistd.h>

#include "MakeRomTestSupport.h"
#include "hq/AtomicFile.h"
#include "hq/romf/InfoFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"

namespace hq {
namespace {

using namespace hq::test;

TEST(InfoFileText, Family6WithCompanionNamesBothChipsAndPadsHexNames) {
    WorksheetDocument doc = DocFor(12);  // KVK3522
    // With a companion chip the heading names both, and the blank area runs to its 0x20000 bytes,
    // ending at 0x1FFFF.
    doc.Device.SerialRomIndex = 0;       // KVK3161, 0x20000 bytes
    doc.Device.OscillatorKind = 0;
    doc.Device.OscFrequency = 4096;
    ASSERT_TRUE(ApplyDevice(doc.Device));
    doc.RomSizeName = "256K";
    doc.UnitSize = 0x8000;
    // Twelve files are named OUTPUT1 to OUTPUTC, the index written as one hex digit; with several
    // files each name is right-aligned in 13 columns, with one file in 12.
    doc.HexFileCount = 12;
    doc.OutputName = "OUTPUT";
    // 800 samples of 4-bit ADPCM: 400 bytes in four 128-byte blocks.
    WorksheetLine& v = doc.Lines[0] = Voice("/v/hello.pcm", "HELLO", 1, 800, CodingMethod::Adpcm_4bit);
    // The row shows 0 to 0x18F, the 400 data bytes, while the blank area starts at 0x200, after
    // the four 128-byte blocks that end at 0x1FF.
    At(v, 0, 0x1FF, 0x18F);
    // The three attributes fill the (1) to (3) columns as "0 ~ 3 : 0F".
    v.attribute[0] = 0;
    v.attribute[1] = 3;
    v.attribute[2] = 0x0F;

    // The free 0x1FE00 bytes are 130560, or 261120 codes at two a byte, which take 32.64 s at 8
    // kHz; 800 samples at 8000 Hz give the 0.100 s row.
    const std::string expected =
        "< Voice Data Information [ Target : KVK3522(KVK3161) ]  [ fosc : 4096KHz : X'tal ] >\n"
        "\n" +
        Sp(13) + "ROM : 256Kbit (  OUTPUT1.HEX to  OUTPUTC.HEX )\n\n" +
        Sp(59) + "(1)K3522,K3122 start address\n" +
        Sp(59) + "(2)K3522 stop address\n" +
        Sp(62) + "K3122 stop address (upper)\n" +
        Sp(59) + "(3)K3122 stop address (lower)\n\n"
        "No.      File name             Data type        Start    End     Size     (1)    (2)    (3)  Fs      Time\n\n"
        "  1[001] HELLO                 4-bit ADPCM           0 ~    18F (   190) [   0 ~    3 : 0F]   8.0KHz   0.100\n" +
        Sp(88) + "total time =   0.100sec\n" +
        Sp(35) + "blank area =    200 ~  1FFFF ( 1FE00)\n\n" +
        Sp(48) + "(Time =  32.64[sec] at Fs: 8.0[KHz])\n\n";
    EXPECT_EQ(InfFileText(doc), expected);
}


TEST(InfoFileText, Family1ShowsDivisorsAndUnavailableRates) {
    WorksheetDocument doc = DocFor(2);  // KVK3508, X'tal 64 kHz: 4000, 6400, 8000 Hz
    // The Fs column shows the divisor of the 64 kHz oscillator: f/10 gives 6400 Hz and f/8 gives
    // 8000 Hz.
    doc.RomSizeName = "256K";
    doc.UnitSize = 0x8000;
    doc.HexFileCount = 2;
    doc.OutputName = "ROM";
    // Length-prefixed blocks: b = n / 2, b + ceil(b / 127) + 1 bytes.
    At(doc.Lines[0] = Voice("/v/v64.pcm", "V64", 1, 640, CodingMethod::Adpcm_4bit, 6400), 0x220, 0x363);
    // The first two rows follow the block rule: 640 samples give b = 320 and 320 + 3 + 1 = 324 =
    // 0x144 bytes; 800 give 400 + 4 + 1 = 405 = 0x195.
    At(doc.Lines[1] = Voice("/v/v80.pcm", "V80", 2, 800, CodingMethod::Adpcm_4bit, 8000), 0x364, 0x4F8);
    // 11025 Hz is not among the chip's rates, so the row is marked "(Unavailable Fs)" and its rate
    // is shown as 11.0 kHz.
    At(doc.Lines[2] = Voice("/v/v11.pcm", "V11", 3, 1103, CodingMethod::Adpcm_4bit, 11025), 0x4F9, 0x724);

    // One capacity line is written for each rate the rows use, not for each rate the chip offers:
    // 127414 codes take 19.91 s at 6400 Hz, 15.93 s at 8000 Hz and 11.56 s at 11025 Hz, while 4000
    // Hz gets none.
    const std::string expected =
        "< Voice Data Information [ Target : KVK3508 ] [ fosc :   64KHz : X'tal ] >\n\n" + Sp(13) +
        "ROM : 256Kbit (     ROM1.HEX to     ROM2.HEX )\n\n"
        "No.      File name             Data type        Start    End     Size    Fs            Time\n\n"
        "  1[001] V64                   4-bit ADPCM         220 ~    363 (   144)  6.4KHz[f/10]   0.100\n"
        "  2[002] V80                   4-bit ADPCM         364 ~    4F8 (   195)  8.0KHz[f/8 ]   0.100\n"
        "  3[003] V11                   4-bit ADPCM         4F9 ~    724 (   22C) 11.0KHz[f/8 ]   0.100"
        " (Unavailable Fs)\n" +
        Sp(74) + "total time =   0.300sec\n" +
        // 0xFFFF - 0x724 = 0xF8DB = 63707 bytes, two codes a byte.
        Sp(35) + "blank area =    725 ~   FFFF (  F8DB)\n\n" +
        Sp(48) + "(Time =  19.91[sec] at Fs: 6.4[KHz])\n\n" +
        Sp(48) + "(Time =  15.93[sec] at Fs: 8.0[KHz])\n\n" +
        Sp(48) + "(Time =  11.56[sec] at Fs:11.0[KHz])\n\n";
    EXPECT_EQ(InfFileText(doc), expected);
}

TEST(InfoFileText, Family8ListsEachPhraseOnceAndTheEditRom) {
    WorksheetDocument doc = DocFor(16);  // KVK3319, 0x9000 bytes
    doc.RomSizeName = "256K";
    doc.UnitSize = 0x8000;
    doc.HexFileCount = 1;
    doc.OutputName = "EDIT";
    WorksheetLines& l = doc.Lines;
    At(l[0] = Voice("/v/hello.pcm", "HELLO", 1, 1000, CodingMethod::Adpcm_4bit), 0xB00, 0xCF6);
    Chain(l[0], 0x10, ChainPosition::First);
    l[0].attribute[1] = 1;  // fade on
    l[0].attribute[2] = 3;  // endless repeat
    l[0].attribute[3] = 2;  // volume 0.25
    l[1] = Silence(0x10, ChainPosition::Middle);
    l[1].attribute[0] = 1;   // channel 2
    l[1].attribute[5] = 10;  // 10 x 16.384 ms
    l[2] = Silence(0x10, ChainPosition::Last);
    l[2].kind = LineKind::Beep;
    l[2].attribute[3] = 1;  // 0.33
    l[2].attribute[4] = 3;  // 2.0 kHz
    // The beep's 2 steps are shown as 32.8, that is 2 x 16.384 = 32.768 rounded to one decimal, as
    // the silence's 163.84 is shown as 163.8.
    l[2].attribute[5] = 2;
    At(l[3] = Voice("/v/world.pcm", "WORLD", 2, 800, CodingMethod::StraightPcm8), 0xCF7, 0x12FF);
    // In the expected text this stereo line's row is numbered "<002>" rather than "[002]".
    l[3].stereo = 1;
    Chain(l[3], 0x11, ChainPosition::Single);
    At(l[4] = Voice("/v/hello.pcm", "HELLO", 1, 1000, CodingMethod::Adpcm_4bit), 0xB00, 0xCF6);
    Chain(l[4], 0x12, ChainPosition::Single);

    const std::string sequenceHeading = "type     CH  fade  rep  vol    frq[KHz]  time   Y-adrs  file\n";
    const std::string expected =
        "< Voice Data Information [ Target : KVK3319 ] [ fosc : 4096KHz : X'tal ] >\n\n" + Sp(13) +
        "ROM : 256Kbit (    EDIT.HEX )\n\n"
        "  ===< Voice Data area >===\n\n"
        "No.      File name             Data type        Start    End     Size    Fs      Time\n\n"
        "  1[001] HELLO                 4-bit ADPCM         B00 ~    CF6 (   1F7)  8.0KHz   0.125\n"
        "  2<002> WORLD                 Straight PCM        CF7 ~   12FF (   609)  8.0KHz   0.100\n" +
        Sp(68) + "total time =   0.225sec\n" +
        // 0x7D00 = 32000 free bytes, two codes a byte, at 8000 Hz.
        Sp(35) + "blank area =   1300 ~   8FFF (  7D00)\n\n" +
        Sp(48) + "(Time =   8.00[sec] at Fs: 8.0[KHz])\n\n"
        "  ===< Edit ROM area >===\n"
        "\n[ 010 ] " + sequenceHeading +
        "  No.1  Voice    1   on    oo   0.25 " + Sp(19) + "001     HELLO" + Sp(15) + "\n"
        "  No.2  Silence  2" + Sp(30) + "163.8\n"
        "  No.3  Beep     1" + Sp(14) + "0.33   2.0" + Sp(6) + " 32.8\n"
        "\n[ 011 ] " + sequenceHeading +
        "  No.1  Voice    1   off   1    1.0  " + Sp(19) + "002     WORLD" + Sp(15) + "\n"
        "\n[ 012 ] " + sequenceHeading +
        "  No.1  Voice    1   off   1    1.0  " + Sp(19) + "001     HELLO" + Sp(15) + "\n";
    EXPECT_EQ(InfFileText(doc), expected);
}

TEST(InfoFileText, Family10AddressesMoveByTheAddedSilence) {
    WorksheetDocument doc = DocFor(25);  // KVK6275, 0x20000 bytes
    doc.RomSizeName = "256K";
    doc.UnitSize = 0x8000;
    doc.HexFileCount = 1;
    doc.OutputName = "S";
    WorksheetLines& l = doc.Lines;
    At(l[0] = Voice("/v/a.pcm", "A", 1, 100, CodingMethod::NonlinearPcm8), 0x560, 0x5C3);
    Chain(l[0], 5, ChainPosition::First);
    At(l[1] = Voice("/v/b.pcm", "B", 2, 50, CodingMethod::NonlinearPcm8), 0x5C4, 0x5F5);
    l[1].userAddress = 6;
    l[2] = Silence(5, ChainPosition::Last);
    // Four steps are shown as 128 ms in this family's sequence list, 32 ms a step.
    l[2].attribute[5] = 4;
    // Entry 1 applies to phrase 1 here: A's row shows "( 3 : 2 )", and its 3 + 2 = 5 codes move
    // A's end from 0x5C3 to 0x5C8 and B from 0x5C4 to 0x5F5 up to 0x5C9 to 0x5FA.
    doc.SilenceTable[1] = {3, 2};

    // One code a byte here: the 0x1FA05 free bytes are 129541 codes, 16.19 s at 8 kHz; B's 50
    // samples take 0.00625 s, so the total is 0.013125 + 0.00625, shown as 0.019.
    const std::string expected =
        "< Voice Data Information [ Target : KVK6275 ] [ fosc : 4096KHz : X'tal ] >\n\n" + Sp(13) +
        "ROM : 256Kbit (       S.HEX )\n\n"
        "  ===< Voice Data area >===\n\n"
        "No.      File name             Data type        Start    End     Size    Fs      Time\n\n"
        // 100 samples and 5 silent codes: 105 bytes, 0.013125 s.
        "  1[001] A                     Nonlinear PCM       560 ~    5C8 (    69)  8.0KHz   0.013 ( 3 : 2 )\n"
        "  2[002] B                     Nonlinear PCM       5C9 ~    5FA (    32)  8.0KHz   0.006\n" +
        Sp(68) + "total time =   0.019sec\n" +
        Sp(35) + "blank area =    5FB ~  1FFFF ( 1FA05)\n\n" +
        Sp(48) + "(Time =  16.19[sec] at Fs: 8.0[KHz])\n\n"
        "  ===< Edit ROM area >===\n"
        "\n[ 005 ]     type     time[ms]  Y-adrs   file\n"
        "     No.1   Voice              001      A                   \n"
        "     No.2   Silence   128\n";
    EXPECT_EQ(InfFileText(doc), expected);
    // InfFileText shows the moved addresses without writing them back into the lines.
    EXPECT_EQ(doc.Lines[0].romEnd, 0x5C3) << "the document keeps its own addresses";
}

TEST(InfoFileText, Family15ShowsSilenceMelodyAndBeepRowsAndKeepsItsLastBytes) {
    WorksheetDocument doc = DocFor(34);  // ZN9945, 0x30000 bytes
    doc.RomSizeName = "512K";
    doc.UnitSize = 0x10000;
    doc.HexFileCount = 3;
    doc.OutputName = "F15";
    WorksheetLines& l = doc.Lines;
    // 200 samples of 4-bit ADPCM fill 100 bytes, 0x64, and take 0.025 s.
    At(l[0] = Voice("/v/v.pcm", "V", 1, 200, CodingMethod::Adpcm_4bit), 0x7C8, 0x82B);
    // Silence steps are 1.5 ms each: 67 x 1.5 = 100.5.
    l[0].attribute[1] = 67;  // 100.5 ms of silence
    // A melody row shows only its addresses and size, with no Fs or time, and adds nothing to the
    // total.
    At(l[1] = Voice("/v/tune.mld", "TUNE", 2, 50, CodingMethod::Melody), 0x82C, 0x85D);
    // The beep line has no file and no samples; its row shows only the name and "Single".
    l[2] = Voice("", "BEEP", 3, 0, CodingMethod::Adpcm2_2bit);
    l[2].kind = LineKind::Beep;
    l[2].attribute[0] = 2;

    // The total time counts only V's 0.025 s; the 194463 free bytes hold 388926 codes, 48.62 s at
    // 8 kHz.
    const std::string expected =
        "< Voice Data Information [ Target : ZN9945 ] [ fosc : 4096KHz : X'tal ] >\n\n" + Sp(13) +
        "ROM : 512Kbit (     F151.HEX to     F153.HEX )\n\n"
        "No.      File name             Data type        Start    End     Size    Fs       Silence   Time\n\n"
        "  1[001] V                     4-bit ADPCM         7C8 ~    82B (    64)  8.0KHz   100.5ms    0.025\n"
        "  2[002] TUNE                  Melody              82C ~    85D (    32)\n"
        "  3[003] BEEP                  Single\n" +
        Sp(79) + "total time =   0.025sec\n" +
        // Up to 0x30000 - 4: 0x2FFFC - 0x85D = 0x2F79F = 194463 bytes.
        Sp(35) + "blank area =    85E ~  2FFFC ( 2F79F)\n\n" +
        Sp(48) + "(Time =  48.62[sec] at Fs: 8.0[KHz])\n\n";
    EXPECT_EQ(InfFileText(doc), expected);
}

TEST(InfoFileText, Family16NamesTheUpperAndLowerFilesAndShowsCodes) {
    WorksheetDocument doc = DocFor(40);  // ZN9177W, 8192 kHz: 4000, 5333, 6400 Hz
    doc.RomSizeName = "1M";
    doc.UnitSize = 0x20000;
    doc.HexFileCount = 2;
    doc.OutputName = "Z";
    // 400 samples of 8-bit straight PCM are the 400 bytes from 0x1000 to 0x118F, shown with size
    // 0x190, and last 0.100 s at 4000 Hz.
    At(doc.Lines[0] = Voice("/v/a.pcm", "A", 1, 400, CodingMethod::StraightPcm8, 4000), 0x1000, 0x17FF, 0x118F);
    doc.Lines[0].attribute[1] = 1;
    const std::string text = InfFileText(doc);
    EXPECT_NE(text.find(Sp(13) + "ROM : 1Mbit (       Z1.HEX[Upper] to       Z2.HEX[Lower] )\n\n"
                        "No.      File name             Data type        Start    End     Size    Flash Memory  Fs       Time\n\n"
                        "  1[001] A                     Straight PCM       1000 ~   118F (   190) [0000 ~ 0001]  4.0KHz   0.100\n"),
              std::string::npos)
        << text;
}

// With no lines the total time is 0 and the blank area is the whole data space from 0x400: 0x40000
// - 0x400 = 0x3FC00 bytes.
TEST(InfoFileText, NoListedRowLeavesTheWholeAreaBlank) {
    WorksheetDocument doc = DocFor(6);  // KVK3961: data from 0x400, 0x40000 bytes
    doc.RomSizeName = "2M";
    doc.UnitSize = 0x40000;
    doc.HexFileCount = 1;
    doc.OutputName = "E";
    const std::string text = InfFileText(doc);
    EXPECT_NE(text.find(Sp(68) + "total time =   0.000sec\n" + Sp(35) + "blank area =    400 ~  3FFFF ( 3FC00)\n\n"),
              std::string::npos)
        << text;
}

TEST(InfoFileText, AddressListShowsPhrasesSequencesAndAreas) {
    WorksheetDocument doc = DocFor(41);  // KVK6247, 0x1000000 bytes
    WriteText(doc.Header.title, "My ROM");
    WorksheetLines& l = doc.Lines;
    // SHORTNAME1 has exactly ten letters and shares its row with the figures; the twelve-letter
    // LONGERNAME12 stands on a line of its own, with its figures on the next.
    At(l[0] = Voice("/v/s.pcm", "SHORTNAME1", 5, 104, CodingMethod::Adpcm2_4bit), 0x900, 0x933);
    Chain(l[0], 1, ChainPosition::First);
    l[1] = Silence(1, ChainPosition::Middle);
    l[1].seconds = 0.1;
    // 208 samples at 16000 Hz take 0.013 s, the same as 104 samples at 8000 Hz.
    At(l[2] = Voice("/v/l.pcm", "LONGERNAME12", 6, 208, CodingMethod::Adpcm2_4bit, 16000), 0x934, 0x99B);
    Chain(l[2], 1, ChainPosition::Last);
    At(l[3] = Voice("/v/s.pcm", "SHORTNAME1", 5, 104, CodingMethod::Adpcm2_4bit), 0x900, 0x933);
    l[3].userAddress = 2;
    l[4] = Voice("/v/x.pcm", "STEREO", 7, 0, CodingMethod::Adpcm2_4bit);
    l[4].used = 0;  // unused lines are not shown
    // The blank area starts at the first value, 0x9C1; the edit area is the 17 bytes before it,
    // 0x9B0 to 0x9C0; the silence area runs from 0x99C, after the last voice byte, up to 0x9AF.
    doc.SeqArea = {0x9C1, 17, 1, 3, 7};

    const std::string shortRow = "SHORTNAME1  8.000  4-bit ADPCM2        900 -    933    0.013\n";
    const std::string longFigures = Sp(27) + "16.000  4-bit ADPCM2        934 -    99B    0.013\n";
    const std::string voiceHeading = "           File      Fs[kHz]  Type               Start/End     Time[sec]\n";
    // The closing total adds every sequence row: 0.013 + 0.100 + 0.013 + 0.013 = 0.139.
    const std::string expected =
        "< Voice Data Information [ Target : KVK6247 ] >\n\n" + Sp(13) + "ROM : 256Kbit ( SEQ.HEX )\n\n" + Sp(13) +
        "Title : My ROM\n"
        "\n----- Y Address List -----\n"
        "\n Addr            File      Fs[kHz]  Type               Start/End     Time[sec]\n"
        " 005            " + shortRow +
        " 006            LONGERNAME12\n" + longFigures +
        Sp(55) + "Total Time =    0.026\n\n"
        "\n[ 01 ]" + voiceHeading +
        Sp(16) + shortRow +
        Sp(16) + "<Silence>  ------  ---------------  ---------------    0.100\n" +
        Sp(16) + "LONGERNAME12\n" + longFigures +
        "\n[ 02 ]" + voiceHeading +
        Sp(16) + shortRow +
        "\n" +
        Sp(25) + "Silence ROM Area              99C -    9AF\n" +
        Sp(25) + "Edit ROM Area                 9B0 -    9C0\n" +
        Sp(25) + "Blank ROM Area                9C1 - FFFFFF\n" +
        Sp(55) + "Total Time =    0.139\n";
    // The HEX name comes from the INF path without its folder, "SEQ.HEX" with no number for a
    // single file; the third argument 0 gives 256Kbit.
    EXPECT_EQ(InfFileAddressListText(doc, "/tmp/roms/SEQ.INF", 0, 1), expected);
}

TEST(InfoFileText, AddressListHexNamesAndNameLengths) {
    WorksheetDocument doc = DocFor(45);  // ZN9919
    At(doc.Lines[0] = Voice("/v/t.pcm", "TENLETTERS", 0, 80, CodingMethod::StraightPcm8), 0x808, 0x857);
    doc.Lines[0].stereo = 1;
    // This stereo silence at address 4 is headed "[ 04, 05 ]", taking the next address too, as the
    // stereo voice line's heading reads "[ 00, 01 ]".
    doc.Lines[1] = Silence(4, ChainPosition::Single);
    doc.Lines[1].stereo = 1;
    doc.Lines[1].seconds = 0.25;
    // The third argument 7 with 12 files gives 32Mbit and OUT1 to OUTC; 1 with 5 files gives
    // 512Kbit and OUT1 to OUT5, and the names are not padded in this list.
    const std::string text = InfFileAddressListText(doc, "/r/OUT.INF", 7, 12);
    EXPECT_EQ(text.rfind("< Voice Data Information [ Target : ZN9919 ] >\n\n" + Sp(13) +
                         "ROM : 32Mbit ( OUT1.HEX to OUTC.HEX )\n\n\n----- Y Address List",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(" 000            TENLETTERS  8.000"), std::string::npos);
    EXPECT_NE(text.find("\n[ 00, 01 ]       File"), std::string::npos);
    EXPECT_NE(text.find("\n[ 04, 05 ]      <Silence>  ------  ---------------  ---------------    0.250\n"),
              std::string::npos);
    EXPECT_NE(InfFileAddressListText(doc, "/r/OUT.INF", 1, 5).find("ROM : 512Kbit ( OUT1.HEX to OUT5.HEX )"),
              std::string::npos);
}

using Bytes = std::vector<uint8_t>;

// Builds one 16-byte control entry: start and end as 32-bit little-endian values, rate and code as
// 16-bit little-endian values, the channel byte, then three 0xFF bytes.
Bytes Entry(uint32_t start, uint32_t end, uint16_t rate, uint16_t code, uint8_t channel) {
    return {static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(start >> 16),
            static_cast<uint8_t>(start >> 24), static_cast<uint8_t>(end), static_cast<uint8_t>(end >> 8),
            static_cast<uint8_t>(end >> 16), static_cast<uint8_t>(end >> 24), static_cast<uint8_t>(rate),
            static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
            channel, 0xFF, 0xFF, 0xFF};
}

// Entries sit at phrase * 16, so the 3840-byte tables below hold 240 entries, for phrases 0 to
// 239.
void Put(Bytes& table, std::size_t phrase, const Bytes& entry) {
    std::copy(entry.begin(), entry.end(), table.begin() + static_cast<std::ptrdiff_t>(phrase * 16));
}

TEST(ControlTable, Family13SplitsStereoAndEndsAtPhrase239) {
    WorksheetDocument doc = DocFor(30);  // KVK6284
    WorksheetLines& l = doc.Lines;
    // The stereo voice at phrase 3 takes entries 3 and 4, one channel each, splitting 0x100 to
    // 0x2FF into two 0x100-byte halves.
    At(l[0] = Voice("/v/a.pcm", "a", 3, 0x400, CodingMethod::Adpcm2_4bit), 0x100, 0x2FF);
    l[0].stereo = 1;
    At(l[1] = Voice("/v/b.pcm", "b", 0, 0x100, CodingMethod::NonlinearPcm8, 16000), 0, 0xFF);
    // Phrase 240 lies beyond the table and gets no entry.
    At(l[2] = Voice("/v/c.pcm", "c", 240, 0x100, CodingMethod::NonlinearPcm8), 0x300, 0x3FF);
    At(l[3] = Voice("/v/d.pcm", "d", 239, 0x100, CodingMethod::Adpcm2_8bit), 0x400, 0x4FF);
    // e shares phrase 239 with d but is not written: entry 239 keeps d's values.
    At(l[4] = Voice("/v/e.pcm", "e", 239, 0x100, CodingMethod::StraightPcm16), 0x500, 0x6FF);
    l[4].stereo = 1;  // would need entry 240
    l[4].phraseNumber = 239;

    // Unwritten entries stay all 0xFF, and mono entries carry channel 0xFF.
    Bytes expected(3840, 0xFF);
    Put(expected, 0, Entry(0, 0xFF, 16000, 7, 0xFF));
    Put(expected, 3, Entry(0x100, 0x1FF, 8000, 0, 1));
    Put(expected, 4, Entry(0x200, 0x2FF, 8000, 0, 2));
    Put(expected, 239, Entry(0x400, 0x4FF, 8000, 4, 0xFF));
    EXPECT_EQ(CntFileBytes(doc), expected);
}

TEST(ControlTable, Family19RoundsRatesAndCodesEightBitAsTen) {
    WorksheetDocument doc = DocFor(44);  // ZN9579
    WorksheetLines& l = doc.Lines;
    At(l[0] = Voice("/v/a.pcm", "a", 1, 10, CodingMethod::Adpcm2_8bit, 22050), 0, 0x10);
    At(l[1] = Voice("/v/b.pcm", "b", 2, 10, CodingMethod::Adpcm2_5bit, 44100), 0x11, 0x20);
    At(l[2] = Voice("/v/c.pcm", "c", 3, 10, CodingMethod::Adpcm2_4bit, 6000), 0x21, 0x30);
    At(l[3] = Voice("/v/d.pcm", "d", 4, 10, CodingMethod::StraightPcm16, 16000), 0x31, 0x50);
    l[3].stereo = 1;  // one stream: one entry, no channel mark
    At(l[4] = Voice("/v/e.pcm", "e", 5, 10, CodingMethod::Adpcm2_2bit, 12000), 0x51, 0x60);

    // Unlike family 13, which writes Adpcm2_8bit as code 4, family 19 writes it as 10, and it
    // changes the rates as the entries show: 22050 to 21300, 44100 to 25600 and 6000 to 6100.
    Bytes expected(3840, 0xFF);
    Put(expected, 1, Entry(0, 0x10, 21300, 10, 0xFF));
    Put(expected, 2, Entry(0x11, 0x20, 25600, 7, 0xFF));
    Put(expected, 3, Entry(0x21, 0x30, 6100, 1, 0xFF));
    Put(expected, 4, Entry(0x31, 0x50, 16000, 4, 0xFF));
    Put(expected, 5, Entry(0x51, 0x60, 11600, 0, 0xFF));
    EXPECT_EQ(CntFileBytes(doc), expected);
}

TEST(SideFiles, NumbersIgnoreTheUsersLocale) {
    // A locale with a decimal comma, when the system has one.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    WorksheetDocument doc = DocFor(6);
    At(doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 800, CodingMethod::Adpcm_4bit), 0x400, 0x58F);
    doc.OutputName = "A";
    doc.HexFileCount = 1;
    const std::string text = InfFileText(doc);
    // The saved locale is restored as soon as the text is built, so the tests that follow run in
    // it.
    std::setlocale(LC_ALL, saved.c_str());
    // 800 samples at 8000 Hz must print as 0.100, with a point, and no comma may appear anywhere
    // in the text.
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_NE(text.find("0.100"), std::string::npos);
}

}  // namespace
}  // namespace hq
