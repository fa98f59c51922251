/*
 * Each rule first refuses while busy, then tests the document's lines and the outside facts in
 * RuleContext. The line tests scan the whole array and stop at the first answer. RuleHolds maps a
 * ViewRule to its function, so the window's table and the command handlers reach the same code.
 */
#include "hq/romf/ViewRules.h"

namespace hq {
namespace {

bool HasEditRom(const WorksheetDocument& doc) { return doc.Device.EditRomKind != 0; }

// Walks the lines in order and stops at the first one the test accepts; it gives false only after
// all lines have failed.
bool AnyLine(const WorksheetDocument& doc, bool (*test)(const WorksheetLine&)) {
    for (const WorksheetLine& line : doc.Lines)
        if (test(line)) return true;
    return false;
}

bool UsedSelected(const WorksheetLine& l) { return l.used && l.selected; }
bool Selected(const WorksheetLine& l) { return l.selected != 0; }
bool UsedSelectedChained(const WorksheetLine& l) { return l.used && l.selected && l.chained; }

// The one selected line of the worksheet, or nullptr when none or several
// are selected.
const WorksheetLine* OnlySelected(const WorksheetDocument& doc) {
    // The loop stops at the second selected line, so with several selected it gives nullptr early.
    // A lone selected line is returned whatever its used and chained flags; the caller tests
    // those.
    const WorksheetLine* found = nullptr;
    for (const WorksheetLine& line : doc.Lines) {
        if (!line.selected) continue;
        if (found) return nullptr;
        found = &line;
    }
    return found;
}

}  // namespace

bool CanUndoRule(const RuleContext& ctx) { return !ctx.busy && ctx.canUndo; }

bool UsedSelectionRule(const WorksheetDocument& doc, const RuleContext& ctx) {
    return !ctx.busy && AnyLine(doc, UsedSelected);
}

bool CanPasteRule(const WorksheetDocument& doc, const RuleContext& ctx) {
    return !ctx.busy && ctx.clipboardHasLines && AnyLine(doc, Selected);
}

bool AlwaysRule(const RuleContext& ctx) { return !ctx.busy; }

bool AnySelectionRule(const WorksheetDocument& doc, const RuleContext& ctx) {
    return !ctx.busy && AnyLine(doc, Selected);
}

bool JoinRule(const RuleContext& ctx) { return !ctx.busy && ctx.canJoin; }

bool CanPartitionRule(const WorksheetDocument& doc, const RuleContext& ctx) {
    // A used, selected and chained line is also the used selected line the
    // rule asks for.
    return !ctx.busy && HasEditRom(doc) && AnyLine(doc, UsedSelectedChained);
}

bool OneSequenceLineRule(const WorksheetDocument& doc, const RuleContext& ctx) {
    if (ctx.busy || !HasEditRom(doc)) return false;
    const WorksheetLine* line = OnlySelected(doc);
    return line && line->used && line->chained;
}

bool OneBeepLineRule(const WorksheetDocument& doc, const RuleContext& ctx) {
    if (ctx.busy || (doc.Device.RomFamily != 8 && doc.Device.RomFamily != 15)) return false;
    int count = 0;
    for (const WorksheetLine& line : doc.Lines)
        if (UsedSelectedChained(line) && ++count > 1) return false;
    return count == 1;
}

bool GapRule(const WorksheetDocument& doc, const RuleContext& ctx) {
    if (ctx.busy) return false;
    // Once any blank line has been seen, the next used line answers true. For example, used,
    // blank, used gives true, while blank lines only at the end give false.
    bool blankAbove = false;
    for (const WorksheetLine& line : doc.Lines) {
        if (!line.used) blankAbove = true;
        else if (blankAbove) return true;
    }
    return false;
}

bool NeverRule(const RuleContext& /*ctx*/) { return false; }

bool RuleHolds(ViewRule rule, const WorksheetDocument& doc, const RuleContext& ctx) {
    switch (rule) {
        case ViewRule::CanUndo: return CanUndoRule(ctx);
        case ViewRule::UsedSelection: return UsedSelectionRule(doc, ctx);
        case ViewRule::CanPaste: return CanPasteRule(doc, ctx);
        case ViewRule::Always: return AlwaysRule(ctx);
        case ViewRule::AnySelection: return AnySelectionRule(doc, ctx);
        case ViewRule::CanJoin: return JoinRule(ctx);
        case ViewRule::CanPartition: return CanPartitionRule(doc, ctx);
        case ViewRule::OneSequenceLine: return OneSequenceLineRule(doc, ctx);
        case ViewRule::OneBeepLine: return OneBeepLineRule(doc, ctx);
        case ViewRule::Gap: return GapRule(doc, ctx);
        case ViewRule::Never: return NeverRule(ctx);
    }
    // A value outside the enumerators gives false.
    return false;
}

}  // namespace hq
