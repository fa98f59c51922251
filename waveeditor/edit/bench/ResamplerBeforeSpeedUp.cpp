// The resampler as it ran right before its loop was made faster (its
// decimation already counted by a phase, not a modulo per filter step);
// see ResamplerBeforeSpeedUp.h.  The code below is unchanged but for the
// namespace.
#include "ResamplerBeforeSpeedUp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hq::wedt::before_speed_up {

std::uint32_t Gcd(std::uint32_t a, std::uint32_t b) {
    while (b != 0) {
        std::uint32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

void LowPassFilter::Design(int n) {
    // Bilinear-transform cutoff at 0.4 / n of the filter's rate.
    const double c = 1.0 / std::tan(1.2566370614359201 / n);
    const double c2 = c * c;
    for (int k = 0; k < 2; ++k) {
        const double theta = (2 * k + 1) * 0.392699081698725;
        const double beta = -2.0 * c * std::cos(theta);
        D[k] = c2 - beta + 1.0;
        P[k] = (c2 + beta + 1.0) / D[k];
        Q[k] = (c2 - 1.0) / D[k];
        w1[k] = 0.0;
        w2[k] = 0.0;
    }
}

double LowPassFilter::Step(double x, int sections) {
    for (int k = sections - 1; k >= 0; --k) {
        const double w0 = x + 2.0 * Q[k] * w1[k] - P[k] * w2[k];
        x = (w0 + 2.0 * w1[k] + w2[k]) / D[k];
        w2[k] = w1[k];
        w1[k] = w0;
    }
    return x;
}

std::int64_t ResampledCount(std::int64_t count, std::uint32_t from, std::uint32_t to) {
    if (from == 0 || count <= 0) return 0;
    return count * static_cast<std::int64_t>(to) / static_cast<std::int64_t>(from);
}

void ResampleRange(std::int16_t* buffer, std::int64_t first, std::int64_t last, std::uint32_t from,
                   std::uint32_t to, bool hasFollowing) {
    if (buffer == nullptr || from == 0 || to == 0 || last < first) return;
    const std::uint32_t g = Gcd(from, to);
    const std::int64_t L = to / g;
    const std::int64_t M = from / g;
    const std::int64_t n = last - first + 1;
    const std::int64_t N = ResampledCount(n, from, to);
    if (N <= 0) return;

    LowPassFilter filter;
    filter.Design(static_cast<int>(to < from ? M : L));

    // A longer output: the input moves to the end of the output region, so
    // the output can be written from the start without a second buffer.
    std::int16_t* out = buffer + first;
    const std::int16_t* in = out;
    if (N > n) {
        std::memmove(out + (N - n), out, static_cast<std::size_t>(n) * sizeof(std::int16_t));
        in = out + (N - n);
    }

    // Input values carry an offset of 1 that the output takes off again.
    std::int64_t prev = static_cast<std::int64_t>(in[0]) + 1;
    std::int64_t written = 0;
    std::int64_t phase = L % M;  // u mod M, for u = L, L + 1, ...
    for (std::int64_t k = 1; k <= n && written < N; ++k) {
        std::int64_t cur;
        if (k < n)
            cur = static_cast<std::int64_t>(in[k]) + 1;
        else
            cur = hasFollowing ? static_cast<std::int64_t>(in[n]) + 1 : prev;
        for (std::int64_t j = 0; j < L; ++j) {
            const std::int64_t z = ((L - 1 - j) * prev + (j + 1) * cur) / L;
            const double y = filter.Step(static_cast<double>(z));
            const bool take = phase == 0;
            if (++phase == M) phase = 0;
            if (take) {
                double v = std::trunc(y - 1.0);
                v = std::clamp(v, -32768.0, 32767.0);
                out[written++] = static_cast<std::int16_t>(v);
                if (written >= N) break;
            }
        }
        prev = cur;
    }
}

}  // namespace hq::wedt::before_speed_up
