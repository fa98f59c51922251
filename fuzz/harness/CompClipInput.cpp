/*
 * Pastes the input through CClipSupport2 from an in-memory clipboard holding it as its block; an
 * accepted page must have exactly kCompCellsPerPage cells, row counts within kCompRows and paths
 * and names within their size limits.
 */
#include "Harnesses.h"
#include "hq/comp/CompClipboard.h"

namespace hq::fuzz {

bool CompClipInput(Input input) {
    comp::MemoryCellClipboard clipboard;
    clipboard.block = Bytes(input.begin(), input.end());
    comp::CClipSupport2 clip(clipboard);
    const std::optional<comp::ClipPage> page = clip.Paste();
    if (!page) return false;
    HQ_FUZZ_EXPECT(page->cells.size() == static_cast<std::size_t>(kCompCellsPerPage));
    for (std::uint16_t count : page->header.counts) HQ_FUZZ_EXPECT(count <= kCompRows);
    for (const CompCell& cell : page->cells)
        HQ_FUZZ_EXPECT(cell.path.size() <= kCompPathSize && cell.name.size() <= kCompNameSize);
    return true;
}

}  // namespace hq::fuzz
