// The wave editor's start-up work on the unit: loading the record/playback
// configuration and choosing the dialog variant from the unit's revision.
#pragma once

#include <filesystem>

#include "hq/FpgaLoad.h"
#include "hq/Prompt.h"
#include "hq/wedt/WedtDoc.h"

class CUnitBoard;

namespace hq::wedt {

// The foundation's loader of the configuration and its two messages.
using hq::kFpgaInitErrorText;
using hq::kFpgaOpenErrorText;
using hq::LoadRecPlayFpga;

// Identifies the unit and sets doc.dialogVariant: 1 set, 0 when the unit
// gives no answer (the variant stays as it was).
int SelectDialogVariant(CHq7WedtDoc& doc, CUnitBoard& board);

}  // namespace hq::wedt
