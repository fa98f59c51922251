// The wave editor's start-up work on the unit: loading the record/playback
// configuration and choosing the dialog variant from the unit's revision.
#pragma once

#include <filesystem>

#include "hq/Prompt.h"
#include "hq/wedt/WedtDoc.h"

class CUnitBoard;

namespace hq::wedt {

inline constexpr const char* kFpgaOpenErrorText = "Unable to open FPGA file error.";
inline constexpr const char* kFpgaInitErrorText = "FPGA initialize error.";

// Loads `file` into the unit: 1 loaded; 0 after the message "Unable to
// open FPGA file error." (the file cannot be opened) or "FPGA initialize
// error." (the unit is absent or refused it).
int LoadRecPlayFpga(CUnitBoard& board, const std::filesystem::path& file, UserPrompt& prompt);

// Identifies the unit and sets doc.dialogVariant: 1 set, 0 when the unit
// gives no answer (the variant stays as it was).
int SelectDialogVariant(CHq7WedtDoc& doc, CUnitBoard& board);

}  // namespace hq::wedt
