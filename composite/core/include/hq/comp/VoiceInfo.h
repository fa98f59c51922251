// Format facts of a cell's voice file: a ".pcm" voice file (by its
// extension, in any case) through its header, any other file as a WAV file
// with the suite's header chunk.
#pragma once

#include <cstdint>
#include <string>

namespace hq {

struct VoiceInfo {
    std::uint16_t fs = 0;
    std::int32_t samples = 0;  // per channel
    std::int32_t stereo = 0;
};

enum class VoiceInfoResult {
    Ok,
    OpenFailed,  // a ".pcm" file that cannot be opened
    ReadFailed,  // a ".pcm" header that is short or of no known kind
    NotWave,     // any other file that is not a readable PCM WAV file
};

bool IsPcmVoicePath(const std::string& path);
VoiceInfoResult ReadVoiceInfo(const std::string& path, VoiceInfo& out);

// Why a voice file was refused, as composite playback says it: "File Open
// Error." or "File Read Error." for a ".pcm" file, the WAV readers' text
// ("This file is NOT 'PCM'." or "File Read Error.") for any other, then the
// path and the reason on lines of their own.
std::string VoiceRefusalMessage(const std::string& path, VoiceInfoResult result);
// The reason alone, as a sentence ("It is cut short: ...").
std::string VoiceRefusalReason(const std::string& path, VoiceInfoResult result);

// Modification time of a file in seconds, as stored in CompCell::fileTime;
// 0 when the file cannot be examined.
std::uint32_t VoiceFileTime(const std::string& path);

}  // namespace hq
