// Enabling rules of the worksheet view's commands.  One function per rule;
// the window enables each menu item and tool by its rule, and each command
// handler tests the same rule again before it acts.  Every rule is false
// while the view is busy (Create ROM File running).
#pragma once

#include <cstdint>

#include "hq/romf/WorksheetDocument.h"

namespace hq {

// What the rules need from outside the worksheet.
struct RuleContext {
    bool busy = false;               // Create ROM File is running
    bool canUndo = false;            // the undo store holds a snapshot
    bool clipboardHasLines = false;  // the clipboard holds worksheet lines
    bool canJoin = false;            // the Joining test of the sequence commands
};

// Undo.
bool CanUndoRule(const RuleContext& ctx);
// Cut, Copy, Delete, Call Editor, Add User No., Add Phrase No.: some line
// is both selected and used.
bool UsedSelectionRule(const WorksheetDocument& doc, const RuleContext& ctx);
// Paste: some line is selected (used or not) and the clipboard holds lines.
bool CanPasteRule(const WorksheetDocument& doc, const RuleContext& ctx);
// Select All.
bool AlwaysRule(const RuleContext& ctx);
// Clear All, Register, Insert Blank Line: some line is selected.
bool AnySelectionRule(const WorksheetDocument& doc, const RuleContext& ctx);
// Joining.
bool JoinRule(const RuleContext& ctx);
// Partition: the chip has an edit ROM and some line is used, selected and
// chained.
bool CanPartitionRule(const WorksheetDocument& doc, const RuleContext& ctx);
// Insert Silence, Add Silence: the chip has an edit ROM and exactly one of
// the 1024 lines is selected, and that line is used and chained.
bool OneSequenceLineRule(const WorksheetDocument& doc, const RuleContext& ctx);
// Insert Beep, Add Beep: RomFamily 8 or 15 and exactly one line is
// selected, used and chained.
bool OneBeepLineRule(const WorksheetDocument& doc, const RuleContext& ctx);
// Remove Blank Line: some used line lies below a blank line.
bool GapRule(const WorksheetDocument& doc, const RuleContext& ctx);
// Play and Stop.
bool NeverRule(const RuleContext& ctx);

// The rules by name, for the window's table of commands.
enum class ViewRule {
    CanUndo,
    UsedSelection,
    CanPaste,
    Always,
    AnySelection,
    CanJoin,
    CanPartition,
    OneSequenceLine,
    OneBeepLine,
    Gap,
    Never,
};
bool RuleHolds(ViewRule rule, const WorksheetDocument& doc, const RuleContext& ctx);

}  // namespace hq
