// CClipSupport: wave data on the system clipboard as a complete RIFF WAVE
// file under the format "audio/wav", built and read in memory.
#pragma once

#include <cstdint>

class CClipSupport {
public:
    // Puts `count` samples of `left` (and `right` for stereo) at `fs` on
    // the clipboard: 1 done, 0 failed.
    int Copy(const std::int16_t* left, const std::int16_t* right, int fs, int count);
    // Reads the clipboard's wave data (see ParseClipWave): `count` in is
    // the buffers' capacity, out the samples delivered; `channel` in the
    // targets (0 left, 1 right, 2 both), out 1 when a stereo clip filled
    // both.  0 when there is no readable wave data (buffers untouched).
    int Paste(std::int16_t* left, std::int16_t* right, int& fs, int& count, int& channel);
    // 1 when the clipboard offers wave data.
    int IsDataAvailable();
};
