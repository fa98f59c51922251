// The record/playback FPGA configuration "RecPlay.bin" that the launcher,
// the wave editor and composite playback load into the unit.  It comes
// with the unit's installation (the program folder, then the installed
// data folder).  Where none is installed, the emulated unit takes a
// placeholder of its own from its data folder "HqUnitEmulated", which is
// never looked at for a real unit.
#pragma once

#include <filesystem>

#include "hq/UnitDriver.h"

namespace hq {

inline constexpr const char* kRecPlayFileName = "RecPlay.bin";
inline constexpr const char* kEmulatedUnitDataFolder = "HqUnitEmulated";

// The configuration file for the back end in use.
std::filesystem::path RecPlayFpgaPath(const UnitDriver& driver);

}  // namespace hq
