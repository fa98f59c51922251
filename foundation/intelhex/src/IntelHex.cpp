#include "hq/IntelHex.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace hq {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Value of every character as a hexadecimal digit, -1 for the others.
constexpr std::array<std::int8_t, 256> kDigitValue = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    return table;
}();

// Value of two digits, or -1 when either is not a digit.
inline int PairValue(const char* digits) {
    const int hi = kDigitValue[static_cast<unsigned char>(digits[0])];
    const int lo = kDigitValue[static_cast<unsigned char>(digits[1])];
    return (hi | lo) < 0 ? -1 : (hi << 4) | lo;
}

// Longest record line: ":" + count + address + type + 255 data bytes +
// checksum, plus room for the line end.
constexpr std::size_t kMaxLine = 1 + 2 + 4 + 2 + 2 * 255 + 2 + 8;

// Records written from memory go to the stream in pieces of this size.
constexpr std::size_t kFlushAt = 1 << 17;

}  // namespace

void CIntelHex::ByteToHex(std::uint8_t value, char* out) {
    out[0] = kDigits[value >> 4];
    out[1] = kDigits[value & 0x0F];
}

void CIntelHex::WordToHex(std::uint16_t value, char* out) {
    ByteToHex(static_cast<std::uint8_t>(value >> 8), out);
    ByteToHex(static_cast<std::uint8_t>(value), out + 2);
}

std::uint8_t CIntelHex::BytesToHex(std::span<const std::uint8_t> bytes, char* out) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) {
        ByteToHex(b, out);
        out += 2;
        sum += b;
    }
    return static_cast<std::uint8_t>(sum);
}

bool CIntelHex::HexToBytes(const char* digits, std::span<std::uint8_t> out, std::uint8_t& sum) {
    unsigned total = 0;
    int bad = 0;
    for (std::uint8_t& b : out) {
        const int v = PairValue(digits);
        bad |= v;
        b = static_cast<std::uint8_t>(v);
        total += static_cast<unsigned>(v);
        digits += 2;
    }
    if (bad < 0) return false;
    sum = static_cast<std::uint8_t>(total);
    return true;
}

void CIntelHex::Reset() {
    offset_ = 0;
    upper_ = 0;
    pending_ = false;
    linear_ = mode_ == 1;
    exhausted_ = false;
}

void CIntelHex::SetMode(int mode) {
    if (mode != 0 && mode != 1) return;
    mode_ = mode;
    linear_ = mode == 1;
}

bool CIntelHex::WriteRecord(std::ostream& out, int count, std::uint16_t address, std::uint8_t type) {
    if (count < 0 || count > static_cast<int>(kRecordBytes)) return false;
    char line[kMaxLine];
    char* p = line;
    *p++ = ':';
    ByteToHex(static_cast<std::uint8_t>(count), p);
    WordToHex(address, p + 2);
    ByteToHex(type, p + 6);
    p += 8;
    unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF) + type;
    sum += BytesToHex(std::span<const std::uint8_t>(recordData_.data(), static_cast<std::size_t>(count)), p);
    p += 2 * count;
    ByteToHex(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)), p);
    p += 2;
    std::size_t ends = std::min(lineEnd_.size(), sizeof line - static_cast<std::size_t>(p - line));
    p = std::copy_n(lineEnd_.data(), ends, p);
    if (batch_) {
        batch_->append(line, static_cast<std::size_t>(p - line));
        return true;
    }
    out.write(line, p - line);
    return static_cast<bool>(out);
}

bool CIntelHex::FlushBatch(std::ostream& out, std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
    return static_cast<bool>(out);
}

