// The HEX writer against records worked out by hand: count, address, type,
// data and the two's-complement checksum, CR LF after every record.
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "hq/IntelHex.h"

namespace {

using hq::CIntelHex;

// Splits the text at each end marker and drops the marker; a text that does not end with one fails
// the test, and its last piece is not returned.
std::vector<std::string> Lines(const std::string& text, const std::string& end = "\r\n") {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = text.find(end, pos);
        EXPECT_NE(next, std::string::npos) << "record without its line end";
        if (next == std::string::npos) break;
        lines.push_back(text.substr(pos, next - pos));
        pos = next + end.size();
    }
    return lines;
}

// Thirty-two zero bytes make 64 '0' digits between the head and the checksum.
std::string ZeroRecord(const std::string& head, const std::string& checksum) {
    return head + std::string(64, '0') + checksum;
}

TEST(IntelHexWrite, FortyBytesGiveAFullAndAShortRecordAndTheEndRecord) {
    std::vector<std::uint8_t> image(40);
    std::iota(image.begin(), image.end(), 0);
    std::ostringstream out;
    CIntelHex hex;
    ASSERT_TRUE(hex.Write(image, out));
    // First record: 0x20 + sum(0..31) = 0x20 + 0x1F0, low byte 0x10, so the checksum is F0.
    // Second, 8 bytes at 0020: 0x08 + 0x20 + sum(32..39) = 0x144, so the checksum is BC.
    EXPECT_EQ(out.str(),
              ":20000000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1FF0\r\n"
              ":080020002021222324252627BC\r\n"
              ":00000001FF\r\n");
}

TEST(IntelHexWrite, EmptyImageIsOnlyTheEndRecord) {
    std::ostringstream out;
    CIntelHex hex;
    ASSERT_TRUE(hex.Write(std::span<const std::uint8_t>(), out));
    EXPECT_EQ(out.str(), ":00000001FF\r\n");
}

// 0x10020 bytes: 2048 records fill the first 64 KiB, then the extended
// address record of the mode, then one record at 0000 again.
TEST(IntelHexWrite, WrapAt64KiBInBothModes) {
    // Mode 0 writes segment 0x1000 (0x02 + 0x02 + 0x10 = 0x14, checksum EC); mode 1 writes upper
    // value 0001 (sum 0x07, checksum F9).
    struct Case {
        int mode;
        const char* extended;
    } cases[] = {{0, ":020000021000EC"}, {1, ":020000040001F9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::uint8_t> image(0x10020, 0);
        std::ostringstream out;
        CIntelHex hex;
        hex.SetMode(c.mode);
        ASSERT_TRUE(hex.Write(image, out));
        auto lines = Lines(out.str());
        // 0x10020 = 2048 * 32 + 32, giving 2048 full records, the extended record, one more record
        // and the end record.
        ASSERT_EQ(lines.size(), 2048u + 3u);
        EXPECT_EQ(lines[0], ZeroRecord(":20000000", "E0"));
        // The last record of the first 64 KiB sits at FFE0: 0x20 + 0xFF + 0xE0 = 0x1FF, so the
        // checksum is 01.
        EXPECT_EQ(lines[2047], ZeroRecord(":20FFE000", "01"));
        EXPECT_EQ(lines[2048], c.extended);
        EXPECT_EQ(lines[2049], ZeroRecord(":20000000", "E0"));
        EXPECT_EQ(lines[2050], ":00000001FF");
    }
}

TEST(IntelHexWrite, SetModeIgnoresValuesOtherThanZeroAndOne) {
    CIntelHex hex;
    hex.SetMode(1);
    // Both 2 and -1 leave the mode as it was.
    hex.SetMode(2);
    hex.SetMode(-1);
    EXPECT_EQ(hex.Mode(), 1);
    hex.SetMode(0);
    EXPECT_EQ(hex.Mode(), 0);
}

// Type 02 segments reach only the first megabyte: a larger image is written
// with type 04 records so that every byte keeps its address.
TEST(IntelHexWrite, ImageBeyondOneMegabyteUsesLinearRecords) {
    std::vector<std::uint8_t> image(0x100020, 0);
    std::ostringstream out;
    CIntelHex hex;
    ASSERT_TRUE(hex.Write(image, out));
    auto lines = Lines(out.str());
    // 0x100020 bytes make 32769 records; a type 04 record comes before each of the 16 pages after
    // the first, then the end record follows: 32768 + 1 + 16 + 1 lines.
    ASSERT_EQ(lines.size(), 32768u + 16u + 2u);
    EXPECT_EQ(lines[2048], ":020000040001F9");
    // Upper value 0x0010 puts the last record at 0x100000; the sum is 0x16, so the checksum is EA.
    EXPECT_EQ(lines[lines.size() - 3], ":020000040010EA");
    EXPECT_EQ(lines[lines.size() - 2], ZeroRecord(":20000000", "E0"));

    // Exactly one megabyte still fits type 02 records.
    std::ostringstream exact;
    // The same object writes again. The last page of a megabyte is segment 0xF000: 0x02 + 0x02 +
    // 0xF0 = 0xF4, so the checksum is 0C.
    image.resize(0x100000);
    ASSERT_TRUE(hex.Write(image, exact));
    EXPECT_NE(exact.str().find(":02000002F0000C\r\n"), std::string::npos);
    EXPECT_EQ(exact.str().find(":02000004"), std::string::npos);
}

TEST(IntelHexWrite, RecordByRecordStopsWhereSegmentsRunOut) {
    std::vector<std::uint8_t> block(32, 0);
    std::ostringstream out;
    CIntelHex hex;
    hex.Reset();
    // 0x100000 / 32 = 32768 blocks fill every address that segments reach; the next block has
    // nowhere to go.
    for (int i = 0; i < 0x100000 / 32; ++i) ASSERT_TRUE(hex.WriteData(out, block));
    EXPECT_FALSE(hex.WriteData(out, block));
    EXPECT_TRUE(hex.WriteData(out, {}));  // the end record can still be written
}

TEST(IntelHexWrite, FromAFileRegionWithLineFeedEnds) {
    std::string bytes(48, '\0');
    for (int i = 0; i < 48; ++i) bytes[i] = static_cast<char>(i);
    std::istringstream source(bytes);
    std::ostringstream out;
    CIntelHex hex;
    hex.SetLineEnd("\n");
    // Offset 8 and length 40 take bytes 8 to 47 of the source, written from address 0; the line
    // end set above ends every record, the end record too.
    ASSERT_TRUE(hex.Write(source, out, 8, 40));
    // Bytes 08..27 at 0000, 28..2F at 0020: 0x20 + sum(8..39) = 0x20 + 0x2F0
    // -> F0; 0x08 + 0x20 + sum(40..47) = 0x28 + 0x15C -> 7C.
    EXPECT_EQ(out.str(),
              ":20000000"
              "08090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627"
              "F0\n"
              ":0800200028292A2B2C2D2E2F7C\n"
              ":00000001FF\n");
}

TEST(IntelHexWrite, FromAFileRegionWithUpperValueStartsWithItsRecord) {
    std::istringstream source(std::string(32, '\0'));
    std::ostringstream out;
    CIntelHex hex;
    hex.SetMode(1);
    // With mode 1 and upper value 0x0001, the type 04 record comes first, before any data, and the
    // data still starts at offset 0000.
    ASSERT_TRUE(hex.Write(source, out, 0, 32, 0x0001));
    auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], ":020000040001F9");
    EXPECT_EQ(lines[1], ZeroRecord(":20000000", "E0"));
}

