// The HEX reader: result codes, addresses of the extended records, what it
// leaves in the buffer, and the round trip through the writer.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "hq/IntelHex.h"
#include "hq/RecordingPrompt.h"

namespace {

using hq::CIntelHex;

// Everything one Read call leaves behind: its result code, the first and last addresses it reports
// through its reference arguments, the buffer as it stands afterwards and the texts the prompt was
// given.
struct ReadOutcome {
    int result;
    std::int64_t first;
    std::int64_t last;
    std::vector<std::uint8_t> buffer;
    std::vector<std::string> messages;
};

// The buffer starts as maxSize copies of fill, so a byte that no record reached still holds fill
// afterwards (0xEE by default). Any message the reader posts must carry the Stop icon; the check
// runs here, so every test built on ReadText makes it.
ReadOutcome ReadText(const std::string& text, std::size_t maxSize = 0x20000, std::uint8_t fill = 0xEE) {
    ReadOutcome o;
    o.buffer.assign(maxSize, fill);
    std::istringstream in(text);
    hq::RecordingPrompt prompt;
    CIntelHex hex;
    o.result = hex.Read(in, o.buffer, o.first, o.last, prompt);
    o.messages = prompt.Texts();
    for (const auto& m : prompt.messages) EXPECT_EQ(m.icon, hq::MsgIcon::Stop);
    return o;
}

TEST(IntelHexRead, OneByteRecordThenEndRecord) {
    // Worked checksum: count 01 + address 00 00 + type 00 + data 41 = 0x42, and 0x100 - 0x42 =
    // 0xBE; the end record sums to 0x01, which gives FF.
    auto o = ReadText(":0100000041BE\r\n:00000001FF\r\n");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.buffer[0], 0x41);
    EXPECT_EQ(o.buffer[1], 0xEE);  // bytes no record covers keep their content
    EXPECT_EQ(o.first, 0);
    // last is the address of the highest byte stored, not one past it, so a single byte at 0 gives
    // 0 for both.
    EXPECT_EQ(o.last, 0);
    EXPECT_TRUE(o.messages.empty());
}

TEST(IntelHexRead, ResultTable) {
    const std::string end = ":00000001FF\n";
    // Some rows traced. The lower-case count 0a stores bytes 00 to 09, so last is 9, and its
    // checksum is 0x100 - (0x0A + 45) = 0xC9. Count 0x78 is 120, the first count refused; 242
    // zeros follow it, for 120 data bytes and a checksum. A file holding only the end record, or
    // only a start record of type 03 or 05, stores nothing and reports last as -1.
    struct Case {
        const char* what;
        std::string text;
        int result;
        std::int64_t last;  // checked for successes only
    } cases[] = {
        {"LF line ends", ":0100000041BE\n" + end, CIntelHex::kReadOk, 0},
        {"lower-case digits", ":0a00000000010203040506070809c9\n" + end, CIntelHex::kReadOk, 9},
        {"blank lines and CR after the end record", ":0100000041BE\r\n:00000001FF\r\n\r\n\n", CIntelHex::kReadOk, 0},
        {"end record only", end, CIntelHex::kReadOk, -1},
        {"start segment record ignored", ":0400000300001000E9\n" + end, CIntelHex::kReadOk, -1},
        {"start linear record ignored", ":0400000512345678E3\n" + end, CIntelHex::kReadOk, -1},
        {"no colon", "0100000041BE\n" + end, CIntelHex::kNoColon, 0},
        {"blank line before the end", ":0100000041BE\n\n" + end, CIntelHex::kNoColon, 0},
        {"count 0x78", ":78000000" + std::string(242, '0') + "\n" + end, CIntelHex::kCountTooLarge, 0},
        {"wrong checksum then end", ":0100000041BF\n" + end, CIntelHex::kChecksumError, 0},
        {"wrong checksum, no end", ":0100000041BF\n", CIntelHex::kChecksumError, 0},
        {"end record with wrong checksum", ":00000001FE\n", CIntelHex::kChecksumError, 0},
        {"type 06", ":00000006FA\n" + end, CIntelHex::kBadType, 0},
        {"line shorter than its count", ":0200000041BE\n" + end, CIntelHex::kMalformed, 0},
        {"line longer than its count", ":0100000041BE00\n" + end, CIntelHex::kMalformed, 0},
        {"not a digit", ":01000000G1BE\n" + end, CIntelHex::kMalformed, 0},
        {"colon alone", ":\n" + end, CIntelHex::kMalformed, 0},
        {"extended record of three bytes", ":03000002100000EB\n" + end, CIntelHex::kMalformed, 0},
        {"record after the end record", end + ":0100000041BE\n", CIntelHex::kMalformed, 0},
        {"no end record", ":0100000041BE\n", CIntelHex::kNoEndRecord, 0},
        {"empty file", "", CIntelHex::kNoEndRecord, 0},
    };
    // None of these results, failures included, posts a message to the prompt; the reason for a
    // failure is asked for afterwards with ReadResultDetail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = ReadText(c.text);
        EXPECT_EQ(o.result, c.result);
        if (c.result == CIntelHex::kReadOk) {
            EXPECT_EQ(o.last, c.last);
        }
        EXPECT_TRUE(o.messages.empty());
    }
}

