// Deterministic test and benchmark signals, 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

namespace testsignals {

// Voiced syllables (harmonics of a gliding pitch under moving formants),
// noise bursts and pauses, like speech at the given rate.
std::vector<std::int16_t> SpeechLike(std::size_t samples, int rate = 16000, std::uint32_t seed = 1);

// A long signal that visits every corner of a coder: speech, full-scale
// alternation (32767, -32768), full-scale square waves and noise, a
// sweep, steps, impulses, ramps and silence.
std::vector<std::int16_t> Varied(std::uint32_t seed = 7);

// Full-scale alternation 32767, -32768, 32767, ...
std::vector<std::int16_t> FullScaleAlternation(std::size_t samples);

}  // namespace testsignals
