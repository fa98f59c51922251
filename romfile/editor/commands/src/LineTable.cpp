/*
 * Finds selected lines and chained sequences in the fixed-size worksheet, and shifts lines to
 * insert or remove them. A sequence is made of used lines sharing a user address and marked first,
 * middle or last; blank lines may lie between its members. Insertion moves lines down into blank
 * lines at the bottom, and removal compacts the lines and refills the bottom with blank lines, so
 * the line count never changes. Commands check room with MakeRoom before inserting anything.
 */
#include "LineTable.h"

#include <algorithm>

namespace hq::lines {
namespace {

bool IsMemberOf(const WorksheetLine& l, std::int32_t address) {
    return Chained(l) && l.userAddress == address;
}

// From line s (a middle or last), upward over blank lines and middles of
// the sequence to its first; none when the run breaks.
std::optional<std::size_t> FindFirstAbove(const WorksheetLines& lines, std::size_t s) {
    // Blank lines are skipped. A used line of another address, an unchained line, or a second last
    // ends the search with nothing found.
    const std::int32_t address = lines[s].userAddress;
    for (std::size_t j = s; j-- > 0;) {
        const WorksheetLine& l = lines[j];
        if (!Used(l)) continue;
        if (!IsMemberOf(l, address)) return std::nullopt;
        if (l.position == ChainPosition::First) return j;
        if (l.position != ChainPosition::Middle) return std::nullopt;
    }
    return std::nullopt;
}

// From line s (a first or middle), downward to the sequence's last.
std::optional<std::size_t> FindLastBelow(const WorksheetLines& lines, std::size_t s) {
    const std::int32_t address = lines[s].userAddress;
    for (std::size_t j = s + 1; j < lines.size(); ++j) {
        const WorksheetLine& l = lines[j];
        if (!Used(l)) continue;
        if (!IsMemberOf(l, address)) return std::nullopt;
        if (l.position == ChainPosition::Last) return j;
        if (l.position != ChainPosition::Middle) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Can return a blank line; FirstSelectedUsed skips those.
std::optional<std::size_t> FirstSelected(const WorksheetLines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].selected != 0) return i;
    return std::nullopt;
}

std::optional<std::size_t> FirstSelectedUsed(const WorksheetLines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].selected != 0 && Used(lines[i])) return i;
    return std::nullopt;
}

void ClearSelection(WorksheetLines& lines) {
    for (WorksheetLine& l : lines) l.selected = 0;
}

// The index is not checked and must lie inside the lines.
void SelectAlone(WorksheetLines& lines, std::size_t i) {
    ClearSelection(lines);
    lines[i].selected = 1;
}

// Gives the first and last line of the sequence that holds s. When the sequence is broken in
// either direction, the pair is s alone.
Group GroupOf(const WorksheetLines& lines, std::size_t s) {
    const WorksheetLine& l = lines[s];
    if (!Chained(l)) return {s, s};
    switch (l.position) {
    case ChainPosition::First:
        if (const auto last = FindLastBelow(lines, s)) return {s, *last};
        return {s, s};
    case ChainPosition::Middle: {
        const auto first = FindFirstAbove(lines, s);
        const auto last = FindLastBelow(lines, s);
        if (first && last) return {*first, *last};
        return {s, s};
    }
    case ChainPosition::Last:
        if (const auto first = FindFirstAbove(lines, s)) return {*first, s};
        return {s, s};
    default:
        return {s, s};
    }
}

// A used middle or last line lies inside a sequence, because the insert lands above it. A blank
// line lies inside only when the nearest used line above is a first or middle and the nearest used
// line below is a middle or last with the same address.
Slot SequenceSlotAt(const WorksheetLines& lines, std::size_t p) {
    Slot slot;
    const WorksheetLine& here = lines[p];
    if (Used(here)) {
        if (here.chained != 0 &&
            (here.position == ChainPosition::Middle || here.position == ChainPosition::Last)) {
            slot = {true, here.userAddress, here.stereo};
        }
        return slot;
    }
    const WorksheetLine* up = nullptr;
    for (std::size_t j = p; j-- > 0;)
        if (Used(lines[j])) {
            up = &lines[j];
            break;
        }
    const WorksheetLine* down = nullptr;
    for (std::size_t j = p + 1; j < lines.size(); ++j)
        if (Used(lines[j])) {
            down = &lines[j];
            break;
        }
    if (up && down && up->chained != 0 && down->chained != 0 &&
        (up->position == ChainPosition::First || up->position == ChainPosition::Middle) &&
        (down->position == ChainPosition::Middle || down->position == ChainPosition::Last) &&
        up->userAddress == down->userAddress) {
        slot = {true, up->userAddress, up->stereo};
    }
    return slot;
}

bool HasRoom(const WorksheetLines& lines, std::size_t p, std::size_t count) {
    const std::size_t n = lines.size();
    if (p >= n || count > n - p) return false;
    return std::none_of(lines.end() - static_cast<std::ptrdiff_t>(count), lines.end(),
                        [](const WorksheetLine& l) { return Used(l); });
}

bool MakeRoom(WorksheetLines& lines, std::size_t p, std::size_t count) {
    if (!HasRoom(lines, p, count)) return false;
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(p);
    // Lines from p onward move down by count over the blank lines at the bottom. The slots p to p
    // + count − 1 are left holding moved-from lines, which the caller must overwrite, as Insert
    // Blank Line and Paste do.
    std::move_backward(at, lines.end() - static_cast<std::ptrdiff_t>(count), lines.end());
    return true;
}

void RemoveMarked(WorksheetLines& lines, const std::vector<std::uint8_t>& removed) {
    // The last line is copied before the loop overwrites it. The freed lines at the bottom are
    // this copy after ClearLine, so any fields ClearLine leaves alone come from the old last line.
    const WorksheetLine last = lines.back();
    std::size_t out = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Order is kept. Entries past the end of the marker vector count as not marked.
        if (i < removed.size() && removed[i] != 0) continue;
        if (out != i) lines[out] = lines[i];
        ++out;
    }
    WorksheetLine freed = last;
    ClearLine(freed);
    for (; out < lines.size(); ++out) lines[out] = freed;
}

}  // namespace hq::lines
