#include "hq/ui/ColourKey.h"

#include <gtest/gtest.h>

namespace {

using hq::ui::PixelRun;

constexpr std::uint32_t K = 0xFF00FF;  // key
constexpr std::uint32_t A = 0x102030;
constexpr std::uint32_t B = 0xFFFFFF;

TEST(ColourKey, RunsOfNonKeyPixels) {
    // 5 x 3, bottom-left pixel is the key.
    const std::vector<std::uint32_t> px = {
        K, A, A, K, B,  //
        A, B, A, A, A,  //
        K, K, K, K, K,
    };
    const std::vector<PixelRun> expected = {{0, 1, 2}, {0, 4, 1}, {1, 0, 5}};
    EXPECT_EQ(hq::ui::ColourKeyRuns(px, 5, 3), expected);
}

TEST(ColourKey, GivenKeyAndEdgeCases) {
    const std::vector<std::uint32_t> px = {A, B, B, A, K, K};  // 3 x 2
    // Key B given: A, then A K K.
    EXPECT_EQ(hq::ui::ColourKeyRuns(px, 3, 2, B),
              (std::vector<PixelRun>{{0, 0, 1}, {1, 0, 3}}));
    // Key from the bottom-left pixel (A): B B in the first row, K K in the second.
    EXPECT_EQ(hq::ui::ColourKeyRuns(px, 3, 2), (std::vector<PixelRun>{{0, 1, 2}, {1, 1, 2}}));
    // The alpha byte is no part of the colour.
    const std::vector<std::uint32_t> alpha = {0xFF000000u | K, A, 0x00000000u | K};
    EXPECT_EQ(hq::ui::ColourKeyRuns(alpha, 3, 1, K), (std::vector<PixelRun>{{0, 1, 1}}));
    // All key: no runs; size mismatch or empty picture: no runs.
    EXPECT_TRUE(hq::ui::ColourKeyRuns(std::vector<std::uint32_t>(6, K), 3, 2).empty());
    EXPECT_TRUE(hq::ui::ColourKeyRuns(px, 4, 2).empty());
    EXPECT_TRUE(hq::ui::ColourKeyRuns(px, 0, 0).empty());
    EXPECT_TRUE(hq::ui::ColourKeyRuns(px, -3, -2).empty());
}

}  // namespace
