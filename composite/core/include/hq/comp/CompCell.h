// The composite worksheet's records: one voice cell and one page header,
// and the grid they are arranged in (8 pages of 30 columns by 30 rows).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hq {

inline constexpr int kCompPages = 8;
inline constexpr int kCompColumns = 30;
inline constexpr int kCompRows = 30;
inline constexpr int kCompCellsPerPage = kCompColumns * kCompRows;  // 900
inline constexpr int kCompCellCount = kCompPages * kCompCellsPerPage;  // 7200

// Widths of the text fields of a cell as stored (including the terminator).
inline constexpr std::size_t kCompPathSize = 256;
inline constexpr std::size_t kCompNameSize = 64;

// Index of page p, column x, row y in the page-major cell table.
constexpr int CompCellIndex(int page, int column, int row) {
    return (page * kCompColumns + column) * kCompRows + row;
}

// One cell.  `path` and `name` are kept as bytes (at most 255 and 63 of
// them are stored in a file).
struct CompCell {
    std::string path;        // full path of the voice file; empty = no file
    std::string name;        // shown in the grid: the file name without folder and extension
    std::uint16_t fs = 0;    // sampling rate in Hz
    std::int32_t samples = 0;       // samples per channel
    std::int32_t stereo = 0;        // 1 = two interleaved channels
    std::int32_t bufferOffset = -1; // position of the prepared samples in the sample store; -1 = not loaded
    std::int32_t selected = 0;      // 1 = selected
    std::uint32_t fileTime = 0;     // modification time of the file when its samples were loaded

    bool HasFile() const { return !path.empty(); }
    // An empty cell: no file, nothing loaded, not selected.
    void Clear() { *this = CompCell{}; }
    bool operator==(const CompCell&) const = default;
};

// One page's header (80 bytes in files and on the clipboard).
struct PageHeader {
    std::uint16_t version = 4;
    std::uint16_t columns = kCompColumns;
    std::uint16_t rows = kCompRows;
    std::uint16_t word6 = 64;        // set to 64 by New; not interpreted
    std::array<std::uint16_t, kCompColumns> counts{};  // occupied rows per column
    std::array<std::uint8_t, 4> reserved{};
    double interval = 0.0;           // seconds; page 0's header only

    bool operator==(const PageHeader&) const = default;
};

inline constexpr std::size_t kPageHeaderBytes = 80;

}  // namespace hq
