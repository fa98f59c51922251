/*
 * Selection and row-shifting helpers on the current page of a composite document. Cells are
 * addressed column by column, 30 rows each. The shift helpers move cells within one column and
 * leave the header count alone. RemoveSelectedCells combines CloseRows with the count, so a
 * column's count falls only for rows that lay inside it.
 */
#include "hq/comp/CompSelection.h"

#include <algorithm>

namespace hq::comp {

void ClearPageSelection(CHq7CompDoc& doc) {
    for (int x = 0; x < kCompColumns; ++x)
        for (int y = 0; y < kCompRows; ++y) doc.PageCell(x, y).selected = 0;
}

// Its side effect matters: on a hit the whole page's selection is cleared first, so callers end up
// with one selected cell.
std::optional<CellPos> GetFirstSelected(CHq7CompDoc& doc, bool withFile) {
    for (int x = 0; x < kCompColumns; ++x) {
        for (int y = 0; y < kCompRows; ++y) {
            const CompCell& c = doc.PageCell(x, y);
            if (!c.selected || (withFile && !c.HasFile())) continue;
            ClearPageSelection(doc);
            doc.PageCell(x, y).selected = 1;
            return CellPos{x, y};
        }
    }
    return std::nullopt;
}

void DropEmptySelection(CHq7CompDoc& doc) {
    for (int x = 0; x < kCompColumns; ++x)
        for (int y = 0; y < kCompRows; ++y) {
            CompCell& c = doc.PageCell(x, y);
            if (c.selected && !c.HasFile()) c.selected = 0;
        }
}

// Scans upward from `row`, clamped to 29. For example, with files in rows 0..4, row 10 gives 5,
// and an empty column gives 0.
int SnapToColumnEnd(const CHq7CompDoc& doc, int column, int row) {
    for (int y = std::min(row, kCompRows - 1); y >= 0; --y)
        if (doc.Cell(doc.view.page, column, y).HasFile()) return y + 1;
    return 0;
}

void CloseRows(CHq7CompDoc& doc, int column, int row, int n) {
    if (n <= 0 || row < 0 || row >= kCompRows) return;
    // If n runs past the column it is clamped, so every row from `row` down is cleared.
    n = std::min(n, kCompRows - row);
    // Works top to bottom so each source row is read before it is overwritten; for example, row 5
    // with n 2 gives rows 5..27 the cells of 7..29 and clears rows 28 and 29.
    for (int y = row; y < kCompRows; ++y) {
        if (y + n < kCompRows)
            doc.PageCell(column, y) = doc.PageCell(column, y + n);
        else
            doc.PageCell(column, y).Clear();
    }
}

void OpenRows(CHq7CompDoc& doc, int column, int row, int n) {
    if (n <= 0 || row < 0 || row >= kCompRows) return;
    // Works bottom to top for the same reason. A large n needs no clamp, because the `y - n >=
    // row` test clears every row whose source would lie above `row`.
    for (int y = kCompRows - 1; y >= row; --y) {
        if (y - n >= row)
            doc.PageCell(column, y) = doc.PageCell(column, y - n);
        else
            doc.PageCell(column, y).Clear();
    }
}

void RemoveSelectedCells(CHq7CompDoc& doc) {
    for (int x = 0; x < kCompColumns; ++x) {
        auto& count = doc.pageHeaders[doc.view.page].counts[x];
        int y = 0;
        while (y < kCompRows) {
            if (!doc.PageCell(x, y).selected) {
                ++y;
                continue;
            }
            // The same row is examined again.
            CloseRows(doc, x, y, 1);
            // A row at or past the count was never counted, so the count is left alone there.
            if (y < count) --count;
        }
    }
}

}  // namespace hq::comp
