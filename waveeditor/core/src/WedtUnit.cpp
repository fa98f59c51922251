/*
 * Sets the document's dialog variant from the board's identify result, returning 0 when
 * identification gives -1.
 */
#include "hq/wedt/WedtUnit.h"

#include "hq/UnitBoard.h"

namespace hq::wedt {

int SelectDialogVariant(CHq7WedtDoc& doc, CUnitBoard& board) {
    const int variant = DialogVariantFor(board.Identify());
    if (variant < 0) return 0;
    doc.dialogVariant = variant;
    return 1;
}

}  // namespace hq::wedt
