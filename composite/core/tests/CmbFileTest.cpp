// The ".cmb" layouts, built byte by byte from the file format's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "hq/comp/CmbFile.h"
#include "hq/AtomicFile.h"
#include "hq/TestFolder.h"

using namespace hq;

namespace {

// A page header as bytes: version, 30, 30, 64, counts, 4 zero bytes, interval.
Bytes HeaderBytes(std::uint16_t version, std::vector<std::pair<int, int>> counts = {}, double interval = 0) {
    // Each count sits at byte 8 + 2 × column, so column 29's count fills bytes 66 and 67, bytes 68
    // to 71 stay zero and the interval fills the last 8 bytes.
    Bytes b(80, 0);
    PutU16(&b[0], version);
    PutU16(&b[2], 30);
    PutU16(&b[4], 30);
    PutU16(&b[6], 64);
    for (auto [x, n] : counts) PutU16(&b[8 + 2 * x], static_cast<std::uint16_t>(n));
    PutF64(&b[72], interval);
    return b;
}

// The old 136-byte record holds the path in bytes 0–99, the name in 100–119 and the rate at 120,
// then two zero bytes. Samples, the stereo word and the selection mark follow as 32-bit values at
// 124, 128 and 132. A string longer than its field is cut, and one that fills it gets no zero
// byte.
Bytes OldRecord(const std::string& path, const std::string& name, int fs, int samples, int stereoWord, int selected) {
    Bytes b(136, 0);
    std::memcpy(&b[0], path.data(), std::min<std::size_t>(path.size(), 100));
    std::memcpy(&b[100], name.data(), std::min<std::size_t>(name.size(), 20));
    PutU16(&b[120], static_cast<std::uint16_t>(fs));
    PutI32(&b[124], samples);
    PutI32(&b[128], stereoWord);
    PutI32(&b[132], selected);
    return b;
}

// The current 340-byte record widens the path to 256 bytes and the name to 64. It keeps the rate
// as 16 bits at 320 with two zero bytes after it, and adds a buffer offset at 332 before the
// selection mark at 336.
Bytes NewRecord(const std::string& path, const std::string& name, int fs, int samples, int stereo, int offset,
                int selected) {
    Bytes b(340, 0);
    std::memcpy(&b[0], path.data(), std::min<std::size_t>(path.size(), 256));
    std::memcpy(&b[256], name.data(), std::min<std::size_t>(name.size(), 64));
    PutU16(&b[320], static_cast<std::uint16_t>(fs));
    PutI32(&b[324], samples);
    PutI32(&b[328], stereo);
    PutI32(&b[332], offset);
    PutI32(&b[336], selected);
    return b;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

// Page 0 counts one row in column 0 with interval 1.5, and page 7 counts two rows in column 29.
// Record 0 is a plain voice, and row 1 of column 29 on page 7 fills both text fields to their full
// width.
TEST(CmbFile, Version5LayoutReadsEveryPageAndCell) {
    Bytes file;
    Append(file, HeaderBytes(5, {{0, 1}}, 1.5));
    for (int p = 1; p < 8; ++p) Append(file, HeaderBytes(5, p == 7 ? std::vector<std::pair<int, int>>{{29, 2}}
                                                                   : std::vector<std::pair<int, int>>{}));
    for (int i = 0; i < 7200; ++i) {
        if (i == 0) Append(file, NewRecord("/v/a.wav", "a", 8000, 1234, 1, 777, 1));
        else if (i == CompCellIndex(7, 29, 1)) Append(file, NewRecord(std::string(256, 'p'), std::string(64, 'n'), 16000, 5, 0, 0, 0));
        else Append(file, Bytes(340, 0));
    }
    // Eight 80-byte headers plus 7200 records of 340 bytes (8 pages of 30 columns by 30 rows) give
    // 640 + 2,448,000 = 2,448,640 bytes.
    ASSERT_EQ(file.size(), 2448640u);
    CmbContents c;
    ASSERT_EQ(ParseCmb(file, c), CmbReadResult::Ok);
    EXPECT_EQ(c.headers[0].interval, 1.5);
    EXPECT_EQ(c.headers[0].counts[0], 1);
    EXPECT_EQ(c.headers[7].counts[29], 2);
    const CompCell& a = c.cells[0];
    EXPECT_EQ(a.path, "/v/a.wav");
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.fs, 8000);
    EXPECT_EQ(a.samples, 1234);
    EXPECT_EQ(a.stereo, 1);
    EXPECT_EQ(a.bufferOffset, -1);  // not taken from the file
    EXPECT_EQ(a.selected, 1);
    // The record has no field for fileTime, so it reads as 0.
    EXPECT_EQ(a.fileTime, 0u);
    // A text field without a zero byte is read as its full width.
    const CompCell& full = c.cells[CompCellIndex(7, 29, 1)];
    EXPECT_EQ(full.path, std::string(256, 'p'));
    EXPECT_EQ(full.name, std::string(64, 'n'));
}

TEST(CmbFile, Version4LayoutIgnoresTheStereoWord) {
    Bytes file;
    Append(file, HeaderBytes(4, {{3, 1}}));
    for (int p = 1; p < 8; ++p) Append(file, HeaderBytes(4, p == 2 ? std::vector<std::pair<int, int>>{{0, 1}}
                                                                   : std::vector<std::pair<int, int>>{}));
    for (int i = 0; i < 7200; ++i) {
        if (i == CompCellIndex(0, 3, 0)) Append(file, OldRecord("C:\\v\\b.pcm", "b", 11025, 99, 1, 1));
        else if (i == CompCellIndex(2, 0, 0)) Append(file, OldRecord(std::string(100, 'q'), std::string(20, 'r'), 8000, 1, 0, 0));
        else Append(file, Bytes(136, 0));
    }
    // The eight headers still come first: 640 + 7200 × 136 = 979,840 bytes.
    ASSERT_EQ(file.size(), 979840u);
    CmbContents c;
    ASSERT_EQ(ParseCmb(file, c), CmbReadResult::Ok);
    const CompCell& b = c.cells[CompCellIndex(0, 3, 0)];
    EXPECT_EQ(b.path, "C:\\v\\b.pcm");
    EXPECT_EQ(b.fs, 11025);
    EXPECT_EQ(b.samples, 99);
    // The file's stereo word is 1, yet stereo reads 0 in the old layout.
    EXPECT_EQ(b.stereo, 0);
    EXPECT_EQ(b.selected, 1);
    EXPECT_EQ(c.cells[CompCellIndex(2, 0, 0)].path, std::string(100, 'q'));
    EXPECT_EQ(c.cells[CompCellIndex(2, 0, 0)].name, std::string(20, 'r'));
    EXPECT_EQ(c.headers[2].counts[0], 1);
}

TEST(CmbFile, Version3FillsPageZeroOnly) {
    Bytes file;
    Append(file, HeaderBytes(3, {{1, 2}}, 0.25));
    // Below version 4 a file holds one header and only page 0's 900 records: 80 + 900 × 136 =
    // 122,480 bytes.
    for (int i = 0; i < 900; ++i) {
        if (i == CompCellIndex(0, 1, 1)) Append(file, OldRecord("/x/c.wav", "c", 6000, 50, 0, 0));
        else Append(file, Bytes(136, 0));
    }
    ASSERT_EQ(file.size(), 122480u);
    CmbContents c;
    ASSERT_EQ(ParseCmb(file, c), CmbReadResult::Ok);
    EXPECT_EQ(c.headers[0].version, 3);
    EXPECT_EQ(c.headers[0].counts[1], 2);
    for (int p = 1; p < 8; ++p) EXPECT_EQ(c.headers[p], PageHeader{});  // as New leaves them: version 4
    EXPECT_EQ(c.cells[CompCellIndex(0, 1, 1)].path, "/x/c.wav");
    // Cells of pages 1 to 7 stay default because the file holds none of them.
    EXPECT_EQ(c.cells[CompCellIndex(1, 0, 0)], CompCell{});
}

// Each refused file says why: where it is cut short, or which of its
// values no worksheet has.
TEST(CmbFile, ShortFilesAndOversizedCountsAreInvalid) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string problem;
    };
    // An all-default worksheet encoded in the current layout is the base that the cases below cut
    // short or alter.
    Bytes v5 = EncodeCmb({}, std::vector<CompCell>(7200));
    Bytes shortV5(v5.begin(), v5.end() - 1);
    Bytes onlyHeader(v5.begin(), v5.begin() + 80);
    Bytes count31 = v5;
    // Byte 80 × 3 starts the fourth header and 8 + 2 × 5 is its sixth count, so the message's
    // "page 4" and "column 6" are counted from 1.
    PutU16(&count31[80 * 3 + 8 + 2 * 5], 31);
    Bytes v4 = HeaderBytes(4);
    v4.resize(979840 - 1, 0);
    // Version 2 at the old layout's full size, with 40 rows counted in column 0, so only the count
    // is out of range.
    Bytes v3 = HeaderBytes(2, {{0, 40}});
    v3.resize(122480, 0);
    // Zeros throughout, as a sparse file of the current size reads.
    const Bytes zeros(2448640, 0);
    const Case cases[] = {
        {"empty", {}, "It is cut short: 0 bytes, less than the first page header's 80."},
        {"79 bytes", Bytes(79, 0), "It is cut short: 79 bytes, less than the first page header's 80."},
        {"80 bytes of version 5", onlyHeader,
         "It is cut short: 80 of the 2448640 bytes of a worksheet of version 5 are in the file."},
        {"version 5 one byte short", shortV5,
         "It is cut short: 2448639 of the 2448640 bytes of a worksheet of version 5 are in the file."},
        {"count 31 on page 4", count31, "Page 4 counts 31 rows in column 6; a column has at most 30."},
        {"version 4 one byte short", v4,
         "It is cut short: 979839 of the 979840 bytes of a worksheet of version 4 are in the file."},
        {"version 2 with count 40", v3, "Page 1 counts 40 rows in column 1; a column has at most 30."},
        {"zeros", zeros, "Its first page header gives version 0, whose worksheet has 122480 bytes; the file has 2448640."},
    };
    // Every case must be refused as Invalid, not OpenFailed, and its problem text must match word
    // for word.
    for (const Case& c : cases) {
        CmbContents out;
        std::string problem;
        EXPECT_EQ(ParseCmb(c.bytes, out, &problem), CmbReadResult::Invalid) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
}

