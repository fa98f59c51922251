/*
 * Checks how ComputeLevelBar splits a bar of a given width into green, red and grey spans from a
 * peak level. One test compares fixed peaks and widths with expected spans. The other sweeps
 * widths and peaks, some out of range, and checks only that the spans stay ordered inside the bar.
 */
#include "hq/ui/LevelBar.h"

#include <gtest/gtest.h>

namespace {

using hq::ui::LevelBarSpans;

TEST(LevelBar, SpansFollowPeakAndMark) {
    struct Case {
        int peak;
        int width;
        LevelBarSpans spans;  // greenEnd, redBegin, redEnd, greyBegin, width
    };
    // Bar 200 wide: bar width 201, mark 201 * 80 / 100 = 160.
    const Case cases[] = {
        {32767, 200, {160, 160, 200, 200, 200}},  // 32767 * 201 / 32768 = 200: no grey
        {8192, 200, {50, 50, 50, 50, 200}},       // 8192 * 201 / 32768 = 50
        {26214, 200, {160, 160, 160, 160, 200}},  // 26214 * 201 / 32768 = 160: exactly the mark
        {26378, 200, {160, 160, 161, 161, 200}},  // 161: one red column
        {0, 200, {0, 0, 0, 0, 200}},
        {-3000, 200, {0, 0, 0, 0, 200}},          // decayed below zero
        {32768, 200, {160, 160, 200, 200, 200}},  // full scale stays inside the bar
        {1000000, 200, {160, 160, 200, 200, 200}},
        {100, 200, {0, 0, 0, 0, 200}},            // 100 * 201 / 32768 = 0
        {16384, 0, {0, 0, 0, 0, 0}},
        {32767, 10, {8, 8, 10, 10, 10}},          // 32767 * 11 / 32768 = 10, mark 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "peak " << c.peak << " width " << c.width);
        EXPECT_EQ(hq::ui::ComputeLevelBar(c.peak, c.width), c.spans);
    }
}

TEST(LevelBar, SpansCoverTheBarWithoutOverlap) {
    for (int width : {1, 7, 130, 199, 200, 333}) {
        // Steps of 97 from -100 to 32868 start below zero and run past 32768, so peaks at both
        // ends of the range are covered.
        for (int peak = -100; peak <= 32868; peak += 97) {
            const LevelBarSpans s = hq::ui::ComputeLevelBar(peak, width);
            ASSERT_GE(s.greenEnd, 0);
            ASSERT_LE(s.greenEnd, s.redBegin);
            ASSERT_LE(s.redBegin, s.redEnd);
            // Red ends where grey begins, so the spans leave no gap, and a non-empty red span must
            // start exactly where green ends.
            ASSERT_EQ(s.redEnd, s.greyBegin);
            ASSERT_LE(s.greyBegin, width);
            if (s.redEnd > s.redBegin) {
                ASSERT_EQ(s.greenEnd, s.redBegin);
            }
        }
    }
}

}  // namespace
