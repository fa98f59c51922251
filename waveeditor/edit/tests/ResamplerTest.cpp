// The rate converter: short cases worked out from the filter's equations,
// and the properties a user relies on (DC stays DC, a tone keeps its
// frequency, full scale never wraps round).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "hq/wedt/Resampler.h"

namespace {

using hq::wedt::Gcd;
using hq::wedt::LowPassFilter;
using hq::wedt::ResampleRange;
using hq::wedt::ResampledCount;

// Runs the converter over a whole buffer (followed by `following` when
// given) the way Change Pitch does: room is made behind the range first.
std::vector<std::int16_t> Convert(std::vector<std::int16_t> in, std::uint32_t from, std::uint32_t to,
                                  const std::vector<std::int16_t>& following = {}) {
    const auto n = static_cast<std::int64_t>(in.size());
    const std::int64_t out = ResampledCount(n, from, to);
    std::vector<std::int16_t> buffer = in;
    if (out > n) buffer.resize(static_cast<std::size_t>(out));
    buffer.insert(buffer.end(), following.begin(), following.end());
    ResampleRange(buffer.data(), 0, n - 1, from, to, !following.empty());
    // What follows the output must still be there.
    for (std::size_t i = 0; i < following.size(); ++i)
        EXPECT_EQ(buffer[static_cast<std::size_t>(std::max(out, n)) + i], following[i]);
    buffer.resize(static_cast<std::size_t>(out));
    return buffer;
}

TEST(Resampler, GcdAndCounts) {
    EXPECT_EQ(Gcd(44100, 8000), 100u);
    EXPECT_EQ(Gcd(8000, 16000), 8000u);
    EXPECT_EQ(Gcd(7, 0), 7u);
    EXPECT_EQ(Gcd(0, 5), 5u);
    EXPECT_EQ(ResampledCount(1000, 8000, 16000), 2000);
    EXPECT_EQ(ResampledCount(5, 16000, 8000), 2);
    EXPECT_EQ(ResampledCount(441000, 44100, 8000), 80000);
    // 64-bit product: 2^28 samples times 48000 does not wrap.
    EXPECT_EQ(ResampledCount(std::int64_t{1} << 28, 48000, 48000), std::int64_t{1} << 28);
}

TEST(Resampler, FilterDesignHasUnityGainAtZeroFrequency) {
    for (int factor : {1, 2, 80, 441}) {
        LowPassFilter f;
        f.Design(factor);
        double y = 0.0;
        for (int i = 0; i < 200000; ++i) y = f.Step(1000.0);
        EXPECT_NEAR(y, 1000.0, 1e-6) << factor;
    }
    // Factor 1: c = 1 / tan(0.4 pi), section 0 with theta = pi / 8.
    LowPassFilter f;
    f.Design(1);
    const double c = 1.0 / std::tan(1.2566370614359201);
    const double beta = -2.0 * c * std::cos(0.392699081698725);
    EXPECT_DOUBLE_EQ(f.D[0], c * c - beta + 1.0);
    EXPECT_DOUBLE_EQ(f.P[0], (c * c + beta + 1.0) / f.D[0]);
    EXPECT_DOUBLE_EQ(f.Q[0], (c * c - 1.0) / f.D[0]);
}

// Expected values worked through the interpolation, the two sections and
// the decimation step by step (outside this code).
TEST(Resampler, ShortCasesWorkedByHand) {
    struct Case {
        std::vector<std::int16_t> in;
        std::uint32_t from, to;
        std::vector<std::int16_t> following;
        std::vector<std::int16_t> out;
    } cases[] = {
        {{0, 1000, 2000, 1000, 0, -1000}, 8000, 16000, {-2000},
         {22, 157, 503, 1036, 1567, 1819, 1602, 1016, 363, -169, -614, -1075}},
        {{0, 1000, 2000, 1000, 0, -1000, -2000, -1000}, 16000, 8000, {0}, {315, 1440, 127, -1733}},
        // Same rate: only filtered, and shifted by one sample.
        {{100, 200, 300, 400, 500}, 8000, 8000, {600}, {86, 271, 369, 440, 569}},
        {{1000, 1000, 1000, 1000, 1000, 1000}, 8000, 12000, {1000},
         {85, 571, 1067, 1097, 975, 971, 1008, 1008, 997}},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(c.in, c.from, c.to, c.following), c.out) << c.from << "->" << c.to;
}

TEST(Resampler, WithoutAFollowingSampleTheLastSampleStandsIn) {
    // A range at the end of the data: x(n) is the last sample, as if the
    // voice went on at its final value.
    const std::vector<std::int16_t> in = {0, 1000, 2000, 1000, 0, -1000};
    EXPECT_EQ(Convert(in, 8000, 16000), Convert(in, 8000, 16000, {-1000}));
    EXPECT_EQ(Convert(in, 16000, 8000), Convert(in, 16000, 8000, {-1000}));
}

TEST(Resampler, ConstantInputStaysConstant) {
    for (auto [from, to] : {std::pair{8000u, 16000u}, {16000u, 8000u}, {44100u, 8000u}, {8000u, 44100u}, {200u, 100u}}) {
        const std::vector<std::int16_t> out = Convert(std::vector<std::int16_t>(4000, -1234), from, to);
        ASSERT_FALSE(out.empty());
        for (std::size_t i = out.size() / 2; i < out.size(); ++i) {
            ASSERT_NEAR(out[i], -1234, 1) << from << "->" << to << " at " << i;
        }
    }
}

TEST(Resampler, ToneBelowTheNewNyquistKeepsItsFrequency) {
    // One second of 1 kHz at 44.1 kHz, converted to 8 kHz: 1000 cycles.
    std::vector<std::int16_t> in(44100);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 44100.0)));
    const std::vector<std::int16_t> out = Convert(in, 44100, 8000);
    ASSERT_EQ(out.size(), 8000u);
    int rising = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i - 1] < 0 && out[i] >= 0) ++rising;
    EXPECT_NEAR(rising, 1000, 1);
    // The level passes (well inside the pass band).
    int peak = 0;
    for (std::size_t i = 4000; i < out.size(); ++i) peak = std::max(peak, std::abs(int(out[i])));
    EXPECT_NEAR(peak, 16000, 800);
}