// A file is judged by its whole length, though no more than the current
// layout is read of it.
TEST(CmbFile, AFileOfFourGigabytesIsJudgedByItsLength) {
    test::TestFolder dir("hq_cmb_");
    struct Case {
        const char* what;
        Bytes start;  // the bytes before the hole
        std::string problem;
    };
    const Case cases[] = {
        {"sparse", {}, "Its first page header gives version 0, whose worksheet has 122480 bytes; the file has 4294967296."},
        {"version 4 padded", HeaderBytes(4),
         "Its first page header gives version 4, whose worksheet has 979840 bytes; the file has 4294967296."},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir / (std::string(c.what) + ".cmb");
        ASSERT_TRUE(WriteFileAtomic(path, c.start));
        // Growing the file to 2^32 bytes leaves a hole of zeros. The expected text shows
        // 4294967296, a length that a 32-bit count would wrap to 0.
        std::filesystem::resize_file(path, std::uint64_t(4) << 30);
        CmbContents out;
        std::string problem;
        EXPECT_EQ(ReadCmbFile(path, out, &problem), CmbReadResult::Invalid) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
    // A current worksheet padded: the bytes behind its layout are not read.
    const std::filesystem::path padded = dir / "padded.cmb";
    ASSERT_TRUE(WriteFileAtomic(padded, EncodeCmb({}, std::vector<CompCell>(7200))));
    std::filesystem::resize_file(padded, std::uint64_t(4) << 30);
    CmbContents out;
    // Only the first 2,448,640 bytes are read, so the 4 GiB tail does not stop the read.
    EXPECT_EQ(ReadCmbFile(padded, out), CmbReadResult::Ok);
}

// The size and the version word must name the same layout: 2,448,640 bytes
// for versions 5 and above, 979,840 for version 4, 122,480 below 4 (bytes
// behind a layout are ignored).  A mismatch is refused, never read in the
// wrong layout.
TEST(CmbFile, SizeAndVersionChooseTheLayoutTogether) {
    struct Case {
        std::size_t size;
        std::uint16_t version;
        CmbReadResult result;
    };
    // Taken together, the cases show three size ranges. At least 2,448,640 bytes needs version 5
    // or more, at least 979,840 needs version 4, and at least 122,480 needs a version below 4.
    // Extra bytes short of the next range, such as 7, 1 or 136, are accepted, and a size below the
    // version's layout is refused.
    const Case cases[] = {
        {2448640, 5, CmbReadResult::Ok},      {2448640, 6, CmbReadResult::Ok},
        {2448640, 0xFFFF, CmbReadResult::Ok}, {2448640 + 7, 5, CmbReadResult::Ok},
        {2448640, 4, CmbReadResult::Invalid}, {2448640, 3, CmbReadResult::Invalid},
        {2448640, 0, CmbReadResult::Invalid}, {979840, 4, CmbReadResult::Ok},
        {979840 + 1, 4, CmbReadResult::Ok},   {979840, 5, CmbReadResult::Invalid},
        {979840, 3, CmbReadResult::Invalid},  {2448640 - 1, 5, CmbReadResult::Invalid},
        {122480, 3, CmbReadResult::Ok},       {122480, 0, CmbReadResult::Ok},
        {122480 + 136, 1, CmbReadResult::Ok}, {122480, 4, CmbReadResult::Invalid},
        {122480, 5, CmbReadResult::Invalid},  {979840 - 1, 4, CmbReadResult::Invalid},
        {122480 - 1, 3, CmbReadResult::Invalid},
    };
    for (const Case& c : cases) {
        // Every case counts one row in column 0 of page 0, so cell 0 is a filled cell.
        Bytes file = HeaderBytes(c.version, {{0, 1}});
        file.resize(c.size, 0);
        // Cell 0 of page 0 names a file in whichever layout the case holds.
        const bool current = c.version >= 5;
        const Bytes record = current ? NewRecord("/v/a.pcm", "a", 8000, 10, 0, 0, 1)
                                     : OldRecord("/v/a.pcm", "a", 8000, 10, 0, 1);
        // From version 4 on, records start after all eight headers (8 × 80 = 640). Below version 4
        // they start after the single header (80).
        const std::size_t at = c.version >= 4 ? 640 : 80;
        std::copy(record.begin(), record.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        CmbContents out;
        const CmbReadResult result = ParseCmb(file, out);
        EXPECT_EQ(result, c.result) << c.size << " bytes, version " << c.version;
        // Only an accepted file is checked for its cell, which must have come from the layout its
        // version names.
        if (result == CmbReadResult::Ok) {
            EXPECT_EQ(out.cells[0].path, "/v/a.pcm") << c.size << " bytes, version " << c.version;
            EXPECT_EQ(out.cells[0].samples, 10);
        }
    }
}

TEST(CmbFile, WriteProducesTheCurrentLayoutAndReadsBack) {
    test::TestFolder dir("hq_cmb_");
    // Headers start at their defaults, and only page 0's interval and one count on page 1 change.
    std::array<PageHeader, 8> headers{};
    std::vector<CompCell> cells(7200);
    headers[0].interval = 2.0;
    headers[1].counts[4] = 1;
    CompCell& c = cells[CompCellIndex(1, 4, 0)];
    c.path = "/data/voice one.wav";
    c.name = "voice one";
    c.fs = 22050;
    c.samples = 70000;
    c.stereo = 1;
    c.bufferOffset = 1024;
    c.selected = 1;
    // bufferOffset and fileTime get non-default values, so the read-back shows which of them the
    // file keeps.
    c.fileTime = 5;
    const std::string path = dir / "w.cmb";
    ASSERT_EQ(WriteCmbFile(path, headers, cells), CmbWriteResult::Ok);
    Bytes raw;
    ASSERT_TRUE(ReadWholeFile(path, raw));
    ASSERT_EQ(raw.size(), 2448640u);
    // Every header is written with version 5; the record by its offsets.
    for (int p = 0; p < 8; ++p) EXPECT_EQ(GetU16(&raw[p * 80]), 5) << p;
    // Page 1's header starts at byte 80, and column 4's count at 8 + 2 × 4 within it.
    EXPECT_EQ(GetU16(&raw[80 + 8 + 8]), 1);
    // The record of page 1, column 4, row 0 lies 640 bytes in, past the eight headers, plus its
    // index times 340.
    const std::uint8_t* r = &raw[640 + CompCellIndex(1, 4, 0) * 340];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r)), "/data/voice one.wav");
    // The path has 19 characters, so byte 19 is its terminating zero.
    EXPECT_EQ(r[19], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 256)), "voice one");
    EXPECT_EQ(GetU16(r + 320), 22050);
    // The two bytes after the 16-bit rate are written as zeros.
    EXPECT_EQ(GetU16(r + 322), 0);
    EXPECT_EQ(GetI32(r + 324), 70000);
    EXPECT_EQ(GetI32(r + 328), 1);
    EXPECT_EQ(GetI32(r + 332), 1024);
    EXPECT_EQ(GetI32(r + 336), 1);

    CmbContents back;
    ASSERT_EQ(ReadCmbFile(path, back), CmbReadResult::Ok);
    CompCell expected = c;
    // bufferOffset is written at 332 but read back as -1, and fileTime is not stored, so both
    // differ from what was written.
    expected.bufferOffset = -1;
    expected.fileTime = 0;
    EXPECT_EQ(back.cells[CompCellIndex(1, 4, 0)], expected);
    EXPECT_EQ(back.headers[0].interval, 2.0);
    // A file that does not exist gives OpenFailed rather than Invalid.
    EXPECT_EQ(ReadCmbFile(dir / "missing.cmb", back), CmbReadResult::OpenFailed);
}