bool CIntelHex::WriteData(std::ostream& out, std::span<const std::uint8_t> data) {
    if (data.empty()) return WriteRecord(out, 0, 0, kEndOfFile);
    while (!data.empty()) {
        if (exhausted_) return false;
        if (pending_) {
            recordData_[0] = static_cast<std::uint8_t>(upper_ >> 8);
            recordData_[1] = static_cast<std::uint8_t>(upper_);
            if (!WriteRecord(out, 2, 0, linear_ ? kExtendedLinear : kExtendedSegment)) return false;
            pending_ = false;
        }
        // A record never crosses the end of the 64 KiB window of its
        // extended address.
        std::size_t n = std::min({data.size(), kRecordBytes, std::size_t{0x10000} - offset_});
        std::copy_n(data.begin(), n, recordData_.begin());
        if (!WriteRecord(out, static_cast<int>(n), offset_, kData)) return false;
        std::uint32_t next = offset_ + static_cast<std::uint32_t>(n);
        offset_ = static_cast<std::uint16_t>(next);
        if (next >= 0x10000) {
            unsigned step = linear_ ? 1u : 0x1000u;
            if (upper_ + step > 0xFFFF) {
                exhausted_ = true;  // anything further would land on wrong addresses
            } else {
                upper_ = static_cast<std::uint16_t>(upper_ + step);
            }
            pending_ = true;
        }
        data = data.subspan(n);
    }
    return true;
}

bool CIntelHex::Write(std::span<const std::uint8_t> image, std::ostream& out) {
    Reset();
    linear_ = mode_ == 1 || image.size() > kSegmentReach;
    // The records go to the stream in pieces of about kFlushAt characters.
    std::string text;
    text.reserve(kFlushAt + 2 * kMaxLine);
    batch_ = &text;
    bool ok = true;
    for (std::size_t o = 0; o < image.size() && ok; o += kRecordBytes) {
        ok = WriteData(out, image.subspan(o, std::min(kRecordBytes, image.size() - o)));
        if (ok && text.size() >= kFlushAt) ok = FlushBatch(out, text);
    }
    ok = ok && WriteData(out, {});
    batch_ = nullptr;
    return FlushBatch(out, text) && ok;
}

bool CIntelHex::Write(std::istream& source, std::ostream& out, std::uint64_t start, std::uint64_t length,
                      std::uint16_t upper) {
    Reset();
    std::uint64_t base = linear_ ? std::uint64_t{upper} << 16 : std::uint64_t{upper} * 16;
    if (!linear_ && base + length > kSegmentReach) {
        // Beyond the first megabyte only type 04 records can address the data.
        linear_ = true;
        upper_ = static_cast<std::uint16_t>(base >> 16);
        offset_ = static_cast<std::uint16_t>(base & 0xFFFF);
        pending_ = upper_ != 0;
    } else {
        upper_ = upper;
        pending_ = upper != 0;
    }
    bool ok = base + length <= (std::uint64_t{1} << 32);
    if (ok) {
        source.clear();
        source.seekg(static_cast<std::streamoff>(start));
        ok = static_cast<bool>(source);
    }
    std::vector<std::uint8_t> chunk(std::min<std::uint64_t>(length, 0x10000));
    std::string text;
    text.reserve(kFlushAt + 2 * kMaxLine);
    batch_ = &text;
    std::uint64_t rest = ok ? length : 0;
    while (rest > 0 && ok) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(rest, chunk.size()));
        source.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(want));
        std::size_t got = static_cast<std::size_t>(source.gcount());
        bool full = got == want;
        if (!full) got -= got % kRecordBytes;  // only blocks read in full become records
        for (std::size_t o = 0; o < got && ok; o += kRecordBytes) {
            ok = WriteData(out, std::span<const std::uint8_t>(chunk.data() + o, std::min(kRecordBytes, got - o)));
        }
        ok = ok && full;
        rest -= want;
        if (text.size() >= kFlushAt && !FlushBatch(out, text)) ok = false;
    }
    bool ended = WriteData(out, {});
    batch_ = nullptr;
    ended = FlushBatch(out, text) && ended;
    return ok && ended;
}

namespace {

constexpr int kGoOn = -1;

// The reader's state over the lines of one file.
class RecordReader {
public:
    RecordReader(std::span<std::uint8_t> buffer, std::int64_t& first, std::int64_t& last, UserPrompt& prompt)
        : buffer_(buffer), first_(first), last_(last), prompt_(prompt) {
        first_ = 0;
        last_ = -1;
    }

