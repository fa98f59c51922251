// Operations on the 1024-line table that several commands share: the
// group of an edit-ROM sequence, the sequence a new line would join, and
// moving lines while keeping every used line in the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "hq/romf/WorksheetDocument.h"

namespace hq::lines {

// True for a line that holds an entry.
inline bool Used(const WorksheetLine& l) { return l.used != 0; }
inline bool Chained(const WorksheetLine& l) { return l.used != 0 && l.chained != 0; }

// The first line index whose selected flag is set (used or not).
std::optional<std::size_t> FirstSelected(const WorksheetLines& lines);
// The first line that is selected and used.
std::optional<std::size_t> FirstSelectedUsed(const WorksheetLines& lines);
// Clears every selected flag, then selects line i.
void SelectAlone(WorksheetLines& lines, std::size_t i);
void ClearSelection(WorksheetLines& lines);

// The lines [start, end] of the edit-ROM sequence of line s: from its first
// through its middles to its last, blank lines between them included.  A
// line outside any sequence, a single line, and a line whose sequence is
// damaged (a first without a last below it, a middle or last without a
// first above it, another used line in between) is its own group.
struct Group {
    std::size_t start;
    std::size_t end;
};
Group GroupOf(const WorksheetLines& lines, std::size_t s);

// The sequence a line put at index p joins: a used line there that is a
// middle or last member gives its own sequence; a blank line there lies
// in the sequence whose members are the nearest used lines above (a first
// or middle) and below (a middle or last) with one user address.
struct Slot {
    bool inSequence = false;
    std::int32_t userAddress = 0;
    std::uint32_t stereo = 0;
};
Slot SequenceSlotAt(const WorksheetLines& lines, std::size_t p);

// Inserts count lines in front of line p: lines p .. 1023 - count move down
// by count and the lines p .. p + count - 1 keep their old contents for the
// caller to overwrite.  False (nothing moved) when a used line would move
// past line 1023.
bool MakeRoom(WorksheetLines& lines, std::size_t p, std::size_t count);
// True when count lines can be inserted in front of line p without pushing
// a used line out of the table.
bool HasRoom(const WorksheetLines& lines, std::size_t p, std::size_t count);

// Removes the lines marked in removed: the lines below each move up, and
// the freed lines at the end are blank copies (ClearLine) of the former
// last line.
void RemoveMarked(WorksheetLines& lines, const std::vector<std::uint8_t>& removed);

}  // namespace hq::lines
