/*
 * Holds stateless helpers that the encoder and image builders call. They cover sample conversion,
 * the noise sine, picking a sampling rate, the WAV test and file sizes. AddNoiseDither changes
 * only the span it is given and reports what it used through DitherResult. No state is shared
 * between the functions.
 */
#include "hq/romf/VoiceHelpers.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "hq/Paths.h"
#include "hq/romf/Catalogue.h"

namespace hq {

uint8_t LinearToNonlinear(int16_t sample) {
    // Example: sample 0 gives v 512 and code 0. Sample 100 gives v 513 and code 1. Sample -100
    // gives v 510 and code 254. Sample 32767 gives v 1023 and code 127.
    const int v = (static_cast<int>(sample) + 32768) >> 6;  // 0..1023, 512 = silence
    int code;
    if (v < 256) code = 128 + v / 16;
    else if (v < 448) code = 144 + (v - 256) / 4;
    else if (v < 512) code = 192 + (v - 448);
    else if (v < 576) code = v - 512;
    else if (v < 768) code = 64 + (v - 576) / 4;
    else code = 112 + (v - 768) / 16;
    return static_cast<uint8_t>(code);
}

DitherResult AddNoiseDither(std::span<int16_t> samples, int32_t n, int32_t fs, double frequency,
                            double level) {
    DitherResult result;
    if (n <= 0 || fs <= 0 || !(frequency > 0.0) || samples.size() < static_cast<std::size_t>(n))
        return result;
    // Example: fs 8000 and 1000 Hz give a 4-sample half period. Over 1000 samples that is 250 half
    // periods and exactly 1000 Hz. Over 1001 samples the frequency moves to about 999 Hz.
    const double halfPeriod = fs / frequency * 0.5;
    if (!(halfPeriod >= 1.0) || halfPeriod > 2147483647.0) return result;
    const int64_t p = static_cast<int64_t>(halfPeriod);  // samples per half period
    int64_t k = n / p;                                   // whole half periods over the voice
    // A half period longer than the voice still gets one half period, so the sine spans the whole
    // voice.
    if (k < 1) k = 1;
    result.applied = true;
    result.actualFrequency = static_cast<double>(k) * fs / n * 0.5;
    result.cyclesPerSample = result.actualFrequency / fs;
    // 100 % gives 2047 x 16 = 32752; a level outside the dialog's 0..100 is
    // held to full scale so the product stays a sample value.
    double steps = std::trunc(level * 20.47);
    // The negation is written so that a NaN level also ends at -2047. Example: level 50 gives
    // trunc(1023.5) = 1023 steps, an amplitude of 16368.
    if (!(steps > -2047.0)) steps = -2047.0;
    if (steps > 2047.0) steps = 2047.0;
    result.amplitude = static_cast<int32_t>(steps) * 16;
    for (int32_t i = 0; i < n; ++i) {
        const double sine = std::sin(i * result.cyclesPerSample * 6.283185307179586);
        int64_t s = samples[i] + static_cast<int64_t>(std::trunc(sine * result.amplitude));
        if (s > 32767) s = 32767;
        // Clipping is symmetric, so -32768 never comes out of the sum.
        if (s < -32767) s = -32767;
        samples[i] = static_cast<int16_t>(s);
    }
    return result;
}

// The strict < keeps the earlier index on a tie. Example: rates 8000 and 16000 with fs 12000 give
// index 0. An empty or one-rate list gives 0.
int32_t NearestRateIndex(const DeviceParams& device, int32_t fs) {
    const std::vector<int32_t> rates = AvailableRates(device);
    int32_t best = 0;
    for (std::size_t i = 1; i < rates.size(); ++i) {
        if (std::llabs(int64_t{rates[i]} - fs) < std::llabs(int64_t{rates[best]} - fs)) best = static_cast<int32_t>(i);
    }
    return best;
}

// Only ASCII letters are upper-cased, so ".wav" and ".Wav" count as WAV.
int IsNotWaveFile(std::string_view path) {
    std::string ext = ExtensionOf(path);
    for (char& ch : ext)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return ext == ".WAV" ? 0 : 1;
}

uint64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable file into size 0 instead of an
    // exception.
    const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

}  // namespace hq