// ReadResultDetail is asked of the same object after Read, so the line number in its text comes
// from what the reader kept of its last run; a missing end record names no line.
TEST(IntelHexRead, RefusedFileNamesTheLineAndWhy) {
    const std::string end = ":00000001FF\n";
    const std::string data = ":0100000041BE\n";
    // Lines enough to cross the reader's 1 MB pieces: the count goes on
    // across them without counting a cut line twice.
    std::string many;
    for (int i = 0; i < 40000; ++i) many += ":10000000000102030405060708090A0B0C0D0E0F78\r\n";
    struct Case {
        std::string text;
        int result;
        const char* detail;
    } cases[] = {
        {"0100000041BE\n" + end, CIntelHex::kNoColon, "a.hex, line 1: the line does not begin with ':'."},
        {data + "\n" + end, CIntelHex::kNoColon, "a.hex, line 2: the line does not begin with ':'."},
        {data + ":78000000" + std::string(242, '0') + "\n", CIntelHex::kCountTooLarge,
         "a.hex, line 2: the record's byte count is 120 or more."},
        {data + data + ":0100000041BF\n" + end, CIntelHex::kChecksumError,
         "a.hex, line 3: the record's checksum does not match its bytes."},
        {":00000006FA\n", CIntelHex::kBadType, "a.hex, line 1: the record type is not one of 00 to 05."},
        {data + end + data, CIntelHex::kMalformed,
         "a.hex, line 3: the record has digits that are not hexadecimal or the wrong length, or text follows the "
         "end-of-file record."},
        {data + ":" + std::string(400, '0') + "\n", CIntelHex::kMalformed,
         "a.hex, line 2: the record has digits that are not hexadecimal or the wrong length, or text follows the "
         "end-of-file record."},
        {data + data, CIntelHex::kNoEndRecord, "a.hex: the file ends without an end-of-file record."},
        {many + "01\r\n", CIntelHex::kNoColon, "a.hex, line 40001: the line does not begin with ':'."},
    };
    for (const auto& c : cases) {
        // 0x100 bytes hold every record in the table, so none of them fails on its address.
        std::vector<std::uint8_t> buffer(0x100);
        std::int64_t first = 0;
        std::int64_t last = 0;
        hq::RecordingPrompt prompt;
        CIntelHex hex;
        std::istringstream in(c.text);
        EXPECT_EQ(hex.Read(in, buffer, first, last, prompt), c.result) << c.detail;
        EXPECT_EQ(hex.ReadResultDetail(c.result, "a.hex"), c.detail);
    }
    CIntelHex beyond;
    std::vector<std::uint8_t> small(1);
    std::int64_t first = 0;
    std::int64_t last = 0;
    hq::RecordingPrompt prompt;
    EXPECT_EQ(beyond.Read(":0100000041BE\n:0100010041BD\n", small, first, last, prompt), CIntelHex::kOutOfRange);
    EXPECT_EQ(beyond.ReadResultDetail(CIntelHex::kOutOfRange, "b.hex"),
              "b.hex, line 2: the record's address lies beyond the largest image that can be loaded.");
}

