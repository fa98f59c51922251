/*
 * Handles mouse selection around an anchor that the caller keeps between clicks, and the two
 * number edits a double click leads to. Every entry point first checks that the line lies in
 * 0..1023, so a bad index changes nothing. The Edit commands check with Changes before they push
 * an undo snapshot, then call the Set function; that order makes Undo restore the values from
 * before the edit.
 */
#include "hq/romf/ViewSelection.h"

#include <algorithm>

namespace hq {
namespace {

constexpr int kLineCount = static_cast<int>(kWorksheetLineCount);

// Both ends are clamped to 0..1023 and may come in either order. The function only sets flags and
// never clears them, so callers that want a fresh selection clear it first.
void SelectRange(WorksheetLines& lines, int a, int b) {
    const int lo = std::max(0, std::min(a, b));
    const int hi = std::min(kLineCount - 1, std::max(a, b));
    for (int i = lo; i <= hi; ++i) lines[static_cast<std::size_t>(i)].selected = 1;
}

bool ValidLine(const WorksheetLines& lines, int line) {
    // The size test also guards a lines container shorter than the worksheet.
    return line >= 0 && line < kLineCount && static_cast<std::size_t>(line) < lines.size();
}

}  // namespace

void ClickSelect(WorksheetLines& lines, int line, bool shift, bool ctrl, int& anchor) {
    if (!ValidLine(lines, line)) return;
    WorksheetLine& clicked = lines[static_cast<std::size_t>(line)];
    // An anchor outside 0..1023 counts as no anchor.
    const bool hasAnchor = anchor >= 0 && anchor < kLineCount;
    if (!shift && !ctrl) {
        ClearAllLines(lines);
        clicked.selected = 1;
    } else if (ctrl && !shift) {
        // Ctrl alone toggles this one flag and leaves every other line as it was.
        clicked.selected = clicked.selected ? 0 : 1;
    } else if (shift && !ctrl) {
        if (hasAnchor) {
            ClearAllLines(lines);
            SelectRange(lines, anchor, line);
        } else {
            SelectRange(lines, 0, line);
        }
    } else {
        // Shift+Ctrl adds the range and keeps whatever was selected before.
        if (hasAnchor) SelectRange(lines, anchor, line);
        else clicked.selected = 1;
    }
    // The anchor moves in every branch, even when Ctrl has just deselected the line.
    anchor = line;
}

void SelectAllLines(WorksheetLines& lines) {
    for (WorksheetLine& line : lines) line.selected = 1;
}

void ClearAllLines(WorksheetLines& lines) {
    for (WorksheetLine& line : lines) line.selected = 0;
}

DoubleClickAction ClassifyDoubleClick(const WorksheetDocument& doc, int line, int position, bool headerRow) {
    // Off the lines, the header row still opens setup; any other point off the lines does nothing.
    if (line < 0 || line >= kLineCount) return headerRow ? DoubleClickAction::OpenSetup : DoubleClickAction::Nothing;
    const bool used = doc.Lines[static_cast<std::size_t>(line)].used != 0;
    if (used && position == 0) return DoubleClickAction::EditUserAddress;
    if (used && position == 1) return DoubleClickAction::EditPhrase;
    return DoubleClickAction::Register;
}

NumberRange UserAddressRange(const DeviceParams& device) {
    // For example, FirstNumber 1 and a limit of 64 offer 1..63.
    const std::int32_t limit = device.EditRomKind != 0 ? device.UserAddressCount : device.MaxPhrase;
    return {device.FirstNumber, limit - 1};
}

NumberRange PhraseRange(const DeviceParams& device) { return {device.FirstNumber, device.MaxPhrase - 1}; }

bool SetUserAddress(WorksheetLines& lines, int line, std::int32_t address) {
    if (!ValidLine(lines, line)) return false;
    WorksheetLine& target = lines[static_cast<std::size_t>(line)];
    const std::int32_t old = target.userAddress;
    if (!target.used || old == address) return false;
    target.userAddress = address;
    // A line that is not chained changes alone.
    if (!target.chained) return true;
    // The rest of the run that carried the old address, above and below;
    // blank lines in between are passed.
    for (int i = line - 1; i >= 0; --i) {
        WorksheetLine& l = lines[static_cast<std::size_t>(i)];
        if (!l.used) continue;
        if (l.userAddress != old) break;
        l.userAddress = address;
    }
    for (int i = line + 1; i < kLineCount; ++i) {
        WorksheetLine& l = lines[static_cast<std::size_t>(i)];
        if (!l.used) continue;
        if (l.userAddress != old) break;
        l.userAddress = address;
    }
    return true;
}

bool SetPhraseNumber(WorksheetLines& lines, int line, std::int32_t phrase) {
    if (!ValidLine(lines, line)) return false;
    WorksheetLine& target = lines[static_cast<std::size_t>(line)];
    if (!target.used || target.phraseNumber == phrase) return false;
    target.phraseNumber = phrase;
    return true;
}

namespace {

// A used line whose field would change: only then is a snapshot taken, so
// Undo never names an edit that did not happen.
bool Changes(const WorksheetDocument& doc, int line, std::int32_t WorksheetLine::*field, std::int32_t value) {
    // These are the same tests that make the Set functions return false, so once a snapshot is
    // pushed the Set call always changes something.
    if (!ValidLine(doc.Lines, line)) return false;
    const WorksheetLine& l = doc.Lines[static_cast<std::size_t>(line)];
    return l.used && l.*field != value;
}

}  // namespace

bool EditUserAddress(WorksheetDocument& doc, CUndo& undo, int line, std::int32_t address) {
    if (!Changes(doc, line, &WorksheetLine::userAddress, address)) return false;
    // The snapshot is taken before the change, so Undo brings back the old address of every line
    // the chain walk touched.
    PushUndo(doc, undo, kUndoUserAddressLabel, kUndoUserAddressEdit);
    return SetUserAddress(doc.Lines, line, address);
}

bool EditPhraseNumber(WorksheetDocument& doc, CUndo& undo, int line, std::int32_t phrase) {
    if (!Changes(doc, line, &WorksheetLine::phraseNumber, phrase)) return false;
    PushUndo(doc, undo, kUndoPhraseLabel, kUndoPhraseEdit);
    return SetPhraseNumber(doc.Lines, line, phrase);
}

}  // namespace hq
