// Selection and column operations on the current page of a composite
// document, shared by the editing commands.
#pragma once

#include <optional>
#include <utility>

#include "hq/comp/CompDoc.h"
#include "hq/comp/PlayOrder.h"

namespace hq::comp {

// Every cell of the current page unselected.
void ClearPageSelection(CHq7CompDoc& doc);
// The first selected cell of the current page in column-major order over
// all 900 cells (only cells with a file when withFile); it becomes the only
// selected cell of the page.  nullopt when there is none.
std::optional<CellPos> GetFirstSelected(CHq7CompDoc& doc, bool withFile = false);
// Every selected cell of the current page without a file loses its mark.
void DropEmptySelection(CHq7CompDoc& doc);
// The row after the nearest cell with a file at or above `row` in a column
// of the current page (0 when there is none).
int SnapToColumnEnd(const CHq7CompDoc& doc, int column, int row);

// Removes the selected cells of the current page: the cells below each one
// move up, the last row is cleared and the column's count shrinks.
void RemoveSelectedCells(CHq7CompDoc& doc);
// Moves rows row+n..29 of a column of the current page up by n rows; the
// freed rows at the end are cleared.  The count is not changed.
void CloseRows(CHq7CompDoc& doc, int column, int row, int n);
// Moves rows row..29-n of a column of the current page down by n rows;
// the opened rows are cleared.  The count is not changed.
void OpenRows(CHq7CompDoc& doc, int column, int row, int n);

}  // namespace hq::comp