// A whole data record of `count` bytes at address 0, as a writer with
// longer records than 32 bytes writes it (srec_cat -Output_Block_Size).
std::string RecordOfCount(int count) {
    std::string line = ":";
    char digits[3];
    // The sum starts with the count; the address and type digits are all zero and add nothing to
    // it.
    unsigned sum = static_cast<unsigned>(count);
    CIntelHex::ByteToHex(static_cast<std::uint8_t>(count), digits);
    line.append(digits, 2);
    line += "000000";
    for (int i = 0; i < count; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        CIntelHex::ByteToHex(b, digits);
        line.append(digits, 2);
        sum += b;
    }
    // Two's complement of the low byte: for count 0x78 the data 0 to 119 sum to 7140, and adding
    // 0x78 gives 0x1C5C, so the checksum is 0x100 - 0x5C = 0xA4. A low byte of 0 gives 0x100,
    // which the cast turns into 00.
    CIntelHex::ByteToHex(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)), digits);
    line.append(digits, 2);
    return line;
}

// A line is refused for what its head says (no colon, the byte count, the
// type) whether or not it is longer than any record accepted: every byte
// count from 120 to 255 gets the byte count's own reason.
TEST(IntelHexRead, ALineIsRefusedForItsHeadWhateverItsLength) {
    const std::string data = ":0100000041BE\n";
    const std::string malformed =
        "the record has digits that are not hexadecimal or the wrong length, or text follows the end-of-file record.";
    struct Case {
        std::string what;
        std::string line;
        int result;
        std::string meaning;
    };
    std::vector<Case> cases;
    // Each of these is a complete record with a correct checksum, so only its count can refuse it,
    // however far the line runs past the longest accepted one.
    for (int count : {0x78, 0x98, 0x99, 0xC8, 0xFE, 0xFF}) {
        cases.push_back({"count " + std::to_string(count), RecordOfCount(count), CIntelHex::kCountTooLarge,
                         "the record's byte count is 120 or more."});
    }
    // Blanks and a CR after the longest possible record still give the count's reason, not a
    // length fault.
    cases.push_back({"count 255 with trailing blanks", RecordOfCount(0xFF) + std::string(40, ' ') + "\r",
                     CIntelHex::kCountTooLarge, "the record's byte count is 120 or more."});
    cases.push_back({"long line without a colon", std::string(600, '0'), CIntelHex::kNoColon,
                     "the line does not begin with ':'."});
    cases.push_back({"long line of type 06", ":10000006" + std::string(600, '0'), CIntelHex::kBadType,
                     "the record type is not one of 00 to 05."});
    // Count 0x10 is allowed, but 600 digits follow it, so this line is refused for its length.
    cases.push_back({"long line of a short count", ":10000000" + std::string(600, '0'), CIntelHex::kMalformed,
                     malformed});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> buffer(0x200, 0xEE);
        std::int64_t first = 0;
        std::int64_t last = 0;
        hq::RecordingPrompt prompt;
        CIntelHex hex;
        std::istringstream in(data + c.line + "\n:00000001FF\n");
        EXPECT_EQ(hex.Read(in, buffer, first, last, prompt), c.result);
        EXPECT_EQ(hex.ReadResultDetail(c.result, "a.hex"), "a.hex, line 2: " + c.meaning);
        EXPECT_EQ(buffer[1], 0xEE);  // nothing of the refused line is stored
        EXPECT_TRUE(prompt.messages.empty());
    }
}

// Type 02 sets the base to the segment times 16, and type 04 sets it to its value shifted up 16
// bits; the data record at offset 0000 lands on that base, which also becomes last. Worked: 0x1234
// * 16 = 0x12340, and 0x0001 << 16 = 0x10000.
TEST(IntelHexRead, ExtendedRecordsMoveTheBase) {
    struct Case {
        const char* record;
        std::int64_t address;
    } cases[] = {
        {":020000021000EC", 0x10000},   // segment 0x1000
        {":020000021234B6", 0x12340},   // segment 0x1234
        {":020000040001F9", 0x10000},   // upper 16 bits 0x0001
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto o = ReadText(std::string(c.record) + "\n:0100000041BE\n:00000001FF\n");
        ASSERT_EQ(o.result, 0);
        EXPECT_EQ(o.buffer[c.address], 0x41);
        EXPECT_EQ(o.last, c.address);
    }
}

