// The file messages of the three programs that read and write voices.
// The texts differ in wording from program to program and are kept exactly
// as each program shows them.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace hq {

// The program whose texts a call uses.
enum class WaveProgram { WaveEditor, Composite, RomFile };

// Why a WAV function failed.
enum class WaveError { None, Open, NotPcm, Read, Write };

// The message text of an error for a program; empty for WaveError::None.
std::string WaveErrorText(WaveError error, WaveProgram program);

// The whole message of a failed access to the WAV file at path: the
// program's text, then the path and why (what is in the way of opening it
// for reading, or for writing when writing is set, or what the readers
// refuse in it).  A failed write gives the system's reason, systemError,
// when it is one the user can act on (disk full, ...).
std::string WaveErrorMessage(WaveError error, WaveProgram program, const std::string& path, bool writing = false,
                             std::error_code systemError = {});

// The message for a failed CQuvoFile call by its status (1 open, 2 read,
// 3 write); empty for 0.
std::string VoiceFileStatusText(std::uint32_t status, WaveProgram program);
// The same text, then the voice file's path and why where that can be told
// (the file or its folder missing, not readable or not writable; for a
// read, that the file is cut short or of no known kind; for a write, the
// system's reason systemError as WaveErrorMessage gives it).
std::string VoiceFileStatusMessage(std::uint32_t status, WaveProgram program, const std::string& path,
                                   bool writing = false, std::error_code systemError = {});

}  // namespace hq
