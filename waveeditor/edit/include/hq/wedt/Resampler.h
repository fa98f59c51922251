// Rational sampling-rate converter of the wave editor, used by Change Fs and
// Change Pitch.  The input is interpolated linearly to L times its rate,
// low-pass filtered by a fourth-order Butterworth filter (two second-order
// sections) and decimated by M, in place on a 16-bit channel buffer.
#pragma once

#include <cstdint>

#include "hq/wedt/DataWork.h"

namespace hq::wedt {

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
// `progress`, when given, receives the input samples as they are done.
void ResampleRange(std::int16_t* buffer, std::int64_t first, std::int64_t last, std::uint32_t from,
                   std::uint32_t to, bool hasFollowing, hq::ui::SharedProgress* progress = nullptr);

}  // namespace hq::wedt
