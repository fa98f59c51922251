#include "hq/ui/ProgressFill.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressFill, FillsTheShareOfTheRangeReached) {
    struct Case {
        int width;
        long long value;
        long long range;
        int filled;
    };
    const Case cases[] = {
        {200, 0, 16, 0},
        {200, 8, 16, 100},
        {200, 16, 16, 200},
        {200, 20, 16, 200},   // past the end: full
        {200, -3, 16, 0},     // before the start: empty
        {200, 1, 3, 66},      // rounded down
        {200, 5, 0, 0},       // no range yet
        {0, 5, 10, 0},
        // Ranges beyond 32 bits (bytes of a large image) keep their share.
        {300, 1LL << 40, 1LL << 41, 150},
        {300, (1LL << 62) - 1, (1LL << 62) - 1, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hq::ui::ProgressFilledWidth(c.width, c.value, c.range), c.filled)
            << c.width << " " << c.value << "/" << c.range;
}

}  // namespace