TEST(IntelHexRead, RecordBeyondTheBufferShowsItsAddressAndFails) {
    // The record holds two bytes starting at 0xFFFF; the second falls at 0x10000, one past the
    // buffer, so the whole record fails, and one message shows its start address and the buffer
    // size in hex.
    auto o = ReadText(":02FFFF000102FD\n:00000001FF\n", 0x10000);
    EXPECT_EQ(o.result, CIntelHex::kOutOfRange);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0], "adr=FFFF, min=0, max=10000, maxsize=10000");

    // Behind a type 04 record the absolute address is shown.
    o = ReadText(":020000040002F8\n:0100000041BE\n:00000001FF\n", 0x20000);
    EXPECT_EQ(o.result, CIntelHex::kOutOfRange);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0], "adr=20000, min=0, max=20000, maxsize=20000");

    // A zero-size buffer takes nothing.
    o = ReadText(":0100000041BE\n:00000001FF\n", 0);
    EXPECT_EQ(o.result, CIntelHex::kOutOfRange);
}

TEST(IntelHexRead, SparseFileReportsItsHighestAddress) {
    // 16 bytes at 0x1000: data size 0x1010, the bytes below keep their content.
    auto o = ReadText(":10100000000102030405060708090A0B0C0D0E0F68\n:00000001FF\n", 0x2000, 0x5A);
    ASSERT_EQ(o.result, 0);
    // first stays 0 although the lowest byte stored is at 0x1000, so first is not the lowest
    // address written. The checksum is 0x100 - (0x10 + 0x10 + 0x78) = 0x68.
    EXPECT_EQ(o.first, 0);
    EXPECT_EQ(o.last, 0x100F);
    EXPECT_EQ(o.buffer[0x0FFF], 0x5A);
    EXPECT_EQ(o.buffer[0x1000], 0x00);
    EXPECT_EQ(o.buffer[0x100F], 0x0F);
}

TEST(IntelHexRead, RoundTripThroughTheWriterInBothModesAndBeyondOneMegabyte) {
    // A fixed seed gives the same bytes on each run.
    std::mt19937 rng(7);
    // The sizes are one byte; one under two 64 KiB pages; exactly one megabyte, the most that type
    // 02 records can address; and a size past that whose last record holds 0x13 bytes, not a
    // multiple of 32.
    for (std::size_t size : {std::size_t{1}, std::size_t{0x1FFFF}, std::size_t{0x100000}, std::size_t{0x180013}}) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << size << " mode " << mode);
            std::vector<std::uint8_t> image(size);
            for (auto& b : image) b = static_cast<std::uint8_t>(rng());
            std::stringstream text;
            CIntelHex writer;
            writer.SetMode(mode);
            ASSERT_TRUE(writer.Write(image, text));
            // 0x200000 bytes hold every size; first and last start at -5, so the checks show that
            // Read set them.
            std::vector<std::uint8_t> back(0x200000, 0xFF);
            std::int64_t first = -5;
            std::int64_t last = -5;
            hq::RecordingPrompt prompt;
            CIntelHex reader;
            ASSERT_EQ(reader.Read(text, back, first, last, prompt), 0);
            EXPECT_EQ(first, 0);
            ASSERT_EQ(last, static_cast<std::int64_t>(size) - 1);
            EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
        }
    }
}