    // The lines of text: every line that ends in a line feed, and the rest
    // too when `final`; `used` receives how much of the text was taken.
    // kGoOn, or the result that ends the reading.
    int Lines(std::string_view text, bool final, std::size_t& used) {
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t feed = text.find('\n', at);
            const std::size_t stop = feed == std::string_view::npos ? text.size() : feed;
            // A line longer than any record accepted with its blanks is
            // refused before more of it is read, for what its head says.
            if (stop - at > CIntelHex::kMaxReadLine) {
                ++lineNumber_;
                return LongLine(text.substr(at, stop - at));
            }
            if (feed == std::string_view::npos && !final) break;
            ++lineNumber_;
            const int result = Line(text.substr(at, stop - at));
            if (result != kGoOn) return result;
            at = feed == std::string_view::npos ? text.size() : feed + 1;
        }
        used = at;
        return kGoOn;
    }

    int End() const { return ended_ ? CIntelHex::kReadOk : CIntelHex::kNoEndRecord; }
    // The line read last, from 1 (0 before the first).
    int LineNumber() const { return lineNumber_; }

private:
    // The fields in front of a record's data.
    struct Head {
        int count = 0;
        int addressHigh = 0;
        int addressLow = 0;
        int type = 0;
    };

    // Reads the head of a record line: the colon, then the byte count, the
    // address and the type, each refused in that order; kGoOn when all are
    // sound.
    static int ReadHead(std::string_view line, Head& head) {
        if (line.empty() || line[0] != ':') return CIntelHex::kNoColon;
        if (line.size() < 3) return CIntelHex::kMalformed;
        head.count = PairValue(&line[1]);
        if (head.count < 0) return CIntelHex::kMalformed;
        if (head.count >= CIntelHex::kMaxReadCount) return CIntelHex::kCountTooLarge;
        if (line.size() < 9) return CIntelHex::kMalformed;
        head.addressHigh = PairValue(&line[3]);
        head.addressLow = PairValue(&line[5]);
        head.type = PairValue(&line[7]);
        if ((head.addressHigh | head.addressLow | head.type) < 0) return CIntelHex::kMalformed;
        if (head.type > CIntelHex::kStartLinear) return CIntelHex::kBadType;
        return kGoOn;
    }

    // A line longer than any record accepted: after the end-of-file record
    // it is text that follows that record; else it is refused for its head,
    // as a line of a record's length would be, and otherwise for its
    // length.
    int LongLine(std::string_view line) const {
        if (ended_) return CIntelHex::kMalformed;
        Head head;
        const int refused = ReadHead(line, head);
        return refused != kGoOn ? refused : CIntelHex::kMalformed;
    }

    // One line without its line feed.
    int Line(std::string_view line) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (ended_) return line.empty() ? kGoOn : CIntelHex::kMalformed;
        Head head;
        if (const int refused = ReadHead(line, head); refused != kGoOn) return refused;
        const auto [count, addressHigh, addressLow, type] = head;
        if (line.size() != 11 + 2 * static_cast<std::size_t>(count)) return CIntelHex::kMalformed;
        const int checksum = PairValue(&line[9 + 2 * static_cast<std::size_t>(count)]);
        if (checksum < 0) return CIntelHex::kMalformed;
        // The whole record is decoded and its checksum tested before any
        // byte reaches the caller's buffer.
        std::uint8_t dataSum = 0;
        if (!CIntelHex::HexToBytes(&line[9], std::span<std::uint8_t>(record_.data(), static_cast<std::size_t>(count)),
                                   dataSum))
            return CIntelHex::kMalformed;
        const unsigned sum = static_cast<unsigned>(count + addressHigh + addressLow + type + checksum) + dataSum;
        if ((sum & 0xFF) != 0) return CIntelHex::kChecksumError;
        const std::int64_t address = (addressHigh << 8) | addressLow;

