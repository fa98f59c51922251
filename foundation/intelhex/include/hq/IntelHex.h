// Intel HEX files: the writer used by Create ROM File, the control ROM
// generator and the ROM writer, and the reader of the ROM writer.
//
// Records are ":" + count + address + type + data + checksum in upper-case
// hexadecimal digits.  Data records carry at most 32 bytes; an extended
// address record (type 02 segment or type 04 upper 16 bits) precedes the
// first data record after the 16-bit address field wrapped.  Each record
// ends with the object's line end: CR LF by default (the text-mode files of
// the ROM writer and Create ROM File), LF alone for the control ROM.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "hq/Prompt.h"

namespace hq {

class CIntelHex {
public:
    enum RecordType : std::uint8_t {
        kData = 0x00,
        kEndOfFile = 0x01,
        kExtendedSegment = 0x02,
        kStartSegment = 0x03,
        kExtendedLinear = 0x04,
        kStartLinear = 0x05,
    };

    // Results of Read.
    enum ReadResult : int {
        kReadOk = 0,
        kNoColon = 1,        // a line does not begin with ":" (a blank line counts)
        kCountTooLarge = 2,  // byte count of 120 or more
        kOutOfRange = 3,     // a data record outside the buffer (message shown)
        kChecksumError = 4,  // a record whose checksum does not match
        kBadType = 5,        // a record type above 05
        kMalformed = 6,      // a record with bad digits or the wrong length, or text after the end record
        kNoEndRecord = 7,    // the file ends without an end-of-file record
    };

    static constexpr std::size_t kRecordBytes = 32;     // data bytes per record written
    static constexpr int kMaxReadCount = 120;           // byte counts from here on are refused
    static constexpr std::uint64_t kSegmentReach = 0x100000;  // what type 02 records can address
    // Longest line read: the longest record accepted with room for trailing
    // blanks and the line end.  A longer line is refused without reading
    // more of it: for its head (no colon, a byte count of 120 or more, a
    // type above 05), as a record line is, else as kMalformed.
    static constexpr std::size_t kMaxReadLine = 11 + 2 * kMaxReadCount + 64;

    CIntelHex() = default;

    // Writer state back to the start of a file: offset 0, upper 0, no
    // extended record pending.  The mode is kept.
    void Reset();

    // 0 = extended segment address records (type 02), 1 = extended linear
    // address records (type 04); other values leave the mode unchanged.
    void SetMode(int mode);
    int Mode() const { return mode_; }

    // Line end written after each record ("\r\n" unless changed).
    void SetLineEnd(std::string_view lineEnd) { lineEnd_ = std::string(lineEnd); }

    // Writes one record of `count` bytes of the record data.
    bool WriteRecord(std::ostream& out, int count, std::uint16_t address, std::uint8_t type);

    // Writes up to 32 bytes as one data record at the current offset,
    // preceded by the pending extended address record; an empty span writes
    // the end-of-file record.  False when a record could not be written or
    // the data would lie beyond what the record type can address.
    bool WriteData(std::ostream& out, std::span<const std::uint8_t> data);

    // Writes a memory image as records from address 0 and the end record.
    // Images beyond the first megabyte use type 04 records whatever the
    // mode, as type 02 segments cannot reach them.
    bool Write(std::span<const std::uint8_t> image, std::ostream& out);

    // Writes `length` bytes of `source` from byte `start` as records from
    // address 0 (from upper << 16 or upper × 16 when upper is not 0) and the
    // end record.  When the source cannot be read in full or a record cannot
    // be written, the end record is still written and the result is false.
    bool Write(std::istream& source, std::ostream& out, std::uint64_t start, std::uint64_t length,
               std::uint16_t upper = 0);

    // Reads a HEX file into `buffer` (its size is the largest image).  Bytes
    // no record covers keep their content.  `first` becomes 0 and `last` the
    // highest address written (-1 when none).  Accepts types 00 to 05 (03 and
    // 05 are ignored), lower-case digits, CR LF or LF line ends and blank
    // lines after the end record.  Each record is decoded and checked whole
    // before its bytes are stored, so a refused record changes nothing.
    // Only kOutOfRange shows a message itself:
    // "adr=%X, min=%X, max=%X, maxsize=%X".
    // The stream is read from where it stands to its end in large pieces,
    // each parsed as one buffer (a line cut at a piece's end is carried
    // over, so memory stays bounded whatever the file's size).
    int Read(std::istream& in, std::span<std::uint8_t> buffer, std::int64_t& first, std::int64_t& last,
             UserPrompt& prompt);
    // The same on the text of a whole file.
    int Read(std::string_view text, std::span<std::uint8_t> buffer, std::int64_t& first, std::int64_t& last,
             UserPrompt& prompt);

    // What a result of Read means, as a clause ("the record's checksum does
    // not match its bytes"); empty for success and unknown codes.
    static const char* ReadResultMeaning(int result);
    // The detail of a refused file for its message: "<file>, line <n>:
    // <meaning>.", where line n is the one the last Read refused (no line
    // when the file only lacks its end record).
    std::string ReadResultDetail(int result, std::string_view file) const;

    // Digit conversions.  Writers produce "0"-"9" and "A"-"F"; readers also
    // accept "a"-"f" and report any other character as false.
    static void ByteToHex(std::uint8_t value, char* out);    // 2 digits
    static void WordToHex(std::uint16_t value, char* out);   // 4 digits
    // Formats the bytes as digits; returns the 8-bit sum of the bytes.
    static std::uint8_t BytesToHex(std::span<const std::uint8_t> bytes, char* out);
    // Decodes 2 × out.size() digits; the 8-bit sum of the bytes goes to sum.
    static bool HexToBytes(const char* digits, std::span<std::uint8_t> out, std::uint8_t& sum);

private:
    // Writes text to out and empties it.
    static bool FlushBatch(std::ostream& out, std::string& text);

    std::array<std::uint8_t, kRecordBytes> recordData_{};
    std::string* batch_ = nullptr;  // while set, records are appended here instead of written
    std::uint16_t offset_ = 0;
    std::uint16_t upper_ = 0;
    bool pending_ = false;
    int mode_ = 0;
    bool linear_ = false;     // type 04 records for the file being written
    bool exhausted_ = false;  // the extended address wrapped: nothing more can be addressed
    int readLine_ = 0;  // where the last Read stopped, from 1 (0 for an empty file)
    std::string lineEnd_ = "\r\n";
};

}  // namespace hq
