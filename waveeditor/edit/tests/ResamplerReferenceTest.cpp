// The rate converter against a plain reference written from its
// definition: interpolate every input step to L values, filter each one
// through the two second-order sections, keep the value at every M-th
// upsampled index.  The reference has its own filter and no in-place
// tricks; the converter must give the same samples bit for bit, for rate
// pairs of Change Fs and Change Pitch, with and without a following sample,
// near full scale, and for both channels of a stereo Change Fs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "EditFixture.h"
#include "hq/wedt/Resampler.h"

namespace hq::wedt::test {
namespace {

struct Section {
    double D, P, Q, w1 = 0, w2 = 0;
    double Step(double x) {
        const double w0 = x + 2.0 * Q * w1 - P * w2;
        const double y = (w0 + 2.0 * w1 + w2) / D;
        w2 = w1;
        w1 = w0;
        return y;
    }
};

// `in` is the range; `following` the sample after it, or none (the last
// sample stands in).
Samples Reference(const Samples& in, std::uint32_t from, std::uint32_t to, const std::int16_t* following) {
    std::uint32_t a = from, b = to;
    while (b != 0) a = std::exchange(b, a % b);
    const std::int64_t L = to / a, M = from / a;
    const auto n = static_cast<std::int64_t>(in.size());
    const std::int64_t N = n * to / from;
    const int factor = static_cast<int>(to < from ? M : L);
    const double c = 1.0 / std::tan(1.2566370614359201 / factor);
    Section s[2];
    for (int k = 0; k < 2; ++k) {
        const double beta = -2.0 * c * std::cos((2 * k + 1) * 0.392699081698725);
        s[k].D = c * c - beta + 1.0;
        s[k].P = (c * c + beta + 1.0) / s[k].D;
        s[k].Q = (c * c - 1.0) / s[k].D;
    }
    auto x = [&](std::int64_t k) -> std::int64_t {
        if (k < n) return in[static_cast<std::size_t>(k)] + 1;
        return (following ? *following : in.back()) + 1;
    };
    Samples out;
    for (std::int64_t k = 1; k <= n; ++k) {
        for (std::int64_t j = 0; j < L; ++j) {
            const std::int64_t z = ((L - 1 - j) * x(k - 1) + (j + 1) * x(k)) / L;
            const double y = s[0].Step(s[1].Step(static_cast<double>(z)));
            if ((k * L + j) % M == 0 && static_cast<std::int64_t>(out.size()) < N)
                out.push_back(static_cast<std::int16_t>(std::clamp(std::trunc(y - 1.0), -32768.0, 32767.0)));
        }
    }
    return out;
}

// Speech-like samples with a few full-scale stretches that make the filter
// overshoot.
Samples Signal(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 1500.0);
    Samples v(n);
    for (std::size_t i = 0; i < n; ++i) {
        double s = 9000.0 * std::sin(0.07 * double(i)) + 4000.0 * std::sin(0.31 * double(i)) + noise(rng);
        if ((i / 300) % 7 == 3) s = (i / 20) % 2 ? 32767.0 : -32768.0;
        v[i] = static_cast<std::int16_t>(std::clamp(s, -32768.0, 32767.0));
    }
    return v;
}

struct RateCase {
    std::uint32_t from, to;
};
// Change Fs pairs, and Change Pitch (from = ratio, to = 100).
constexpr RateCase kRates[] = {{8000, 44100}, {44100, 8000}, {8000, 16000}, {16000, 8000}, {11025, 8000},
                               {48000, 44100}, {8000, 8000},  {200, 100},    {50, 100},     {137, 100},
                               {100, 800},     {8000, 12000}};

TEST(ResamplerReference, EqualsTheDefinitionBitForBit) {
    unsigned seed = 1;
    for (const RateCase& r : kRates) {
        for (const bool withFollowing : {false, true}) {
            SCOPED_TRACE(testing::Message() << r.from << "->" << r.to << (withFollowing ? " followed" : ""));
            const Samples in = Signal(r.from > 20000 ? 9000 : 2500, seed++);
            const std::int16_t next = -20000;
            const Samples expected = Reference(in, r.from, r.to, withFollowing ? &next : nullptr);

            // In place in the middle of a buffer, laid out as Change Pitch
            // does it: room behind the range, the following sample after it.
            const std::int64_t n = static_cast<std::int64_t>(in.size());
            const std::int64_t out = ResampledCount(n, r.from, r.to);
            ASSERT_EQ(out, static_cast<std::int64_t>(expected.size()));
            const std::int64_t first = 3;
            Samples buffer(static_cast<std::size_t>(first + std::max(n, out) + 1), 77);
            std::copy(in.begin(), in.end(), buffer.begin() + first);
            buffer.back() = next;
            ResampleRange(buffer.data(), first, first + n - 1, r.from, r.to, withFollowing);
            const Samples got(buffer.begin() + first, buffer.begin() + first + out);
            ASSERT_EQ(got, expected);
            EXPECT_EQ(buffer[0], 77);
            EXPECT_EQ(buffer.back(), next);
        }
    }
}

TEST_F(EditTest, StereoChangeFsGivesEachChannelTheDefinitionsSamples) {
    for (const RateCase& r : {RateCase{8000, 44100}, RateCase{44100, 8000}}) {
        SCOPED_TRACE(testing::Message() << r.from << "->" << r.to);
        store_.WriteString("Setup", "UserMemory", "64");
        doc_ = std::make_unique<CHq7WedtDoc>(store_, prompt_);
        doc_->OnNewDocument();
        edits_ = std::make_unique<CWaveEdits>(*doc_, clip_, dialogs_);
        const Samples left = Signal(9000, 11), right = Signal(9000, 12);
        Load(left, right, 1, static_cast<int>(r.from));
        dialogs_.rate = static_cast<int>(r.to);
        ASSERT_TRUE(edits_->DoChangeFs().changed);
        EXPECT_EQ(doc_->fs, static_cast<int>(r.to));
        EXPECT_EQ(L(), Reference(left, r.from, r.to, nullptr));
        EXPECT_EQ(R(), Reference(right, r.from, r.to, nullptr));
    }
}

}  // namespace
}  // namespace hq::wedt::test
