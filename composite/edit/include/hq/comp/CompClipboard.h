// The page clipboard of composite playback: the selected cells of one page
// packed into columns and stored as one private block:
//   0   7 bytes  tag "Hq7Comp" (no terminator)
//   7   80       the page header, with the counts of the packed columns
//   87  309,600  900 cells of 344 bytes, column-major: the ".cmb" cell
//                record followed by the cell's u32 file time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hq/Bytes.h"
#include "hq/comp/CompCell.h"

namespace hq::comp {

inline constexpr char kClipTag[] = "Hq7Comp";
inline constexpr std::size_t kClipTagBytes = 7;
inline constexpr std::size_t kClipBlockBytes = kClipTagBytes + kPageHeaderBytes + kCompCellsPerPage * 344;  // 309,687

// The private clipboard format's name in the program.
inline constexpr const char* kClipFormatName = "application/x-hq7comp-cells";

// One page: its header and its 900 cells (column-major, 30 rows each).
struct ClipPage {
    PageHeader header;
    std::vector<CompCell> cells = std::vector<CompCell>(kCompCellsPerPage);
};

// Moves the selected cells with a file of every column (rows below the
// count, in their order) to the top of the next free column of the result;
// columns without such cells are skipped, so the kept ones are packed to
// the left.  Every other row is cleared and every later column gets count 0.
void PackSelection(ClipPage& page);

Bytes EncodeClipBlock(const ClipPage& page);
// Reads a block: nullopt when it is shorter than a whole block or its tag
// differs.  Counts above 30 are taken as 30.
std::optional<ClipPage> DecodeClipBlock(const Bytes& block);

// The system clipboard as the cell commands need it; the program backs it
// with a private format, tests with MemoryCellClipboard.
class CompClipboard {
public:
    virtual ~CompClipboard() = default;
    // Empties the clipboard and puts the block on it; false when that fails.
    virtual bool PutBlock(const Bytes& block) = 0;
    // The block of the private format, or nullopt when there is none.
    virtual std::optional<Bytes> GetBlock() = 0;
    // True when the clipboard offers the private format.
    virtual bool HasBlock() = 0;
};

// Copy, Paste and IsAvailable of the page clipboard: the selected cells of
// a page go on it, a page of cells comes off it.
class CClipSupport2 {
public:
    explicit CClipSupport2(CompClipboard& clipboard) : clipboard_(clipboard) {}
    // Packs the selection of a page (its header and 900 cells) and puts it
    // on the clipboard; false when that fails.
    bool Copy(const PageHeader& header, const CompCell* pageCells);
    // The page on the clipboard, or nullopt when there is no block or a
    // foreign one.
    std::optional<ClipPage> Paste();
    bool IsAvailable() { return clipboard_.HasBlock(); }

private:
    CompClipboard& clipboard_;
};

// A clipboard of page blocks held in memory (tests, the fuzz target of the
// block and its seed writer).
class MemoryCellClipboard : public CompClipboard {
public:
    std::optional<Bytes> block;
    bool PutBlock(const Bytes& b) override {
        block = b;
        return true;
    }
    std::optional<Bytes> GetBlock() override { return block; }
    bool HasBlock() override { return block.has_value(); }
};

}  // namespace hq::comp
