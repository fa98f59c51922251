// Reading and writing ".cmb" worksheets, record by record.
#include "hq/comp/CmbFile.h"

#include <algorithm>
#include <string>
#include <utility>

#include "hq/AtomicFile.h"
#include "hq/InputFile.h"

namespace hq {

// The offsets here must match DecodePageHeader, undo snapshots and the file layout. Counts are two
// bytes per column from offset 8, four reserved bytes sit at 68, and the interval is an eight-byte
// double at 72.
void EncodePageHeader(std::uint8_t* p, const PageHeader& h) {
    PutU16(p + 0, h.version);
    PutU16(p + 2, h.columns);
    PutU16(p + 4, h.rows);
    PutU16(p + 6, h.word6);
    for (int x = 0; x < kCompColumns; ++x) PutU16(p + 8 + 2 * x, h.counts[x]);
    for (int i = 0; i < 4; ++i) p[68 + i] = h.reserved[i];
    PutF64(p + 72, h.interval);
}

// Reads bytes up to offset 80, so p must hold a whole page header.
PageHeader DecodePageHeader(const std::uint8_t* p) {
    PageHeader h;
    h.version = GetU16(p + 0);
    h.columns = GetU16(p + 2);
    h.rows = GetU16(p + 4);
    h.word6 = GetU16(p + 6);
    for (int x = 0; x < kCompColumns; ++x) h.counts[x] = GetU16(p + 8 + 2 * x);
    for (int i = 0; i < 4; ++i) h.reserved[i] = p[68 + i];
    h.interval = GetF64(p + 72);
    return h;
}

// The word at 322 is written as zero and never read back. DecodeCellRecord skips bufferOffset at
// 332, and only DecodeCellSnapshot restores it.
void EncodeCellRecord(std::uint8_t* p, const CompCell& c) {
    PutFixedString(p, kCompPathSize, c.path);
    PutFixedString(p + 256, kCompNameSize, c.name);
    PutU16(p + 320, c.fs);
    PutU16(p + 322, 0);
    PutI32(p + 324, c.samples);
    PutI32(p + 328, c.stereo);
    PutI32(p + 332, c.bufferOffset);
    PutI32(p + 336, c.selected);
}

CompCell DecodeCellRecord(const std::uint8_t* p) {
    CompCell c;
    c.path = GetFixedString(p, kCompPathSize);
    c.name = GetFixedString(p + 256, kCompNameSize);
    c.fs = GetU16(p + 320);
    c.samples = GetI32(p + 324);
    c.stereo = GetI32(p + 328);
    c.selected = GetI32(p + 336);
    return c;
}

// Older layouts have a 100-byte path and a 20-byte name. The stereo field is not read, and the
// bytes at 128 are skipped, so stereo, bufferOffset and fileTime keep CompCell's defaults.
CompCell DecodeOldCellRecord(const std::uint8_t* p) {
    CompCell c;
    c.path = GetFixedString(p, 100);
    c.name = GetFixedString(p + 100, 20);
    c.fs = GetU16(p + 120);
    c.samples = GetI32(p + 124);
    c.selected = GetI32(p + 132);
    return c;
}

// A snapshot is a current cell record followed by the four-byte modification time, which the file
// layout lacks.
void EncodeCellSnapshot(std::uint8_t* p, const CompCell& cell) {
    EncodeCellRecord(p, cell);
    PutU32(p + kCmbCellRecordBytes, cell.fileTime);
}

CompCell DecodeCellSnapshot(const std::uint8_t* p) {
    CompCell c = DecodeCellRecord(p);
    c.bufferOffset = GetI32(p + 332);
    c.fileTime = GetU32(p + kCmbCellRecordBytes);
    return c;
}

// Gives the largest layout whose size the file reaches, so bytes past the current size do not
// change the answer. A size between the version-4 size and the current size gives Version4.
CmbLayout CmbLayoutOfSize(std::uint64_t size) {
    if (size >= kCmbCurrentSize) return CmbLayout::Current;
    if (size >= kCmbVersion4Size) return CmbLayout::Version4;
    if (size >= kCmbVersion3Size) return CmbLayout::Version3;
    return CmbLayout::None;
}

// Every version word below 4, 0 included, is taken as version 3.
CmbLayout CmbLayoutOfVersion(std::uint16_t version) {
    if (version >= 5) return CmbLayout::Current;
    if (version == 4) return CmbLayout::Version4;
    return CmbLayout::Version3;
}

namespace {

// None has no size, and gives 0.
std::uint64_t SizeOfLayout(CmbLayout layout) {
    switch (layout) {
        case CmbLayout::Current: return kCmbCurrentSize;
        case CmbLayout::Version4: return kCmbVersion4Size;
        case CmbLayout::Version3: return kCmbVersion3Size;
        case CmbLayout::None: break;
    }
    return 0;
}

// problem may be null, and the refusal is still returned.
CmbReadResult Refuse(std::string* problem, std::string why) {
    if (problem) *problem = std::move(why);
    return CmbReadResult::Invalid;
}

// bytes: the file's first bytes, all of it up to the current layout's
// size; fileSize: the whole file's length.
CmbReadResult Parse(std::span<const std::uint8_t> bytes, std::uint64_t fileSize, CmbContents& out,
                    std::string* problem) {
    // The whole file's length, as text for the messages below.
    const std::string size = std::to_string(fileSize);
    if (bytes.size() < kPageHeaderBytes)
        return Refuse(problem, "It is cut short: " + size + " bytes, less than the first page header's " +
                                   std::to_string(kPageHeaderBytes) + ".");
    // The version word alone cannot be trusted: a current file whose word
    // reads 3 would be taken record by record in the wrong layout.  The
    // size must give the same layout, or the file is refused.
    const PageHeader first = DecodePageHeader(bytes.data());
    const CmbLayout layout = CmbLayoutOfVersion(first.version);
    // Version 5 in a file of only the version-4 size is "cut short". Version 3 in a file of the
    // current size is too long for its layout, and the second message names both sizes.
    if (CmbLayoutOfSize(fileSize) != layout) {
        const std::string version = std::to_string(first.version);
        const std::string whole = std::to_string(SizeOfLayout(layout));
        if (fileSize < SizeOfLayout(layout))
            return Refuse(problem, "It is cut short: " + size + " of the " + whole + " bytes of a worksheet of version " +
                                       version + " are in the file.");
        return Refuse(problem, "Its first page header gives version " + version + ", whose worksheet has " + whole +
                                   " bytes; the file has " + size + ".");
    }
    const bool current = layout == CmbLayout::Current;
    // A version-3 file has one page header and the cells of one page. The later headers and cells
    // in out are left as they were.
    const int headerCount = layout == CmbLayout::Version3 ? 1 : kCompPages;
    const int cellCount = layout == CmbLayout::Version3 ? kCompCellsPerPage : kCompCellCount;
    const std::size_t record = current ? kCmbCellRecordBytes : kCmbOldCellRecordBytes;

    for (int p = 0; p < headerCount; ++p) {
        const PageHeader h = DecodePageHeader(bytes.data() + p * kPageHeaderBytes);
        // A column holds at most 30 rows; a larger count would index past
        // the column, so such a file is refused.
        for (int x = 0; x < kCompColumns; ++x)
            if (h.counts[x] > kCompRows)
                return Refuse(problem, "Page " + std::to_string(p + 1) + " counts " + std::to_string(h.counts[x]) +
                                           " rows in column " + std::to_string(x + 1) + "; a column has at most " +
                                           std::to_string(kCompRows) + ".");
        // A refusal on a later page leaves the headers of earlier pages already stored in out.
        out.headers[p] = h;
    }
    // Cell records follow the last page header directly, one record size apart.
    const std::uint8_t* r = bytes.data() + headerCount * kPageHeaderBytes;
    for (int i = 0; i < cellCount; ++i, r += record)
        out.cells[i] = current ? DecodeCellRecord(r) : DecodeOldCellRecord(r);
    return CmbReadResult::Ok;
}

}  // namespace

// The span is the whole file, so its length is the file size.
CmbReadResult ParseCmb(std::span<const std::uint8_t> bytes, CmbContents& out, std::string* problem) {
    return Parse(bytes, bytes.size(), out, problem);
}

// openError is set only when opening fails, and problem only when the contents are refused.
CmbReadResult ReadCmbFile(const std::filesystem::path& path, CmbContents& out, std::string* problem,
                          std::error_code* openError) {
    InputFile in(path);
    if (!in) {
        if (openError) *openError = in.OpenError();
        return CmbReadResult::OpenFailed;
    }
    // At most the current layout's size is read. A longer file still matches Current by its full
    // size, and its extra bytes are ignored.
    Bytes bytes(static_cast<std::size_t>(std::min(in.Size(), kCmbCurrentSize)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return Refuse(problem, "It could not be read whole.");
    return Parse(bytes, in.Size(), out, problem);
}

// Always writes the current layout, whatever version the headers carry. Cells past the vector's
// end stay zero bytes, and cells past kCompCellCount are dropped.
Bytes EncodeCmb(const std::array<PageHeader, kCompPages>& headers, const std::vector<CompCell>& cells) {
    Bytes out(kCmbCurrentSize, 0);
    for (int p = 0; p < kCompPages; ++p) {
        PageHeader h = headers[p];
        h.version = 5;
        EncodePageHeader(out.data() + p * kPageHeaderBytes, h);
    }
    std::uint8_t* r = out.data() + kCompPages * kPageHeaderBytes;
    for (int i = 0; i < kCompCellCount && i < static_cast<int>(cells.size()); ++i, r += kCmbCellRecordBytes)
        EncodeCellRecord(r, cells[i]);
    return out;
}

CmbWriteResult WriteCmbFile(const std::filesystem::path& path, const std::array<PageHeader, kCompPages>& headers,
                            const std::vector<CompCell>& cells, std::error_code* error) {
    const Bytes bytes = EncodeCmb(headers, cells);
    AtomicFile file(path);
    CmbWriteResult result = CmbWriteResult::Ok;
    // Write and Commit are tried only after Open succeeds, and Commit only after Write succeeds.
    if (!file.Open()) result = CmbWriteResult::CreateFailed;
    else if (!file.Write(bytes) || !file.Commit()) result = CmbWriteResult::WriteFailed;
    // The file's error is copied on success as well.
    if (error) *error = file.Error();
    return result;
}

}  // namespace hq
