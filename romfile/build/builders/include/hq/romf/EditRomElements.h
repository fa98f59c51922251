// The walk over the worksheet that places each used line in the user-address
// table of an edit ROM (RomFamily 8, 10, 11, 14): a line outside any
// sequence, or the first or single element of one, opens the entry of its
// user address at element 0; every other chained line takes the next element
// of the same entry.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "hq/romf/WorksheetRecords.h"

namespace hq {

// True when some used line belongs to a sequence (chained 1).
bool HasChainedLine(std::span<const WorksheetLine> lines);

// Calls place(line, entry, element) for every used line in index order.
// Elements beyond the last one of an entry (elementsPerEntry) and entries
// outside 0..entryCount-1 are not passed on: the tables have no room for
// them (Create ROM File refuses such worksheets first).
void ForEachEditRomElement(std::span<const WorksheetLine> lines, int32_t entryCount,
                           int32_t elementsPerEntry,
                           const std::function<void(const WorksheetLine&, int32_t, int32_t)>& place);

}  // namespace hq
