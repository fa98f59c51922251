// The resampler as it ran right before its loop was made faster, kept
// unchanged as the baseline of the edit benchmark: the same code, its
// filter in the same file as its loop (so the filter step is inlined into
// the loop, as it was then), built as a static library with the flags of
// the editing library.  Only the namespace differs, so that it links beside
// today's resampler.
#pragma once

#include <cstdint>

namespace hq::wedt::before_speed_up {

// Greatest common divisor by Euclid's algorithm; Gcd(a, 0) = a.
std::uint32_t Gcd(std::uint32_t a, std::uint32_t b);

// Fourth-order Butterworth low-pass as two second-order sections.
struct LowPassFilter {
    double D[2] = {0, 0};
    double P[2] = {0, 0};
    double Q[2] = {0, 0};
    double w1[2] = {0, 0};
    double w2[2] = {0, 0};

    // Coefficients for the cutoff 0.4 / n of the filter's rate; clears the state.
    void Design(int n);
    // Filters one value through the sections (section 1 first).
    double Step(double x, int sections = 2);
};

// Number of samples the conversion of count samples from one rate to the
// other produces: (count x to) / from, truncated.
std::int64_t ResampledCount(std::int64_t count, std::uint32_t from, std::uint32_t to);

// Converts buffer[first..last] from the rate `from` to the rate `to`,
// writing the ResampledCount samples from buffer[first] on.  When the
// output is longer than the input, the buffer holds at least first + output
// samples, and the caller has moved whatever follows the range up so that
// it starts at first + output.  hasFollowing tells whether a sample follows
// the range (at first + max(input, output)); without one the last input
// sample stands in for it.  Outputs are clamped to the 16-bit range.
void ResampleRange(std::int16_t* buffer, std::int64_t first, std::int64_t last, std::uint32_t from,
                   std::uint32_t to, bool hasFollowing);

}  // namespace hq::wedt::before_speed_up
