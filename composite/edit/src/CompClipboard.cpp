/*
 * Turns the selected cells of one page into the clipboard's block and back. Copy first packs the
 * selection (PackSelection) and then encodes the page as the tag, the header and 900 cell records.
 * Paste decodes the block and drops any that is too short or has a foreign tag. Counts above 30
 * are clamped, so a decoded page never claims rows outside a column.
 */
#include "hq/comp/CompClipboard.h"

#include <algorithm>
#include <cstring>

#include "hq/comp/CmbFile.h"

namespace hq::comp {

// Fills a fresh page: `next` is the next free output column, and `kept` is the row within it. For
// example, if only column 3 has selected cells with files, in rows 1 and 4, they land in column 0,
// rows 0 and 1, with count 2.
void PackSelection(ClipPage& page) {
    std::vector<CompCell> packed(kCompCellsPerPage);
    std::array<std::uint16_t, kCompColumns> counts{};
    int next = 0;
    for (int x = 0; x < kCompColumns; ++x) {
        int kept = 0;
        // Counts are clamped to 30, so a corrupt header cannot read past the column.
        for (int y = 0; y < std::min<int>(page.header.counts[x], kCompRows); ++y) {
            const CompCell& c = page.cells[x * kCompRows + y];
            if (c.HasFile() && c.selected) packed[next * kCompRows + kept++] = c;
        }
        if (kept > 0) counts[next++] = static_cast<std::uint16_t>(kept);
    }
    page.cells = std::move(packed);
    page.header.counts = counts;
}

Bytes EncodeClipBlock(const ClipPage& page) {
    Bytes out(kClipBlockBytes, 0);
    std::memcpy(out.data(), kClipTag, kClipTagBytes);
    EncodePageHeader(out.data() + kClipTagBytes, page.header);
    std::uint8_t* p = out.data() + kClipTagBytes + kPageHeaderBytes;
    for (int i = 0; i < kCompCellsPerPage; ++i) EncodeCellSnapshot(p + i * kCompCellSnapshotBytes, page.cells[i]);
    return out;
}

std::optional<ClipPage> DecodeClipBlock(const Bytes& block) {
    // Longer blocks are accepted; the bytes after the 900 cells are ignored.
    if (block.size() < kClipBlockBytes) return std::nullopt;
    if (std::memcmp(block.data(), kClipTag, kClipTagBytes) != 0) return std::nullopt;
    ClipPage page;
    page.header = DecodePageHeader(block.data() + kClipTagBytes);
    for (auto& count : page.header.counts) count = std::min<std::uint16_t>(count, kCompRows);
    const std::uint8_t* p = block.data() + kClipTagBytes + kPageHeaderBytes;
    for (int i = 0; i < kCompCellsPerPage; ++i) page.cells[i] = DecodeCellSnapshot(p + i * kCompCellSnapshotBytes);
    return page;
}

bool CClipSupport2::Copy(const PageHeader& header, const CompCell* pageCells) {
    ClipPage page;
    page.header = header;
    // The caller must supply all 900 cells of the page in column-major order.
    std::copy(pageCells, pageCells + kCompCellsPerPage, page.cells.begin());
    PackSelection(page);
    return clipboard_.PutBlock(EncodeClipBlock(page));
}

std::optional<ClipPage> CClipSupport2::Paste() {
    std::optional<Bytes> block = clipboard_.GetBlock();
    if (!block) return std::nullopt;
    return DecodeClipBlock(*block);
}

}  // namespace hq::comp
