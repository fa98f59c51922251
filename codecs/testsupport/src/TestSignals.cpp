/*
 * Builds deterministic 16-bit test signals from a small linear congruential generator, so the same
 * seed always yields the same samples. SpeechLike alternates syllables, either a pitch-gliding
 * harmonic stack shaped by two resonances or noise, with near-silent pauses. Varied appends
 * full-scale patterns, a sweep, steps, impulses, ramps, silence and small noise between two
 * stretches of speech.
 */
#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsignals {
namespace {

struct Lcg {
    std::uint32_t s;
    std::uint32_t Next() { return s = s * 1664525u + 1013904223u; }
    // The top 24 bits over 2^24 give a value in [0, 1), never 1.
    double Unit() { return (Next() >> 8) / double(1u << 24); }  // 0..1
};

std::int16_t Clip(double v)
{
    // Clamping before the cast keeps the double within int16's range, outside which the conversion
    // is undefined; fractions truncate toward zero.
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

}  // namespace

std::vector<std::int16_t> SpeechLike(std::size_t samples, int rate, std::uint32_t seed)
{
    std::vector<std::int16_t> out(samples);
    Lcg rng{seed};
    const double twoPi = 2 * std::numbers::pi;
    double phase = 0;
    std::size_t i = 0;
    while (i < samples) {
        // One syllable: 120..350 ms, voiced or noisy, then a short pause.
        const std::size_t length = static_cast<std::size_t>(rate * (0.12 + 0.23 * rng.Unit()));
        const bool voiced = rng.Unit() < 0.75;
        const double loud = 3000 + 17000 * rng.Unit();
        const double f0a = 90 + 160 * rng.Unit(), f0b = 90 + 160 * rng.Unit();
        const double fm1 = 300 + 600 * rng.Unit(), fm2 = 900 + 1600 * rng.Unit();
        double lp = 0;
        for (std::size_t n = 0; n < length && i < samples; ++n, ++i) {
            const double t = double(n) / length;
            // A half-sine envelope: 0 at both ends of the syllable, 1 midway.
            const double env = std::sin(std::numbers::pi * t);
            double v = 0;
            if (voiced) {
                const double f0 = f0a + (f0b - f0a) * t;
                phase += twoPi * f0 / rate;
                if (phase > twoPi) phase -= twoPi;
                // Harmonics stay below half the rate and number at most 30: at 8000 Hz with f0 250
                // only 15 fit.
                for (int h = 1; h * f0 < rate / 2 && h <= 30; ++h) {
                    const double f = h * f0;
                    const double g = 1 / (1 + std::pow((f - fm1) / 150, 2))
                                   + 0.5 / (1 + std::pow((f - fm2) / 250, 2)) + 0.02;
                    v += g * std::sin(h * phase);
                }
                v *= 0.5;
            } else {
                lp = 0.6 * lp + 0.4 * (2 * rng.Unit() - 1);
                v = (2 * rng.Unit() - 1) - lp;
            }
            out[i] = Clip(loud * env * v);
        }
        const std::size_t pause = static_cast<std::size_t>(rate * 0.08 * rng.Unit());
        for (std::size_t n = 0; n < pause && i < samples; ++n, ++i)
            out[i] = static_cast<std::int16_t>(int(rng.Next() >> 29) - 4);
    }
    return out;
}

std::vector<std::int16_t> FullScaleAlternation(std::size_t samples)
{
    std::vector<std::int16_t> out(samples);
    for (std::size_t i = 0; i < samples; ++i) out[i] = (i % 2) ? -32768 : 32767;
    return out;
}

std::vector<std::int16_t> Varied(std::uint32_t seed)
{
    std::vector<std::int16_t> out = SpeechLike(24000, 16000, seed);
    auto append = [&](const std::vector<std::int16_t>& v) { out.insert(out.end(), v.begin(), v.end()); };
    Lcg rng{seed * 31 + 5};
    append(FullScaleAlternation(3000));
    std::vector<std::int16_t> v;
    for (int period : {2, 3, 7, 40, 400})  // full-scale squares
        for (int n = 0; n < 2000; ++n) v.push_back((n / period) % 2 ? -32768 : 32767);
    for (int n = 0; n < 3000; ++n)  // full-scale noise
        v.push_back(static_cast<std::int16_t>(rng.Next() >> 16));
    for (int n = 0; n < 8000; ++n)  // sweep 20 Hz .. 8 kHz at 20000
        v.push_back(Clip(20000 * std::sin(2 * std::numbers::pi * (20.0 * n + 0.5 * 7980.0 * n * n / 8000) / 16000)));
    for (int n = 0; n < 4000; ++n)  // steps between extremes and zero
        v.push_back(static_cast<std::int16_t>((n / 500) % 4 == 0 ? 32767 : (n / 500) % 4 == 2 ? -32768 : 0));
    for (int n = 0; n < 4000; ++n)  // impulses
        v.push_back(static_cast<std::int16_t>(n % 250 == 0 ? ((n / 250) % 2 ? -32768 : 32767) : 0));
    for (int n = 0; n < 4000; ++n)  // ramps
        v.push_back(static_cast<std::int16_t>(-32768 + (n * 97) % 65536));
    v.insert(v.end(), 2000, 0);  // silence
    for (int n = 0; n < 3000; ++n)  // tiny noise around small offsets
        v.push_back(static_cast<std::int16_t>(int(rng.Next() >> 28) - 8 + ((n / 600) % 2 ? 100 : -100)));
    append(v);
    // Ends with 1 s of speech from the next seed.
    append(SpeechLike(16000, 16000, seed + 1));
    return out;
}

}  // namespace testsignals