// A refused record stores none of its bytes: every byte of the buffer is
// as the caller left it, whatever the fault of the first record.
TEST(IntelHexRead, RefusedRecordLeavesTheBufferUntouched) {
    // Four bytes 11 22 33 44 at 0: 0x04 + 0xAA = 0xAE, so the checksum is 0x52.
    const std::string good = ":040000001122334452\n";
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    // In the good-then-checksum row the second record sums to 0x02 + 0x04 + 0x55 + 0x66 = 0xC1,
    // which wants 3F, so 9F fails after the good record has stored its four bytes. The last two
    // rows run longer than kMaxReadLine, one of them with no line end at all.
    const std::vector<Case> cases = {
        {"checksum", ":0400000011223344FF\n:00000001FF\n", CIntelHex::kChecksumError},
        {"bad digit in the checksum", ":04000000112233445G\n", CIntelHex::kMalformed},
        {"bad digit in the data", ":040000001122X34452\n", CIntelHex::kMalformed},
        {"short record", ":04000000112233\n", CIntelHex::kMalformed},
        {"good then checksum", good + ":0200040055669F\n", CIntelHex::kChecksumError},
        {"over-long line", ":" + std::string(CIntelHex::kMaxReadLine + 10, '0') + "\n", CIntelHex::kMalformed},
        {"over-long line without line end", std::string(1 << 20, ':'), CIntelHex::kMalformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = ReadText(c.text, 0x100);
        EXPECT_EQ(o.result, c.result);
        // Only a text that starts with the good record may have changed bytes 0 to 3; every byte
        // after those must still be 0xEE.
        const std::size_t kept = c.text.rfind(good, 0) == 0 ? 4 : 0;  // the good record before the fault
        for (std::size_t i = kept; i < o.buffer.size(); ++i) ASSERT_EQ(o.buffer[i], 0xEE) << "byte " << i;
    }
}

TEST(IntelHexRead, LongestAcceptedLineWithTrailingBlanksIsRead) {
    // 119 data bytes of 0x01 at address 0: sum 0x77 + 0x77 = 0xEE, checksum 0x12.
    const std::string record = ":77000000" + [] {
        std::string d;
        for (int i = 0; i < 119; ++i) d += "01";
        return d;
    }() + "12";
    // 40 blanks and a CR after the 119-byte record are accepted; last is 118 because the bytes sit
    // at 0 to 118.
    auto o = ReadText(record + std::string(40, ' ') + "\r\n:00000001FF\n");
    EXPECT_EQ(o.result, CIntelHex::kReadOk);
    EXPECT_EQ(o.last, 118);
    EXPECT_EQ(o.buffer[118], 0x01);
}

// A stream buffer over a text that cannot seek, as a pipe.
class PipeBuffer : public std::streambuf {
public:
    // The get area is the whole text at once, and seekoff is not overridden, so std::streambuf's
    // default makes any seek or tellg fail, as on a pipe.
    explicit PipeBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

private:
    // Held here so the pointers given to setg stay valid for as long as the buffer lives.
    std::string text_;
};

// The reader takes the file from where the stream stands to its end,
// whether the stream can tell its size or not, and the text form reads the
// same.
TEST(IntelHexRead, StreamsThatCannotSeekAndStreamsPartlyReadGiveTheSameRecords) {
    const std::string records = ":0100000041BE\r\n:0100100042AD\r\n:00000001FF\r\n";
    // Takes any form Read accepts; auto&& lets the string_view reach Read's overload for text. The
    // second record stores 0x42 at 0x0010 (checksum 0x100 - 0x53 = 0xAD), so last is 0x10.
    const auto read = [](auto&& in) {
        std::vector<std::uint8_t> buffer(0x20, 0xEE);
        std::int64_t first = 0, last = -1;
        hq::RecordingPrompt prompt;
        CIntelHex hex;
        EXPECT_EQ(hex.Read(in, buffer, first, last, prompt), CIntelHex::kReadOk);
        EXPECT_EQ(last, 0x10);
        return buffer;
    };
    const std::vector<std::uint8_t> expected = read(std::string_view(records));
    EXPECT_EQ(expected[0], 0x41);
    EXPECT_EQ(expected[0x10], 0x42);

    PipeBuffer pipe(records);
    std::istream piped(&pipe);
    EXPECT_EQ(read(piped), expected);

    // getline has moved past the first line, so Read must start from there; had it gone back to
    // the start, the skipped line would fail with kNoColon.
    std::istringstream partly("skipped line\n" + records);
    std::string skipped;
    std::getline(partly, skipped);
    EXPECT_EQ(read(partly), expected);
}

}  // namespace
