// "HqEnv.cfg": the output gain that the wave editor and composite playback
// share, 64 bytes in the per-user folder: an int32 little-endian gain in
// dB followed by 60 zero bytes.
#pragma once

#include <filesystem>

namespace hq::ui {

inline constexpr const char* kOutputGainFileName = "HqEnv.cfg";
inline constexpr int kOutputGainFileSize = 64;

// The file in the per-user folder.
std::filesystem::path OutputGainFilePath();

// The gain stored in `path`: 0 when the file is missing or shorter than 64
// bytes; rounded toward zero to an even number; 0 when outside -62..0.
// Memory that runs out while the file is read throws std::bad_alloc (the
// file is not taken for a missing one).
int ReadOutputGainFile(const std::filesystem::path& path);
// Writes the 64 bytes (replacing the file only when complete); false when
// it could not be written (the callers ignore that); memory that runs out
// throws std::bad_alloc, the old file as it was.
bool WriteOutputGainFile(const std::filesystem::path& path, int dB);

}  // namespace hq::ui
