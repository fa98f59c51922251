/*
 * Turns the worksheet header and lines into fixed little-endian byte records and back, and names
 * the coding methods. A Writer or Reader walks one record from offset 0, and each field call
 * advances its position by that field's width, so the order of calls in the encode and decode
 * functions is the byte layout. The run and snapshot functions place 560-byte line records one
 * after another, the snapshot after the 162-byte header. The decoders write their outputs only
 * after the size check passes.
 */
#include "hq/romf/WorksheetRecords.h"

#include <bit>
#include <utility>

namespace hq {

std::string_view CodingMethodName(CodingMethod method) {
    // The enum is cast back to its raw code, so a value read from a damaged file, such as 12 or
    // 0xFFFFFFFF, falls to the empty view instead of indexing past the table.
    const auto code = static_cast<std::uint32_t>(method);
    return code < kCodingMethodCount ? kCodingMethodNames[code] : std::string_view();
}

std::string_view CodingMethodColumnName(CodingMethod method) {
    const auto code = static_cast<std::uint32_t>(method);
    return code < kCodingMethodCount ? kCodingMethodColumnNames[code] : std::string_view();
}

namespace {

// Sequential little-endian writer and reader over a fixed record.
class Writer {
public:
    explicit Writer(std::span<std::uint8_t> out) : out_(out) {}
    // Writes the low byte first: 0x12345678 becomes 78 56 34 12. Positions are not checked, so the
    // calls for one record must add up to exactly its size.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double v) {
        // bit_cast keeps the exact bit pattern of the double: 1.5 is 0x3FF8000000000000, written
        // as four zero bytes and then 00 00 F8 3F.
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) out_[pos_++] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    template <std::size_t N>
    void Text(const std::array<char, N>& text) {
        for (char c : text) out_[pos_++] = static_cast<std::uint8_t>(c);
    }
    std::size_t Pos() const { return pos_; }

private:
    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double F64() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in_[pos_++]) << (8 * i);
        return std::bit_cast<double>(bits);
    }
    template <std::size_t N>
    void Text(std::array<char, N>& text) {
        for (char& c : text) c = static_cast<char>(in_[pos_++]);
    }
    std::size_t Pos() const { return pos_; }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

}  // namespace

void EncodeHeader(const WorksheetHeader& header, std::span<std::uint8_t, kWorksheetHeaderSize> out) {
    Writer w(out);
    w.U32(header.version);
    w.Text(header.chipNumber);
    w.Text(header.title);
    w.Text(header.serialRom);
}

std::array<std::uint8_t, kWorksheetHeaderSize> EncodeHeader(const WorksheetHeader& header) {
    std::array<std::uint8_t, kWorksheetHeaderSize> out{};
    EncodeHeader(header, std::span<std::uint8_t, kWorksheetHeaderSize>(out));
    return out;
}

WorksheetHeader DecodeHeader(std::span<const std::uint8_t, kWorksheetHeaderSize> bytes) {
    Reader r(bytes);
    WorksheetHeader h;
    h.version = r.U32();
    r.Text(h.chipNumber);
    r.Text(h.title);
    r.Text(h.serialRom);
    return h;
}

void EncodeLine(const WorksheetLine& line, std::span<std::uint8_t, kWorksheetLineSize> out) {
    Writer w(out);
    w.U32(line.used);
    w.U32(line.selected);
    w.U32(line.chained);
    w.I32(static_cast<std::int32_t>(line.position));
    w.U32(static_cast<std::uint32_t>(line.kind));
    w.I32(line.userAddress);
    w.I32(line.phraseNumber);
    // The three texts end at 28 + 256 + 64 + 128 = 476, which is where samplingRate starts.
    w.Text(line.path);
    w.Text(line.name);
    w.Text(line.title);
    w.I32(line.samplingRate);
    w.U32(line.stereo);
    w.I32(line.sampleCount);
    // seconds takes 8 bytes from 488, so method lands at 496; the attributes fill 516..555 and
    // fileTime ends the 560 bytes.
    w.F64(line.seconds);
    w.U32(static_cast<std::uint32_t>(line.method));
    w.U32(line.singleFlag);
    w.I32(line.romStart);
    w.I32(line.romEnd);
    w.I32(line.romDataEnd);
    for (std::int32_t a : line.attribute) w.I32(a);
    w.I32(line.fileTime);
}

