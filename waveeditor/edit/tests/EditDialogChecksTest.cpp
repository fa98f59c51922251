// The edit dialogs' start values and OK checks as tables.
#include <gtest/gtest.h>

#include <vector>

#include "hq/wedt/EditDialogChecks.h"

namespace {

using namespace hq::wedt;

// Expected limits follow 32768 / peak × 100: l's first four samples peak at 16384, giving 200; a
// peak of 5 gives 655360; silence gives 3276800, the value of a peak of 1; no buffer gives 0.
TEST(EditDialogChecks, AmplitudeLimitFromThePeak) {
    const std::vector<std::int16_t> l = {0, 100, -16384, 5};
    const std::vector<std::int16_t> r = {0, -32767, 0, 0};
    const std::vector<std::int16_t> full = {-32768};
    const std::vector<std::int16_t> silent = {0, 0};
    EXPECT_EQ(AmplitudeLimit(l.data(), nullptr, 0, 3), 200);
    EXPECT_EQ(AmplitudeLimit(l.data(), r.data(), 0, 3), 100);  // 32768 / 32767 x 100 = 100.003
    EXPECT_EQ(AmplitudeLimit(l.data(), nullptr, 3, 3), 655360);
    EXPECT_EQ(AmplitudeLimit(full.data(), nullptr, 0, 0), 100);
    EXPECT_EQ(AmplitudeLimit(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(AmplitudeLimit(silent.data(), nullptr, 0, 1), 3276800);
    EXPECT_EQ(AmplitudeLimitText(250, true), "(Amplification Limit is ... 250[%])");
    EXPECT_EQ(AmplitudeLimitText(0, false), "(Amplification Limit is ... Unknown)");
    EXPECT_EQ(AmplitudeRatioLabel(false), "Ratio :");
    EXPECT_EQ(AmplitudeRatioLabel(true), "Ratio at Start :");
}

// The limit passed in (300) comes back unchanged; the end ratio is only read, and must be
// non-negative and non-empty, when independent, otherwise it copies the start ratio.
TEST(EditDialogChecks, AmplitudeOk) {
    struct Case {
        const char* start;
        const char* end;
        bool independent;
        bool accepted;
        double rs, re;
    } cases[] = {
        {"150", "", false, true, 150, 150},
        {"0", "", false, true, 0, 0},
        {"", "", false, false, 0, 0},
        {"-1", "", false, false, 0, 0},
        {"80", "-5", false, true, 80, 80},  // the end text counts only when independent
        {"80", "-5", true, false, 0, 0},
        {"80", "", true, false, 0, 0},
        {"80", "120.5", true, true, 80, 120.5},
        {"abc", "", false, true, 0, 0},  // read as a number: 0
    };
    // ASSERT stops the test at the first case whose acceptance differs, before its ratios are
    // read.
    for (const Case& c : cases) {
        auto p = CheckAmplitude(c.start, c.end, c.independent, 300);
        ASSERT_EQ(p.has_value(), c.accepted) << c.start << " / " << c.end;
        if (!p) continue;
        EXPECT_DOUBLE_EQ(p->startRatio, c.rs);
        EXPECT_DOUBLE_EQ(p->endRatio, c.re);
        EXPECT_EQ(p->independent, c.independent ? 1 : 0);
        EXPECT_EQ(p->limit, 300);
    }
}

// Each row is the current rate, the rate whose button is disabled, and the one checked first; 4000
// is checked unless it is current, and a rate without a button (9000) disables nothing (0).
TEST(EditDialogChecks, SamplingFsStart) {
    struct Case {
        int current, disabled, checked;
    } cases[] = {
        {44100, 44100, 4000}, {4000, 4000, 5300}, {21200, 21300, 4000},
        {21300, 21300, 4000}, {9000, 0, 4000},    {48000, 48000, 4000},
    };
    for (const Case& c : cases) {
        SamplingFsStart s = SamplingFsStartFor(c.current);
        EXPECT_EQ(s.disabledRate, c.disabled) << c.current;
        EXPECT_EQ(s.checkedRate, c.checked) << c.current;
    }
    const auto& buttons = SamplingFsButtons();
    // The table has 17 buttons; entries 14 and 16 pin a label, an id and a rate.
    EXPECT_EQ(buttons.size(), 17u);
    EXPECT_STREQ(buttons[14].label, "11.025kHz");
    EXPECT_EQ(buttons[14].id, 1057);
    EXPECT_EQ(buttons[16].rate, 44100);
}

// Unit 0 is seconds times the rate (0.5 × 8000 = 4000, 0.00001 × 8000 = 0.08 gives 0), unit 1 is
// samples as typed; negatives pass through and empty text gives 0.
TEST(EditDialogChecks, InsertSilenceCount) {
    EXPECT_EQ(SilenceSampleCount("0.5", 0, 8000), 4000);
    EXPECT_EQ(SilenceSampleCount("0.00001", 0, 8000), 0);
    EXPECT_EQ(SilenceSampleCount("1234", 1, 8000), 1234);
    EXPECT_EQ(SilenceSampleCount("-3", 1, 8000), -3);
    EXPECT_EQ(SilenceSampleCount("-0.5", 0, 8000), -4000);
    EXPECT_EQ(SilenceSampleCount("", 1, 8000), 0);
    EXPECT_GT(SilenceSampleCount("1e300", 0, 8000), 0);  // absurd but not wrapped round
    EXPECT_STREQ(SilenceUnitLabel(0), "[sec]");
    EXPECT_STREQ(SilenceUnitLabel(1), "[samples]");
}

// The count is time times 8000 (0.001 gives 8, 0.0005 gives 4); level must be above 0 and no more
// than 100, frequency above 0, time above 0; an empty message means params are set.
TEST(EditDialogChecks, WaveProperties) {
    struct Case {
        int type;
        const char *f, *level, *time;
        bool plus;
        const char* message;
        int polarity;
        std::int64_t count;
    } cases[] = {
        {0, "1000", "100", "0.001", true, "", 0, 8},
        {0, "1000", "100.5", "1", true, kInvalidLevelText, 0, 0},
        {0, "1000", "0", "1", true, kInvalidLevelText, 0, 0},
        {0, "0", "50", "1", true, kInvalidFrequencyText, 0, 0},
        {0, "-10", "50", "1", true, kInvalidFrequencyText, 0, 0},
        {1, "100", "50", "0", true, kInvalidTimeText, 0, 0},
        {1, "100", "50", "0.0005", true, "", 0, 4},
        {2, "100", "50", "0.5", false, "", 1, 4000},
        {2, "100", "50", "0.5", true, "", 0, 4000},
        {1, "100", "50", "0.5", false, "", 0, 4000},  // polarity only for the saw-tooth
    };
    for (const Case& c : cases) {
        WaveCheck check = CheckWaveProperties(c.type, c.f, c.level, c.time, c.plus, 8000);
        EXPECT_EQ(check.message, c.message) << c.f << " " << c.level << " " << c.time;
        // Rejected rows have no params, so only the message is compared.
        if (!check.params) continue;
        EXPECT_EQ(check.params->type, c.type);
        EXPECT_EQ(check.params->polarity, c.polarity);
        EXPECT_EQ(check.params->count, c.count);
    }
}

TEST(EditDialogChecks, Pitch) {
    // Ratios 1 to 800 pass; leading digits are read, so "150abc" gives 150.
    EXPECT_EQ(CheckPitch("100"), 100);
    EXPECT_EQ(CheckPitch("800"), 800);
    EXPECT_EQ(CheckPitch("1"), 1);
    EXPECT_EQ(CheckPitch("801"), std::nullopt);
    EXPECT_EQ(CheckPitch("0"), std::nullopt);
    EXPECT_EQ(CheckPitch("-50"), std::nullopt);
    EXPECT_EQ(CheckPitch("x"), std::nullopt);
    EXPECT_EQ(CheckPitch("150abc"), 150);
}

}  // namespace
