// Undo, Cut, Copy, Paste, Delete, Select All and Clear All.
#include <algorithm>

#include "hq/comp/CompEditCommands.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/CompSelection.h"

namespace hq::comp {

// Marks the document modified only when asked, then always refreshes its flags and selection
// totals. Commands call it with false after changing only marks and with true after changing
// cells.
void CompEditCommands::Finish(bool modified) {
    if (modified) doc_.SetModified(true);
    doc_.UpdateFlags();
    doc_.ComputeSelectionTotals();
}

void CompEditCommands::OnEditUndo() {
    // While the document is playing, Undo and every other command here return before touching
    // anything.
    if (doc_.playing) return;
    // What comes back differs from what is saved: the document counts as
    // changed, whatever the snapshot was.
    if (doc_.Undo()) doc_.SetModified(true);
}

void CompEditCommands::OnEditCopy() {
    if (doc_.playing) return;
    // Selected cells past a column's count are dropped first. The edit tests check that Copy then
    // leaves the layout and undo stack untouched.
    DropEmptySelection(doc_);
    Finish(false);
    CClipSupport2(clip_).Copy(doc_.pageHeaders[doc_.view.page], &doc_.PageCell(0, 0));
}

void CompEditCommands::OnEditCut() {
    if (doc_.playing) return;
    DropEmptySelection(doc_);
    Finish(false);
    // Cells are removed only after Copy succeeds. The snapshot is pushed before the removal, so
    // Undo brings back the exact headers and cells.
    if (!CClipSupport2(clip_).Copy(doc_.pageHeaders[doc_.view.page], &doc_.PageCell(0, 0))) return;
    doc_.PushSnapshot(kUndoKindCut, kUndoCutLabel);
    RemoveSelectedCells(doc_);
    Finish(true);
}

void CompEditCommands::OnEditDelete() {
    if (doc_.playing) return;
    DropEmptySelection(doc_);
    Finish(false);
    // Same as Cut without the clipboard, so a failed copy cannot stop it.
    doc_.PushSnapshot(kUndoKindDelete, kUndoDeleteLabel);
    RemoveSelectedCells(doc_);
    Finish(true);
}

void CompEditCommands::OnEditPaste() {
    if (doc_.playing) return;
    const std::optional<CellPos> target = GetFirstSelected(doc_);
    // Paste targets the first selected cell; with no selection nothing happens.
    if (!target) return;
    Finish(false);
    const std::optional<ClipPage> page = CClipSupport2(clip_).Paste();
    // No block, or a foreign one, returns before any snapshot is pushed.
    if (!page) return;
    doc_.PushSnapshot(kUndoKindPaste, kUndoPasteLabel);
    doc_.PageCell(target->column, target->row).selected = 0;
    auto& counts = doc_.pageHeaders[doc_.view.page].counts;
    // Block column k lands in page column target->column + k. The loop stops at the first empty
    // block column or past the last page column. With target column 29 and three block columns,
    // only block column 0 is pasted.
    for (int k = 0; k < kCompColumns; ++k) {
        const int x = target->column + k;
        const int clipCount = page->header.counts[k];
        if (x >= kCompColumns || clipCount == 0) break;
        // Rows are clamped to the column's free space. A block column of 10 into a column of 25
        // pastes 5 cells, and a full column gives 0 and is skipped.
        const int n = std::min(kCompRows - static_cast<int>(counts[x]), clipCount);
        if (n <= 0) continue;
        int at = counts[x];
        // Inside the occupied part, n rows are opened at the target row. At or below the column's
        // end, the cells are appended after its last cell, so target row 7 in a column of 1 writes
        // from row 1.
        if (target->row < counts[x]) {
            OpenRows(doc_, x, target->row, n);
            at = target->row;
        }
        for (int i = 0; i < n; ++i) {
            CompCell cell = page->cells[k * kCompRows + i];
            // Pasted cells start with bufferOffset -1, whatever the block held.
            cell.bufferOffset = -1;
            doc_.PageCell(x, at + i) = cell;
        }
        counts[x] = static_cast<std::uint16_t>(counts[x] + n);
    }
    Finish(true);
}

void CompEditCommands::OnSelectAll() {
    if (doc_.playing) return;
    doc_.PushSnapshot(kUndoKindSelectAll, kUndoSelectAllLabel);
    // Only rows below each column's count are marked. Marks past the count stay as they are, and
    // Finish(false) leaves the modified flag alone.
    for (int x = 0; x < kCompColumns; ++x)
        for (int y = 0; y < doc_.Count(doc_.view.page, x); ++y) doc_.PageCell(x, y).selected = 1;
    Finish(false);
}

void CompEditCommands::OnClearAll() {
    if (doc_.playing) return;
    doc_.PushSnapshot(kUndoKindClearAll, kUndoClearAllLabel);
    ClearPageSelection(doc_);
    Finish(false);
}

}  // namespace hq::comp
