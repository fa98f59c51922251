/*
 * Fills a buffer with n samples of a sine, square or sawtooth tone at a given frequency and
 * sampling rate; a level of 100 gives a peak of 32767.
 */
#include "hq/wedt/WaveGenerators.h"

#include <algorithm>
#include <cmath>

namespace hq::wedt {

namespace {

// Clamps to ±32767, keeping -32768 out so every tone stays symmetric.
std::int16_t Clamp32767(double v) {
    return static_cast<std::int16_t>(std::clamp(std::trunc(v), -32767.0, 32767.0));
}

}  // namespace

void GenerateSine(std::int16_t* out, std::int64_t n, double frequency, int fs, double level) {
    const double w = frequency * 6.283185307179586 / fs;
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = Clamp32767(std::sin(static_cast<double>(i) * w) * level * 327.67);
}

void GenerateSquare(std::int16_t* out, std::int64_t n, double frequency, int fs, double level) {
    const auto amplitude = static_cast<std::int16_t>(std::clamp(std::trunc(level * 327.67), -32767.0, 32767.0));
    // Half a period in samples; subtracting it keeps the fractional remainder, so 1000 Hz at 44100
    // flips every 22.05 samples on average.
    const double half = (fs / frequency) * 0.5;
    double t = 0.0;
    bool positive = true;
    for (std::int64_t i = 0; i < n; ++i) {
        out[i] = positive ? amplitude : static_cast<std::int16_t>(-amplitude);
        t += 1.0;
        if (t >= half) {
            t -= half;
            positive = !positive;
        }
    }
}

void GenerateSawtooth(std::int16_t* out, std::int64_t n, double frequency, int fs, double level,
                      int polarity) {
    const double period = fs / frequency;
    const double amplitude = level * 327.67;
    double t = 0.0;
    for (std::int64_t i = 0; i < n; ++i) {
        // The ramp goes from 0 to twice the amplitude over one period; polarity 0 rises from
        // -amplitude, and any other value falls from it.
        const double ramp = t * 2.0 * amplitude / period;
        out[i] = Clamp32767(polarity == 0 ? ramp - amplitude : amplitude - ramp);
        t += 1.0;
        if (t >= period) t -= period;
    }
}

}  // namespace hq::wedt
