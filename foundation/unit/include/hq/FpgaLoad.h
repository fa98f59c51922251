// Loading the record/playback configuration into the unit at a program's
// start (wave editor, composite playback), with the user told what failed.
#pragma once

#include <filesystem>

#include "hq/Prompt.h"

class CUnitBoard;

namespace hq {

inline constexpr const char* kFpgaOpenErrorText = "Unable to open FPGA file error.";
inline constexpr const char* kFpgaInitErrorText = "FPGA initialize error.";

// Loads `file` into the unit: 1 loaded; 0 after the message "Unable to
// open FPGA file error." (the file cannot be opened) or "FPGA initialize
// error." (the unit is absent or refused it, or, with the file and the
// system's reason, memory ran out while the file was read).
int LoadRecPlayFpga(CUnitBoard& board, const std::filesystem::path& file, UserPrompt& prompt);

}  // namespace hq
