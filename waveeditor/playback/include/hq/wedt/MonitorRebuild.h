// The play buffer and the chip-sound preview: the document's data copied
// into the play buffer in the layout it is played in (mono, interleaved
// stereo, or the active channel alone) and passed through the monitor mode
// (encode and decode with the ADPCM codec library, or a reduction to 8
// bits) so that Play sounds as the voice chip will.
#pragma once

#include <cstdint>

#include "hq/Prompt.h"
#include "hq/wedt/WedtDoc.h"

namespace hq::wedt {

inline constexpr const char* kConvertInitErrorText = "Convert initialize error.";
inline constexpr const char* kConvertErrorText = "Convert error.";

// The Setup dialogs' names of the ten monitor modes, in AdpcmMethod order.
inline constexpr const char* kMonitorModeNames[10] = {
    "4bit ADPCM",  "2bit ADPCM2", "4bit ADPCM2",        "5bit ADPCM2",        "6bit ADPCM2",
    "7bit ADPCM2", "8bit ADPCM2", "8bit Nonlinear PCM", "8bit Straight PCM", "16bit PCM",
};

// Samples (frames) the play buffer holds for the current editing mode, and
// its channels per frame (2 only in synchronous stereo).
std::int64_t PlayFrames(const CHq7WedtDoc& doc);
int PlayChannels(const CHq7WedtDoc& doc);

// Rounds every sample to the nearest multiple of 256, halves away from
// zero (the 8-bit straight PCM preview).
void ReduceTo8Bits(std::int16_t* samples, std::int64_t count);

// Applies a monitor mode to `frames` frames of `channels` interleaved
// samples in place; messages through prompt.  False when the codec refused
// (the data is then left as it was, or partly converted).
bool ApplyMonitorMode(std::int16_t* samples, std::int64_t frames, int channels, int mode, UserPrompt& prompt);

// Rebuilds doc.playBuffer from the channels and the monitor mode.  The
// program installs it as the document's monitorRebuild.  Messages go to
// `prompt` (the document's when not given).
void MonitorRebuild(CHq7WedtDoc& doc);
void MonitorRebuild(CHq7WedtDoc& doc, UserPrompt& prompt);

}  // namespace hq::wedt