        switch (type) {
            case CIntelHex::kData: {
                if (count == 0) break;
                const std::int64_t absolute = base_ + address;
                highest_ = std::max(highest_, absolute + count - 1);
                const auto size = static_cast<std::int64_t>(buffer_.size());
                if (highest_ >= size) {
                    char message[128];
                    std::snprintf(message, sizeof message, "adr=%llX, min=%llX, max=%llX, maxsize=%llX",
                                  static_cast<unsigned long long>(absolute), static_cast<unsigned long long>(kLowest),
                                  static_cast<unsigned long long>(highest_), static_cast<unsigned long long>(size));
                    prompt_.Show(message, MsgIcon::Stop, MsgButtons::Ok);
                    return CIntelHex::kOutOfRange;
                }
                std::copy_n(record_.begin(), count, buffer_.begin() + static_cast<std::ptrdiff_t>(absolute));
                break;
            }
            case CIntelHex::kEndOfFile:
                ended_ = true;
                first_ = kLowest;
                last_ = highest_;
                break;
            case CIntelHex::kExtendedSegment:
            case CIntelHex::kExtendedLinear: {
                if (count != 2) return CIntelHex::kMalformed;
                const std::int64_t word = (record_[0] << 8) | record_[1];
                base_ = type == CIntelHex::kExtendedSegment ? word * 16 : word << 16;
                break;
            }
            default:  // start segment and start linear address records
                break;
        }
        return kGoOn;
    }

    static constexpr std::int64_t kLowest = 0;  // the lowest address is taken to be 0
    std::span<std::uint8_t> buffer_;
    std::int64_t& first_;
    std::int64_t& last_;
    UserPrompt& prompt_;
    std::int64_t highest_ = -1;
    std::int64_t base_ = 0;
    bool ended_ = false;
    int lineNumber_ = 0;
    std::array<std::uint8_t, CIntelHex::kMaxReadCount> record_{};
};

// The stream is read in pieces of this size; a line cut by a piece's end
// is carried into the next.
constexpr std::size_t kReadPiece = 1 << 20;

}  // namespace

int CIntelHex::Read(std::istream& in, std::span<std::uint8_t> buffer, std::int64_t& first, std::int64_t& last,
                    UserPrompt& prompt) {
    RecordReader reader(buffer, first, last, prompt);
    readLine_ = 0;
    std::streambuf* source = in.good() ? in.rdbuf() : nullptr;
    if (!source) return reader.End();
    std::string text;
    std::size_t carried = 0;  // an unfinished line at the front of text
    for (;;) {
        text.resize(carried + kReadPiece);
        const std::streamsize got = source->sgetn(text.data() + carried, static_cast<std::streamsize>(kReadPiece));
        const bool final = got <= 0;
        text.resize(carried + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
        std::size_t used = 0;
        const int result = reader.Lines(text, final, used);
        readLine_ = reader.LineNumber();
        if (result != kGoOn) return result;
        if (final) break;
        text.erase(0, used);
        carried = text.size();
    }
    in.setstate(std::ios::eofbit);
    return reader.End();
}

int CIntelHex::Read(std::string_view text, std::span<std::uint8_t> buffer, std::int64_t& first, std::int64_t& last,
                    UserPrompt& prompt) {
    RecordReader reader(buffer, first, last, prompt);
    std::size_t used = 0;
    const int result = reader.Lines(text, true, used);
    readLine_ = reader.LineNumber();
    return result != kGoOn ? result : reader.End();
}

const char* CIntelHex::ReadResultMeaning(int result) {
    switch (result) {
        case kNoColon: return "the line does not begin with ':'";
        case kCountTooLarge: return "the record's byte count is 120 or more";
        case kOutOfRange: return "the record's address lies beyond the largest image that can be loaded";
        case kChecksumError: return "the record's checksum does not match its bytes";
        case kBadType: return "the record type is not one of 00 to 05";
        case kMalformed: return "the record has digits that are not hexadecimal or the wrong length, "
                                "or text follows the end-of-file record";
        case kNoEndRecord: return "the file ends without an end-of-file record";
        default: return "";
    }
}

std::string CIntelHex::ReadResultDetail(int result, std::string_view file) const {
    std::string detail(file);
    if (result != kNoEndRecord && readLine_ > 0) detail += ", line " + std::to_string(readLine_);
    const std::string_view meaning = ReadResultMeaning(result);
    if (!meaning.empty()) {
        if (!detail.empty()) detail += ": ";
        detail += meaning;
        detail += '.';
    }
    return detail;
}

}  // namespace hq
