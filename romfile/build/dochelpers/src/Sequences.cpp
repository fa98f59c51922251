/*
 * Brings a worksheet's chain flags in line with the chip and reorders its lines by user address.
 * CompleteSequences exits early when EditRomKind is 0 or RomFamily is 17, 18 or 20, and also when
 * nothing in the document is chained. Otherwise it marks every used, unchained line as a chained
 * Single. SortByUserAddress builds a new blank worksheet and fills it in address order. It
 * replaces doc.Lines only after the whole copy is built.
 */
#include <new>
#include <utility>
#include <vector>

#include "hq/romf/DocHelpers.h"

namespace hq {

bool CompleteSequences(WorksheetDocument& doc) {
    const auto& dev = doc.Device;
    if (dev.EditRomKind == 0 || dev.RomFamily == 17 || dev.RomFamily == 18 || dev.RomFamily == 20) return false;

    // Family 14 counts as chained even when no line is, so its lines are always completed.
    bool anyChained = dev.RomFamily == 14;
    for (const WorksheetLine& line : doc.Lines)
        if (line.used != 0 && line.chained == 1) anyChained = true;
    if (!anyChained) return false;

    bool changed = false;
    for (WorksheetLine& line : doc.Lines) {
        // Blank lines and lines already chained keep their position, so a second run finds nothing
        // to change and returns false.
        if (line.used == 0 || line.chained == 1) continue;
        line.chained = 1;
        line.position = ChainPosition::Single;
        changed = true;
    }
    return changed;
}

bool SortByUserAddress(WorksheetDocument& doc, UserPrompt& prompt) {
    try {
        WorksheetLines sorted = MakeBlankLines();
        std::vector<bool> placed(doc.Lines.size(), false);
        std::size_t next = 0;
        // For each address from 0 to MaxPhrase - 1, the whole worksheet is scanned. Lines that
        // share an address therefore keep their document order. With MaxPhrase 0 this loop does
        // nothing, and every used line goes to the trailing pass.
        for (std::int32_t address = 0; address < doc.Device.MaxPhrase; ++address) {
            for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
                const WorksheetLine& line = doc.Lines[i];
                if (line.used != 1 || line.userAddress != address) continue;
                sorted[next++] = line;
                placed[i] = true;
            }
        }
        // Used lines outside 0 .. MaxPhrase - 1 (or with a used flag other
        // than 1) keep their order behind the sorted ones.
        for (std::size_t i = 0; i < doc.Lines.size(); ++i)
            if (doc.Lines[i].used != 0 && !placed[i]) sorted[next++] = doc.Lines[i];
        // doc.Lines is replaced only here, so a bad_alloc while building leaves the document as it
        // was.
        doc.Lines = std::move(sorted);
    } catch (const std::bad_alloc&) {
        prompt.Error("Insufficient memory error.");
        return false;
    }
    return true;
}

}  // namespace hq
