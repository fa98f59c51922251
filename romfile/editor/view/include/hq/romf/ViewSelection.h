// Selection and the direct number edits of the worksheet view: clicks with
// and without Shift and Ctrl around the selection anchor, Select All and
// Clear All, what a double click does, and the user-address and
// phrase-number edits it opens.
#pragma once

#include <cstdint>
#include <string_view>

#include "hq/Undo.h"
#include "hq/romf/WorksheetDocument.h"
#include "hq/romf/WorksheetUndo.h"

namespace hq {

// No anchor yet: the view starts without one and never goes back to it.
inline constexpr int kNoAnchor = -1;

// A left click on `line` (0..1023) with the modifier keys held:
// - none: only the line is selected;
// - Ctrl: the line's flag toggles;
// - Shift: without an anchor lines 0..line are selected as well; with one
//   only the lines from the anchor to the line are selected;
// - Shift+Ctrl: without an anchor the line is selected as well; with one
//   the lines from the anchor to the line are selected as well.
// The anchor becomes the line in every case.  A line outside 0..1023
// changes nothing.
void ClickSelect(WorksheetLines& lines, int line, bool shift, bool ctrl, int& anchor);

void SelectAllLines(WorksheetLines& lines);
void ClearAllLines(WorksheetLines& lines);

// What a double click at (line, position) does.  line is -1 off the lines;
// headerRow tells whether the point lay on the header row.
enum class DoubleClickAction {
    Nothing,          // below the last line, or busy
    OpenSetup,        // on the header row
    EditUserAddress,  // first visible column of a used line
    EditPhrase,       // second visible column of a used line
    Register,         // anywhere else on a line, or a blank line
};
DoubleClickAction ClassifyDoubleClick(const WorksheetDocument& doc, int line, int position, bool headerRow);

// The ranges the number dialogs offer: user addresses FirstNumber ..
// UserAddressCount - 1 on a chip with an edit ROM, else .. MaxPhrase - 1;
// phrase numbers FirstNumber .. MaxPhrase - 1.
struct NumberRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
};
NumberRange UserAddressRange(const DeviceParams& device);
NumberRange PhraseRange(const DeviceParams& device);

// Undo kinds of the two direct edits, with their labels.  Their snapshots
// are ordinary worksheet snapshots (header and lines).
inline constexpr auto kUndoUserAddressEdit = static_cast<WorksheetUndoKind>(20);
inline constexpr auto kUndoPhraseEdit = static_cast<WorksheetUndoKind>(21);
inline constexpr std::string_view kUndoUserAddressLabel = "&Undo [User Adrs]\tCtrl+Z";
inline constexpr std::string_view kUndoPhraseLabel = "&Undo [Phrase]\tCtrl+Z";

// Gives line a new user address.  A chained line's neighbours take it too:
// walking up from the line, every used line with the old address, until the
// first used line with another one (blank lines are passed), and the same
// walking down.  Returns false (nothing changed) when the value is the
// line's own or the line is not a used line.
bool SetUserAddress(WorksheetLines& lines, int line, std::int32_t address);
// Gives line a new phrase number; false when nothing changed.
bool SetPhraseNumber(WorksheetLines& lines, int line, std::int32_t phrase);

// The double-click edits as commands: a snapshot of their own kind first
// (so Undo takes the edit back), then the change.  No voice sharing and no
// layout follow.  False when nothing changed (no snapshot is kept then).
bool EditUserAddress(WorksheetDocument& doc, CUndo& undo, int line, std::int32_t address);
bool EditPhraseNumber(WorksheetDocument& doc, CUndo& undo, int line, std::int32_t phrase);

}  // namespace hq
