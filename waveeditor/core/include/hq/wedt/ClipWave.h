// Wave data on the clipboard: a complete RIFF WAVE file of 16-bit PCM
// samples (mono or stereo, at the voice's rate, without the suite's own
// chunks), built and read in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hq::wedt {

// The clipboard format name of wave data.
inline constexpr const char* kClipWaveFormat = "audio/wav";

// The file bytes for `count` samples of `left` and, when given, `right`
// (stereo).  False when nothing can be built (no samples, a count that a
// WAV file cannot hold).
bool BuildClipWave(const std::int16_t* left, const std::int16_t* right, int fs, int count,
                   std::vector<std::uint8_t>& out);

// What a paste delivered.
struct ClipPasteResult {
    int fs = 0;       // the clip's rate
    int count = 0;    // samples delivered per channel
    int channel = 0;  // 1 when a stereo clip was read into both buffers, else 0
};

// Reads wave data into the buffers, at most `capacity` samples each.
// `channel` chooses the targets: 0 the clip's first channel into `left`; 1
// its second channel (the first of a mono clip) into `right`; 2 the first
// into `left` and the second into `right` (a mono clip fills `left`
// only).  False, leaving the buffers untouched, for data that is not a
// PCM WAVE file of one or two channels of 8 or 16 bits.
bool ParseClipWave(std::span<const std::uint8_t> bytes, std::int16_t* left, std::int16_t* right, int capacity,
                   int channel, ClipPasteResult& result);

}  // namespace hq::wedt
