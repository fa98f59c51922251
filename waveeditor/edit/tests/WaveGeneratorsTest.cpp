// The Insert Wave generators against values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "hq/wedt/WaveGenerators.h"

namespace {

using Samples = std::vector<std::int16_t>;

TEST(WaveGenerators, SineSquareAndSawtooth) {
    Samples s(8);
    hq::wedt::GenerateSine(s.data(), 8, 1000.0, 8000, 100.0);
    EXPECT_EQ(s, (Samples{0, 23169, 32767, 23169, 0, -23169, -32767, -23169}));

    // A = trunc(50 x 327.67) = 16383; half period 4 samples.
    Samples q(12);
    hq::wedt::GenerateSquare(q.data(), 12, 1000.0, 8000, 50.0);
    EXPECT_EQ(q, (Samples{16383, 16383, 16383, 16383, -16383, -16383, -16383, -16383, 16383, 16383, 16383, 16383}));

    // P = 4, A = 32767: t x 2A / P - A = -32767, -16383.5, 0, 16383.5.
    Samples up(6), down(6);
    hq::wedt::GenerateSawtooth(up.data(), 6, 2000.0, 8000, 100.0, 0);
    hq::wedt::GenerateSawtooth(down.data(), 6, 2000.0, 8000, 100.0, 1);
    EXPECT_EQ(up, (Samples{-32767, -16383, 0, 16383, -32767, -16383}));
    EXPECT_EQ(down, (Samples{32767, 16383, 0, -16383, 32767, 16383}));
}

TEST(WaveGenerators, SquareWithAFractionalHalfPeriod) {
    // 3000 Hz at 8000 Hz: half = 1.333..., the sign flips when the counter
    // passes it and keeps the remainder.
    Samples q(6);
    hq::wedt::GenerateSquare(q.data(), 6, 3000.0, 8000, 100.0);
    // t: 1 (no flip: 1 < 1.33), 2 (flip, 0.667), 1.667 (flip, 0.333), 1.333 (flip, 0), 1, 2 (flip)
    EXPECT_EQ(q, (Samples{32767, 32767, -32767, 32767, -32767, -32767}));
}

}  // namespace
