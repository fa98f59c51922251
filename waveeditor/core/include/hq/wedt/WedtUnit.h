// The wave editor's start-up work on the unit after the record/playback
// configuration is loaded (hq/FpgaLoad.h): choosing the dialog variant from
// the unit's revision.
#pragma once

#include "hq/wedt/WedtDoc.h"

class CUnitBoard;

namespace hq::wedt {

// Identifies the unit and sets doc.dialogVariant: 1 set, 0 when the unit
// gives no answer (the variant stays as it was).
int SelectDialogVariant(CHq7WedtDoc& doc, CUnitBoard& board);

}  // namespace hq::wedt
