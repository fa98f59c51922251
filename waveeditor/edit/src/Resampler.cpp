#include "hq/wedt/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hq::wedt {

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

namespace {

// Floor of a / b for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return q - ((a % b != 0) & (a < 0));
}

// The L interpolated values of one input step,
//   z(j) = ((L - 1 - j) x prev + (j + 1) x cur) / L, rounded towards zero,
// without a division per value: the numerator is L x prev + (j + 1) x d
// with d = cur - prev, so its floor quotient q and remainder r (0 <= r < L)
// advance by those of d, and a negative quotient with a remainder is one
// above the floor.
class Interpolation {
public:
    explicit Interpolation(std::int64_t L) : L_(L) {}
    void Start(std::int64_t prev, std::int64_t cur) {
        const std::int64_t d = cur - prev;
        dq_ = L_ == 1 ? d : FloorDiv(d, L_);
        dr_ = d - dq_ * L_;
        q_ = prev + dq_;
        r_ = dr_;
    }
    double Next() {
        const std::int64_t z = q_ + ((q_ < 0) & (r_ != 0));
        q_ += dq_;
        r_ += dr_;
        const bool carry = r_ >= L_;
        r_ -= carry ? L_ : 0;
        q_ += carry;
        return static_cast<double>(z);
    }

private:
    std::int64_t L_;
    std::int64_t q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
};

// LowPassFilter::Step with both sections held in registers.  The output of
// section 0 is only computed where a sample is kept; its state does not
// depend on it.  Every other value is computed as in Step, in the same
// order (2 x Q is exact, so it is taken once).
class Sections {
public:
    explicit Sections(const LowPassFilter& f)
        : c1_(2.0 * f.Q[1]), p1_(f.P[1]), d1_(f.D[1]), c0_(2.0 * f.Q[0]), p0_(f.P[0]), d0_(f.D[0]) {}

    // One filter step; with kKept the output of section 0 is computed too.
    template <bool kKept>
    double Step(double x) {
        const double w0 = x + c1_ * a1_ - p1_ * a2_;
        const double x0 = (w0 + 2.0 * a1_ + a2_) / d1_;
        a2_ = a1_;
        a1_ = w0;
        const double v0 = x0 + c0_ * b1_ - p0_ * b2_;
        double y = 0.0;
        if constexpr (kKept) y = (v0 + 2.0 * b1_ + b2_) / d0_;
        b2_ = b1_;
        b1_ = v0;
        return y;
    }

private:
    const double c1_, p1_, d1_, c0_, p0_, d0_;
    double a1_ = 0, a2_ = 0;  // section 1's w1, w2
    double b1_ = 0, b2_ = 0;  // section 0's w1, w2
};

std::int16_t OutputSample(double y) {
    return static_cast<std::int16_t>(std::clamp(std::trunc(y - 1.0), -32768.0, 32767.0));
}

// Input steps between two progress reports.
constexpr std::int64_t kReportSteps = 4096;

}  // namespace

void ResampleRange(std::int16_t* buffer, std::int64_t first, std::int64_t last, std::uint32_t from,
                   std::uint32_t to, bool hasFollowing, hq::ui::SharedProgress* progress) {
    if (buffer == nullptr || from == 0 || to == 0 || last < first) return;
    const std::uint32_t g = Gcd(from, to);
    const std::int64_t L = to / g;
    const std::int64_t M = from / g;
    const std::int64_t n = last - first + 1;
    const std::int64_t N = ResampledCount(n, from, to);
    if (N <= 0) return;

    LowPassFilter filter;
    filter.Design(static_cast<int>(to < from ? M : L));
    Sections sections(filter);
    Interpolation interpolation(L);

    // A longer output: the input moves to the end of the output region, so
    // the output can be written from the start without a second buffer.
    std::int16_t* out = buffer + first;
    const std::int16_t* in = out;
    if (N > n) {
        std::memmove(out + (N - n), out, static_cast<std::size_t>(n) * sizeof(std::int16_t));
        in = out + (N - n);
    }

    // Input values carry an offset of 1 that the output takes off again.
    // The upsampled index u runs from L; a sample is kept at every u that is
    // a multiple of M.  untilKept counts the filter steps up to and
    // including the next kept one.
    std::int64_t prev = static_cast<std::int64_t>(in[0]) + 1;
    std::int64_t written = 0;
    std::int64_t untilKept = (M - L % M) % M + 1;
    std::int64_t reported = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        std::int64_t cur;
        if (k < n)
            cur = static_cast<std::int64_t>(in[k]) + 1;
        else
            cur = hasFollowing ? static_cast<std::int64_t>(in[n]) + 1 : prev;
        interpolation.Start(prev, cur);
        std::int64_t left = L;  // filter steps of this input step
        while (left >= untilKept) {
            for (std::int64_t s = 1; s < untilKept; ++s) sections.Step<false>(interpolation.Next());
            out[written++] = OutputSample(sections.Step<true>(interpolation.Next()));
            if (written >= N) {
                if (progress) progress->Add(n - reported);
                return;
            }
            left -= untilKept;
            untilKept = M;
        }
        for (std::int64_t s = 0; s < left; ++s) sections.Step<false>(interpolation.Next());
        untilKept -= left;
        prev = cur;
        if (progress && k - reported >= kReportSteps) {
            progress->Add(k - reported);
            reported = k;
        }
    }
    if (progress) progress->Add(n - reported);
}

}  // namespace hq::wedt
