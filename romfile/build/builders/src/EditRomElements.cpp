/*
 * Walks the used worksheet lines as edit-ROM sequences and hands each one to a caller's callback
 * along with its slot. A line that opens a chain, or that follows no open sequence, starts a new
 * entry at its own user address. Each continuing line takes the next element slot of that entry.
 * HasChainedLine tells whether any used line is chained at all.
 */
#include "hq/romf/EditRomElements.h"

namespace hq {

bool HasChainedLine(std::span<const WorksheetLine> lines) {
    for (const WorksheetLine& line : lines)
        if (line.used != 0 && line.chained == 1) return true;
    return false;
}

void ForEachEditRomElement(std::span<const WorksheetLine> lines, int32_t entryCount,
                           int32_t elementsPerEntry,
                           const std::function<void(const WorksheetLine&, int32_t, int32_t)>& place) {
    bool open = false;
    int32_t entry = 0;
    int32_t element = 0;
    for (const WorksheetLine& line : lines) {
        if (line.used == 0) continue;
        const bool opens = line.chained != 1 || line.position == ChainPosition::First ||
                           line.position == ChainPosition::Single;
        if (opens || !open) {
            // A continuing element with no sequence before it starts one of
            // its own at its user address.
            entry = line.userAddress;
            element = 0;
            open = true;
        } else {
            ++element;
        }
        // Lines that fall outside the entry range or past the per-entry element limit are dropped,
        // not clamped.
        if (entry < 0 || entry >= entryCount || element >= elementsPerEntry) continue;
        place(line, entry, element);
    }
}

}  // namespace hq
