/*
 * Pins the byte layout of the header and line records: the record sizes, every field at its offset
 * and width, byte-exact round trips of arbitrary input, text truncation, the snapshot's
 * header-then-block order, the decoders' size checks and the method name tables.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "hq/romf/WorksheetRecords.h"

namespace hq {
namespace {

std::uint32_t U32At(const std::uint8_t* p) {
    // Rebuilds a little-endian 32-bit value from four bytes; the top byte is cast first so the
    // shift by 24 stays unsigned.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

TEST(WorksheetRecords, SizesOfTheRecords) {
    EXPECT_EQ(kWorksheetHeaderSize, 162u);
    EXPECT_EQ(kWorksheetLineSize, 560u);
    // 1024 x 560 = 573440, which is 0x8c000.
    EXPECT_EQ(kWorksheetBlockSize, 0x8c000u);
    EXPECT_EQ(kWorksheetSnapshotSize, 162u + 573440u);
}

TEST(WorksheetRecords, HeaderBytesAtTheirOffsets) {
    WorksheetHeader h;
    h.version = 1;
    WriteText(h.chipNumber, "3317");
    WriteText(h.title, "Door");
    WriteText(h.serialRom, "3161");
    const auto b = EncodeHeader(h);

    // Every byte except the version and the three texts stays zero, because WriteText clears the
    // rest of each array.
    std::array<std::uint8_t, 162> want{};
    want[0] = 1;
    std::memcpy(&want[4], "3317", 4);
    std::memcpy(&want[24], "Door", 4);
    std::memcpy(&want[152], "3161", 4);
    EXPECT_EQ(b, want);

    const WorksheetHeader back = DecodeHeader(b);
    EXPECT_EQ(back.version, 1u);
    EXPECT_EQ(ReadText(back.chipNumber), "3317");
    EXPECT_EQ(ReadText(back.title), "Door");
    EXPECT_EQ(ReadText(back.serialRom), "3161");
}

// Every field gets a value of its own so that a field written at the wrong
// offset or width shows up in the hand-made byte image.
TEST(WorksheetRecords, LineBytesAtTheirOffsets) {
    WorksheetLine l;
    l.used = 1;
    l.selected = 0x02;
    l.chained = 0x03;
    l.position = ChainPosition::None;
    l.kind = LineKind::Beep;
    l.userAddress = 0x12345678;
    // A negative phraseNumber checks that the signed field is written in two's complement: -2
    // becomes 0xFFFFFFFE.
    l.phraseNumber = -2;
    WriteText(l.path, "C:\\v\\a.WAV");
    WriteText(l.name, "a");
    WriteText(l.title, "T");
    l.samplingRate = 8000;
    l.stereo = 1;
    l.sampleCount = 0x10000;
    l.seconds = 1.5;  // 0x3FF8000000000000
    l.method = CodingMethod::Adpcm2_8bit;
    l.singleFlag = 7;
    l.romStart = -1;
    l.romEnd = 0x200;
    l.romDataEnd = 0x1FF;
    for (int i = 0; i < 10; ++i) l.attribute[i] = 0x100 + i;
    l.fileTime = 0x5F000000;

    const auto b = EncodeLine(l);
    std::array<std::uint8_t, 560> want{};
    auto put = [&](std::size_t off, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) want[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 1);
    put(4, 2);
    put(8, 3);
    put(12, 0xFFFFFFFF);
    put(16, 2);
    put(20, 0x12345678);
    put(24, 0xFFFFFFFE);
    std::memcpy(&want[28], "C:\\v\\a.WAV", 10);
    want[284] = 'a';
    want[348] = 'T';
    put(476, 0x1F40);
    put(480, 1);
    put(484, 0x10000);
    // The double 1.5 splits into a zero low word at 488 and 0x3FF80000 at 492.
    put(488, 0);
    put(492, 0x3FF80000);
    put(496, 11);
    put(500, 7);
    put(504, 0xFFFFFFFF);
    put(508, 0x200);
    put(512, 0x1FF);
    for (int i = 0; i < 10; ++i) put(516 + 4 * i, 0x100 + i);
    put(556, 0x5F000000);
    EXPECT_EQ(b, want);

    // Decoding the encoded bytes must give back the same struct, so the reader has to walk the
    // same offsets as the writer.
    EXPECT_EQ(DecodeLine(b), l);
}

// Bytes after a text's NUL and values outside the enumerations survive a
// decode and encode unchanged: a damaged or foreign file is kept as read.
TEST(WorksheetRecords, ArbitraryBytesRoundTrip) {
    std::array<std::uint8_t, 560> raw{};
    // The fill varies from byte to byte, so any byte that the round trip drops or moves changes
    // the result.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 37 + 11);
    raw[28] = 'x';
    raw[29] = 0;  // text ends early; the garbage after it stays
    EXPECT_EQ(EncodeLine(DecodeLine(raw)), raw);

    std::array<std::uint8_t, 162> rawHeader{};
    // This descending fill puts no NUL in any header text, so the whole-array copy of each text is
    // checked here as well.
    for (std::size_t i = 0; i < rawHeader.size(); ++i) rawHeader[i] = static_cast<std::uint8_t>(255 - i);
    EXPECT_EQ(EncodeHeader(DecodeHeader(rawHeader)), rawHeader);
}

TEST(WorksheetRecords, TextsWithoutTerminatorAndTruncation) {
    std::array<char, 10> field;
    field.fill('9');
    EXPECT_EQ(ReadText(field), "9999999999");  // no NUL: stops at the array's end

    // Thirteen bytes written into a 10-byte field keep the first nine and leave field[9] as NUL.
    WriteText(field, "0123456789ABC");
    EXPECT_EQ(ReadText(field), "012345678");  // at most N - 1 bytes, NUL kept
    EXPECT_EQ(field[9], '\0');
    // A shorter text written after a longer one must clear the leftover bytes 2..9.
    WriteText(field, "ab");
    EXPECT_EQ(field[2], '\0');
    EXPECT_EQ(field[8], '\0');
}

TEST(WorksheetRecords, SnapshotIsHeaderThenBlock) {
    WorksheetHeader h;
    WriteText(h.chipNumber, "6247");
    WorksheetLines lines(kWorksheetLineCount);
    lines[0].used = 1;
    lines[1023].phraseNumber = 0x3FF;
    const auto snap = EncodeSnapshot(h, lines);
    ASSERT_EQ(snap.size(), kWorksheetSnapshotSize);
    EXPECT_EQ(snap[4], '6');
    EXPECT_EQ(U32At(&snap[162]), 1u);                          // line 0 used
    EXPECT_EQ(U32At(&snap[162 + 1023 * 560 + 24]), 0x3FFu);    // line 1023 phrase

    WorksheetHeader h2;
    WorksheetLines back;
    ASSERT_TRUE(DecodeSnapshot(snap, h2, back));
    EXPECT_EQ(ReadText(h2.chipNumber), "6247");
    EXPECT_EQ(back, lines);

    // A snapshot one byte short is refused, and back stays empty because DecodeSnapshot changes
    // its outputs only on success.
    std::vector<std::uint8_t> shortSnap(snap.begin(), snap.end() - 1);
    back.clear();
    EXPECT_FALSE(DecodeSnapshot(shortSnap, h2, back));
    EXPECT_TRUE(back.empty());
}

TEST(WorksheetRecords, LineRunsMustBeWholeLines) {
    WorksheetLines three(3);
    three[2].kind = LineKind::Silence;
    const auto bytes = EncodeLines(three);
    ASSERT_EQ(bytes.size(), 3u * 560u);
    WorksheetLines back;
    ASSERT_TRUE(DecodeLines(bytes, back));
    EXPECT_EQ(back, three);

    // 600 bytes is one line plus 40, so the run is refused and back keeps the three lines from the
    // earlier decode.
    std::vector<std::uint8_t> partial(bytes.begin(), bytes.begin() + 600);
    EXPECT_FALSE(DecodeLines(partial, back));
    EXPECT_EQ(back.size(), 3u);
}

TEST(WorksheetRecords, CodingMethodNames) {
    struct Case { CodingMethod m; const char* name; const char* column; };
    // The last two cases, 12 and 0xFFFFFFFF, lie outside 0..11 and must give empty names from both
    // tables.
    const Case cases[] = {
        {CodingMethod::Adpcm2_2bit, "2bit ADPCM2", "2bit ADPCM2"},
        {CodingMethod::NonlinearPcm8, "8bit Nonlinear PCM", "8bit Nonlinear"},
        {CodingMethod::StraightPcm8, "8bit Straight PCM", "8bit Straight"},
        {CodingMethod::StraightPcm16, "16bit Straight PCM", "16bit Straight"},
        {CodingMethod::Adpcm_3bit, "3bit ADPCM", "3bit ADPCM"},
        {CodingMethod::Melody, "Melody", "Melody"},
        {CodingMethod::Adpcm2_8bit, "8bit ADPCM2", "8bit ADPCM2"},
        {static_cast<CodingMethod>(12), "", ""},
        {static_cast<CodingMethod>(0xFFFFFFFF), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodingMethodName(c.m), c.name);
        EXPECT_EQ(CodingMethodColumnName(c.m), c.column);
    }
}

}  // namespace
}  // namespace hq