TEST(Resampler, FullScaleOvershootIsClampedNotWrapped) {
    // A full-scale square wave makes the filter overshoot; the peaks must
    // stay at the rails instead of turning over to the other sign.
    std::vector<std::int16_t> in(800);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = (i / 40) % 2 ? -32768 : 32767;
    const std::vector<std::int16_t> out = Convert(in, 8000, 16000);
    bool hitTop = false, hitBottom = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        hitTop |= out[i] == 32767;
        hitBottom |= out[i] == -32768;
        // Inside each flat half, well away from the edges, the sign holds.
        const std::size_t inPos = i / 2;
        const std::size_t phase = inPos % 40;
        if (phase > 10 && phase < 35) {
            ASSERT_EQ(out[i] > 0, (inPos / 40) % 2 == 0) << i;
        }
    }
    EXPECT_TRUE(hitTop);
    EXPECT_TRUE(hitBottom);
}

TEST(Resampler, InPlaceInsideALongerBuffer) {
    // A range in the middle: the samples before it are untouched and what
    // follows is where the caller moved it.
    std::vector<std::int16_t> buffer = {7, 7, 0, 1000, 2000, 1000, 0, -1000, 0, 0, 0, 0, 0, 0, -2000, 9};
    ResampleRange(buffer.data(), 2, 7, 8000, 16000, true);
    const std::vector<std::int16_t> expected = {7, 7, 22, 157, 503, 1036, 1567, 1819, 1602, 1016, 363, -169, -614, -1075, -2000, 9};
    EXPECT_EQ(buffer, expected);
}

}  // namespace
