// Small helpers of the encoder and the image builders: the 8-bit nonlinear
// PCM code, the granular noise-reduction sine, the nearest available
// sampling rate and the WAV-name test.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "hq/romf/DeviceParams.h"

namespace hq {

// 8-bit nonlinear PCM code of a 16-bit sample: finer steps near silence,
// coarser ones towards full scale; 0x00 for silence, 0x80 for -32768, 0x7F
// for 32767.
uint8_t LinearToNonlinear(int16_t sample);

// What one run of AddNoiseDither used.
struct DitherResult {
    bool applied = false;          // false: the sine was skipped
    double actualFrequency = 0.0;  // Hz, a whole number of half periods over the voice
    double cyclesPerSample = 0.0;  // actualFrequency / fs
    int32_t amplitude = 0;         // peak of the sine in sample units
};

// Adds the granular noise-reduction sine to the first `n` samples: a sine of
// `level` percent of full scale whose frequency is moved from `frequency` to
// the nearest one that fits whole half periods into the voice, each sum
// clipped to -32767..32767.  Skipped (applied false, samples untouched) when
// n or fs is not positive, when the frequency gives no whole half period at
// fs, or when the samples are fewer than n.
DitherResult AddNoiseDither(std::span<int16_t> samples, int32_t n, int32_t fs, double frequency,
                            double level);

// Index into device.Rate of the available rate nearest to fs; the first of
// equal distances wins; 0 when no rate is available.
int32_t NearestRateIndex(const DeviceParams& device, int32_t fs);

// 0 when the path's extension, upper-cased, is ".WAV"; else 1 (a ".pcm"
// voice file).
int IsNotWaveFile(std::string_view path);

// The size of a file in bytes; 0 when it is missing.  Every sample of every
// channel of a voice file takes at least one byte, so a count from a header
// or a worksheet line beyond this size comes from damaged data and must not
// size any memory.
uint64_t FileSizeOf(const std::string& path);

}  // namespace hq
