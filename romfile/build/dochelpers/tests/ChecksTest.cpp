/*
 * Checks the silence code conversions in both directions, including ties, lengths beyond either
 * end, and codes with stray high bits. It also checks the per-method minimum sample test with its
 * exact message and stop icon, and silence recalculation with its single notice.
 */
#include <gtest/gtest.h>

#include "TestDoc.h"
#include "hq/romf/DocHelpers.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using test::Voice;

TEST(SilenceCodes, LengthToCode) {
    struct Case { double ms; std::int32_t code; };
    const Case cases[] = {
        {6.0, 0x0202},     // 2 x 2 x 1.5
        {3072.0, 0x2040},  // 64 x 32 x 1.5, the longest
        {100.0, 0x060B},   // 11 x 6 = 66 -> 99.0 ms
        {1000.0, 0x171D},  // 29 x 23 = 667 -> 1000.5 ms
        {100.5, 0x060B},   // 67 units: 66 (11 x 6) and 68 (17 x 4) equally near, 66 met first
        {7.5, 0x0202},     // 5 units: 4 and 6 equally near, 2 x 2 met first
        {0.0, 0x0202},     // below the shortest
        {-20.0, 0x0202},
        {5000.0, 0x2040},  // above the longest
        {9.0, 0x0203},     // 3 x 2
    };
    // Streaming c.ms names the failing case.
    for (const auto& c : cases) EXPECT_EQ(SilenceLengthToCode(c.ms), c.code) << c.ms;
}

TEST(SilenceCodes, CodeToLength) {
    EXPECT_DOUBLE_EQ(SilenceCodeToLength(0x0202), 6.0);
    EXPECT_DOUBLE_EQ(SilenceCodeToLength(0x2040), 3072.0);
    EXPECT_DOUBLE_EQ(SilenceCodeToLength(0x060B), 99.0);
    EXPECT_DOUBLE_EQ(SilenceCodeToLength(0x171D), 1000.5);
    EXPECT_DOUBLE_EQ(SilenceCodeToLength(0), 0.0);
    // For 0x10203, (code >> 8) & 255 is 2 and code & 255 is 3, so 2 x 3 x 1.5 = 9.0, and bit 16 is
    // dropped.
    EXPECT_DOUBLE_EQ(SilenceCodeToLength(0x10203), 9.0);  // only the low 16 bits count
}

// Each case uses a fresh document holding one voice at address 0x1A. Cases sit at the minimum and
// one below it. Methods without a minimum pass even with 0 or 1 samples.
TEST(CheckMinimumSamples, LimitsPerMethod) {
    struct Case { CodingMethod method; std::int32_t samples; bool ok; };
    const Case cases[] = {
        {CodingMethod::Adpcm2_2bit, 79, false},   {CodingMethod::Adpcm2_2bit, 80, true},
        {CodingMethod::Adpcm2_4bit, 39, false},   {CodingMethod::Adpcm2_4bit, 40, true},
        {CodingMethod::NonlinearPcm8, 19, false}, {CodingMethod::NonlinearPcm8, 20, true},
        {CodingMethod::StraightPcm8, 19, false},  {CodingMethod::StraightPcm16, 19, false},
        {CodingMethod::StraightPcm16, 20, true},  {CodingMethod::Adpcm_4bit, 1, true},
        {CodingMethod::Adpcm2_8bit, 0, true},     {CodingMethod::Melody, 0, true},
    };
    for (const auto& c : cases) {
        WorksheetDocument doc;
        doc.Lines[7] = Voice(0x1A, 3, "/v/hello.wav", c.method);
        WriteText(doc.Lines[7].name, "hello");
        doc.Lines[7].sampleCount = c.samples;
        RecordingPrompt prompt;
        EXPECT_EQ(CheckMinimumSamples(doc, prompt), c.ok) << static_cast<int>(c.method) << "/" << c.samples;
        if (c.ok) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, "<hello> is under minimum samples (in User Adrs : 1A)");
            // The failure goes through prompt.Error, which is recorded with the stop icon.
            EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Stop);
        }
    }
}

TEST(CheckMinimumSamples, FirstShortVoiceStopsAndOtherLinesAreIgnored) {
    WorksheetDocument doc;
    doc.Lines[0] = test::Silence(1);  // no samples, not a voice
    doc.Lines[1] = Voice(2, 2, "/a", CodingMethod::Adpcm2_4bit);
    doc.Lines[1].used = 0;            // blank
    doc.Lines[2] = Voice(0xFF, 3, "/b", CodingMethod::Adpcm2_2bit);
    WriteText(doc.Lines[2].name, "b");
    doc.Lines[3] = Voice(4, 4, "/c", CodingMethod::Adpcm2_2bit);
    WriteText(doc.Lines[3].name, "c");
    RecordingPrompt prompt;
    EXPECT_FALSE(CheckMinimumSamples(doc, prompt));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"<b> is under minimum samples (in User Adrs : FF)"});
}

// Traces from the table: 5 (7.5 ms) ties between 4 and 6 and takes 2 x 2 = 4. 2049 (3073.5 ms)
// clamps to 64 x 32 = 2048. 101 ties between 10 x 10 and 17 x 6 and keeps 100, the one met first.
TEST(RecalcSilenceValues, RoundsToTheNearestCodeAndReportsOnce) {
    WorksheetDocument doc;
    const std::pair<std::int32_t, std::int32_t> values[] = {
        // value (1.5 ms units) -> nearest a x b
        {67, 66}, {4, 4}, {2048, 2048}, {5, 4}, {2049, 2048}, {67, 66}, {667, 667}, {101, 100},
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        doc.Lines[i] = Voice(static_cast<std::int32_t>(i), static_cast<std::int32_t>(i), "/v");
        doc.Lines[i].attribute[1] = values[i].first;
    }
    // The silence line keeps its value of 67, since only voice lines are recalculated.
    doc.Lines[20] = test::Silence(20);
    doc.Lines[20].attribute[1] = 67;  // not a voice line
    RecordingPrompt prompt;
    EXPECT_TRUE(RecalcSilenceValues(doc, prompt));
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(doc.Lines[i].attribute[1], values[i].second) << i;
    EXPECT_EQ(doc.Lines[20].attribute[1], 67);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Re-calculated \"Silence\" Value.");
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Information);

    // After one pass every value is already expressible, so a second run changes nothing and shows
    // no message.
    RecordingPrompt again;
    EXPECT_FALSE(RecalcSilenceValues(doc, again));
    EXPECT_TRUE(again.messages.empty());
}

}  // namespace
}  // namespace hq
