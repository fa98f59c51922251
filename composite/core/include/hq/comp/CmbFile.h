// The ".cmb" composite worksheet file: raw little-endian records without a
// signature.  The first page header's version and the file's size choose
// the layout together:
//   5 and above: 8 page headers, then 7,200 cell records of 340 bytes
//                (2,448,640 bytes);
//   4:           8 page headers, then 7,200 cell records of 136 bytes
//                (979,840 bytes);
//   below 4:     1 page header, then 900 cell records of 136 bytes, page 0
//                only (122,480 bytes).
// Only the first layout is written.  The same 80-byte page header and the
// 340-byte cell record (followed by the cell's u32 file time) make up the
// program's undo snapshots and clipboard blocks.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "hq/Bytes.h"
#include "hq/comp/CompCell.h"

namespace hq {

inline constexpr std::size_t kCmbCellRecordBytes = 340;
inline constexpr std::size_t kCmbOldCellRecordBytes = 136;
// A 340-byte record and the u32 file time.
inline constexpr std::size_t kCompCellSnapshotBytes = 344;

inline constexpr std::uint64_t kCmbCurrentSize = 8 * 80 + 7200 * 340ull;  // 2,448,640
inline constexpr std::uint64_t kCmbVersion4Size = 8 * 80 + 7200 * 136ull;  // 979,840
inline constexpr std::uint64_t kCmbVersion3Size = 80 + 900 * 136ull;       // 122,480

void EncodePageHeader(std::uint8_t* p, const PageHeader& header);
PageHeader DecodePageHeader(const std::uint8_t* p);

void EncodeCellRecord(std::uint8_t* p, const CompCell& cell);  // 340 bytes
// 340-byte record: path, name, fs, samples, stereo, selected; bufferOffset
// -1 and fileTime 0.
CompCell DecodeCellRecord(const std::uint8_t* p);
// 136-byte record of versions below 5: stereo is taken as 0.
CompCell DecodeOldCellRecord(const std::uint8_t* p);
// 344 bytes: the 340-byte record (with bufferOffset as it stands) and the
// file time; decoding keeps bufferOffset and fileTime.
void EncodeCellSnapshot(std::uint8_t* p, const CompCell& cell);
CompCell DecodeCellSnapshot(const std::uint8_t* p);

// The contents of a worksheet.
struct CmbContents {
    std::array<PageHeader, kCompPages> headers{};
    std::vector<CompCell> cells = std::vector<CompCell>(kCompCellCount);
};

enum class CmbReadResult { Ok, OpenFailed, Invalid };

enum class CmbLayout { None, Version3, Version4, Current };
// The layout a file of this size holds: the largest whose size it reaches
// (bytes behind a layout are ignored); None below the smallest.
CmbLayout CmbLayoutOfSize(std::uint64_t size);
// The layout a first page header's version names.
CmbLayout CmbLayoutOfVersion(std::uint16_t version);

// Parses a whole file's bytes into `out` (which starts as a new document's
// contents).  Invalid when the size and the version name different layouts
// (a short file among them), or a column count is above 30; `problem`,
// when given, then receives why, in the user's words.
CmbReadResult ParseCmb(std::span<const std::uint8_t> bytes, CmbContents& out, std::string* problem = nullptr);
// Reads a file (at most the current layout's size is read; the layout is
// that of the whole file's size).  A file that cannot be opened gives
// OpenFailed, `openError` (when given) then taking the system's reason;
// Invalid as for ParseCmb, and for a file that could not be read whole.
// Memory that runs out throws std::bad_alloc.
CmbReadResult ReadCmbFile(const std::filesystem::path& path, CmbContents& out, std::string* problem = nullptr,
                          std::error_code* openError = nullptr);

// The bytes of the current layout; every header is written with version 5.
Bytes EncodeCmb(const std::array<PageHeader, kCompPages>& headers, const std::vector<CompCell>& cells);

enum class CmbWriteResult { Ok, CreateFailed, WriteFailed };
// Writes through a temporary file renamed over the target when complete;
// a failure leaves the system's reason in error when it gave one.
CmbWriteResult WriteCmbFile(const std::filesystem::path& path, const std::array<PageHeader, kCompPages>& headers,
                            const std::vector<CompCell>& cells, std::error_code* error = nullptr);

}  // namespace hq