TEST(IntelHexWrite, ShortSourceEndsWithTheEndRecordAndFails) {
    std::istringstream source(std::string(40, '\0'));  // 24 bytes short of 64
    std::ostringstream out;
    CIntelHex hex;
    // The second 32-byte block comes up 8 bytes short and yields no record; the end record is
    // still written, and Write returns false.
    EXPECT_FALSE(hex.Write(source, out, 0, 64));
    auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u);  // the one block read in full, then the end
    EXPECT_EQ(lines[0], ZeroRecord(":20000000", "E0"));
    EXPECT_EQ(lines[1], ":00000001FF");
}

TEST(IntelHexWrite, FailingOutputStreamIsReported) {
    std::vector<std::uint8_t> image(64, 0xFF);
    std::ostringstream out;
    // badbit is set before writing, so Write must report failure.
    out.setstate(std::ios::badbit);
    CIntelHex hex;
    EXPECT_FALSE(hex.Write(image, out));
}

TEST(IntelHexWrite, DigitConversions) {
    char text[8] = {};
    CIntelHex::ByteToHex(0xA5, text);
    EXPECT_EQ(std::string(text, 2), "A5");
    CIntelHex::WordToHex(0x0F3C, text);
    EXPECT_EQ(std::string(text, 4), "0F3C");
    const std::uint8_t bytes[] = {0xFF, 0x02, 0x10};
    // BytesToHex returns the byte sum modulo 256: 0xFF + 0x02 + 0x10 = 0x111, so 0x11.
    EXPECT_EQ(CIntelHex::BytesToHex(bytes, text), 0x11);
    EXPECT_EQ(std::string(text, 6), "FF0210");

    std::uint8_t out[3] = {};
    std::uint8_t sum = 0;
    // HexToBytes reads two digits for each byte of the span and gives their sum the same way.
    EXPECT_TRUE(CIntelHex::HexToBytes("FF0210", out, sum));
    EXPECT_EQ(sum, 0x11);
    EXPECT_EQ(out[2], 0x10);
    std::uint8_t two[2] = {};
    EXPECT_TRUE(CIntelHex::HexToBytes("7fBe", two, sum));  // either case
    EXPECT_EQ(two[0], 0x7F);
    EXPECT_EQ(two[1], 0xBE);
    EXPECT_FALSE(CIntelHex::HexToBytes("G0", std::span(two, 1), sum));
    // A blank is not a digit, and in 00-1 the '-' spoils the second byte.
    EXPECT_FALSE(CIntelHex::HexToBytes("0 ", std::span(two, 1), sum));
    EXPECT_FALSE(CIntelHex::HexToBytes("00-1", two, sum));
}

}  // namespace