std::array<std::uint8_t, kWorksheetLineSize> EncodeLine(const WorksheetLine& line) {
    std::array<std::uint8_t, kWorksheetLineSize> out{};
    EncodeLine(line, std::span<std::uint8_t, kWorksheetLineSize>(out));
    return out;
}

WorksheetLine DecodeLine(std::span<const std::uint8_t, kWorksheetLineSize> bytes) {
    Reader r(bytes);
    WorksheetLine l;
    l.used = r.U32();
    l.selected = r.U32();
    l.chained = r.U32();
    // Enum values are cast without a range check, so a code outside the enumeration is kept and
    // written back unchanged.
    l.position = static_cast<ChainPosition>(r.I32());
    l.kind = static_cast<LineKind>(r.U32());
    l.userAddress = r.I32();
    l.phraseNumber = r.I32();
    r.Text(l.path);
    r.Text(l.name);
    r.Text(l.title);
    l.samplingRate = r.I32();
    l.stereo = r.U32();
    l.sampleCount = r.I32();
    l.seconds = r.F64();
    l.method = static_cast<CodingMethod>(r.U32());
    l.singleFlag = r.U32();
    l.romStart = r.I32();
    l.romEnd = r.I32();
    l.romDataEnd = r.I32();
    for (std::int32_t& a : l.attribute) a = r.I32();
    l.fileTime = r.I32();
    return l;
}

std::vector<std::uint8_t> EncodeLines(std::span<const WorksheetLine> lines) {
    // The output is sized once to lines.size() x 560, and each line is encoded into its own fixed
    // slice; zero lines give an empty vector.
    std::vector<std::uint8_t> out(lines.size() * kWorksheetLineSize);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EncodeLine(lines[i], std::span<std::uint8_t, kWorksheetLineSize>(out.data() + i * kWorksheetLineSize,
                                                                          kWorksheetLineSize));
    return out;
}

bool DecodeLines(std::span<const std::uint8_t> bytes, std::vector<WorksheetLine>& out) {
    // A partial line is refused before anything is decoded; empty input passes and yields zero
    // lines.
    if (bytes.size() % kWorksheetLineSize != 0) return false;
    std::vector<WorksheetLine> lines(bytes.size() / kWorksheetLineSize);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = DecodeLine(bytes.subspan(i * kWorksheetLineSize).first<kWorksheetLineSize>());
    // out is replaced only here, after every line has decoded, so refused input leaves it as it
    // was.
    out = std::move(lines);
    return true;
}

std::vector<std::uint8_t> EncodeSnapshot(const WorksheetHeader& header, std::span<const WorksheetLine> lines) {
    // The size comes from lines.size(), so only a 1024-line span gives the 162 + 573440 = 573602
    // bytes that DecodeSnapshot accepts.
    std::vector<std::uint8_t> out(kWorksheetHeaderSize + lines.size() * kWorksheetLineSize);
    EncodeHeader(header, std::span<std::uint8_t, kWorksheetHeaderSize>(out.data(), kWorksheetHeaderSize));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EncodeLine(lines[i], std::span<std::uint8_t, kWorksheetLineSize>(
                                 out.data() + kWorksheetHeaderSize + i * kWorksheetLineSize, kWorksheetLineSize));
    return out;
}

bool DecodeSnapshot(std::span<const std::uint8_t> bytes, WorksheetHeader& header, WorksheetLines& lines) {
    // The exact-size check also makes the line part 1024 whole lines, so DecodeLines cannot refuse
    // it afterwards; header and lines are assigned only once both are decoded.
    if (bytes.size() != kWorksheetSnapshotSize) return false;
    WorksheetLines decoded;
    if (!DecodeLines(bytes.subspan(kWorksheetHeaderSize), decoded)) return false;
    header = DecodeHeader(bytes.first<kWorksheetHeaderSize>());
    lines = std::move(decoded);
    return true;
}

}  // namespace hq
