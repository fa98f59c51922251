// The Setup dialogs' start values and OK values as tables.
#include <gtest/gtest.h>

#include "hq/wedt/WaveSetupChecks.h"

namespace {

using namespace hq::wedt;

// 17 rates. A rate not in the list, such as 9000, takes the index of 8000, and both 10 and -1 fall
// back to monitor index 9.
TEST(WaveSetupChecks, RateListAndSelection) {
    ASSERT_EQ(SetupRates().size(), 17u);
    EXPECT_STREQ(SetupRates()[SetupRateIndex(11025)].label, "11.025");
    EXPECT_EQ(SetupRates()[SetupRateIndex(48000)].rate, 48000);
    EXPECT_EQ(SetupRateIndex(9000), SetupRateIndex(8000));  // not in the list: "8.0"
    EXPECT_EQ(SetupMonitorIndex(3), 3);
    EXPECT_EQ(SetupMonitorIndex(10), 9);
    EXPECT_EQ(SetupMonitorIndex(-1), 9);
}

// Zero, text, empty, negative and overflowing input all give 1024; "1" is kept as 1. A size of 0
// formats as empty text.
TEST(WaveSetupChecks, MemorySize) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"8192", 8192}, {"0", 1024}, {"abc", 1024}, {"", 1024}, {"-5", 1024}, {"1", 1}, {"99999999999", 1024}};
    for (const Case& c : cases) EXPECT_EQ(SetupMemoryFromText(c.text), c.value) << c.text;
    EXPECT_EQ(SetupMemoryText(8192), "8192");
    EXPECT_EQ(SetupMemoryText(0), "");
}

// -40 with Mic and 20 with Line are both replaced by 0, while -52 with Line and 36 with Mic are
// kept. The Line range tops out at 10 and the Mic range bottoms out at -26.
TEST(WaveSetupChecks, InputGainFollowsTheSource) {
    EXPECT_EQ(SetupInputGain(-40, 1), 0);  // "Mic" with -40
    EXPECT_EQ(SetupInputGain(20, 0), 0);   // "Line" with 20
    EXPECT_EQ(SetupInputGain(-52, 0), -52);
    EXPECT_EQ(SetupInputGain(36, 1), 36);
    EXPECT_EQ(InputGainTop(0), 10);
    EXPECT_EQ(InputGainBottom(1), -26);
}

}  // namespace
