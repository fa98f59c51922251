/*
 * Tests the mapping from sampling rate to chip rate code for both tables. It also covers reading
 * the device's zero-ended rate list and ranking the three most-used voice rates, including
 * defaults and tie order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "TestDoc.h"
#include "hq/romf/DocHelpers.h"

namespace hq {
namespace {

using test::Voice;

// Rates off the table, such as 44100 and 5333, are expected to give 0, the same code as 4000.
// Rates close to a table entry, such as 11025, are expected to share that entry's code.
TEST(RateCodes, RateCode12) {
    const std::pair<int, int> cases[] = {
        {10600, 10}, {11025, 10}, {22050, 11}, {21200, 11}, {44100, 0}, {4000, 0},  {8000, 1},
        {32000, 3},  {6400, 5},   {25600, 7},  {5300, 9},   {10700, 10}, {21300, 11}, {5333, 0},
    };
    for (auto [fs, code] : cases) EXPECT_EQ(RateCode12(fs), code) << fs;
}

// Each rate is expected to map to the nearest table rate, and a tie takes the lower code.
TEST(RateCodes, NearestRateCode16) {
    const std::pair<int, int> cases[] = {
        {11025, 5},   // 10700
        {7000, 8},    // 6400 (600 away; 6000 and 8000 are 1000 away)
        {4650, 0},    // 4000 and 5300 both 650 away: lower code
        {5650, 4},    // 5300 (code 4) and 6000 (code 12) both 350 away
        {48000, 15},
        {96000, 11},  // 51200 is the largest
        {0, 0},
        {22050, 6},   // 21300
    };
    for (auto [fs, code] : cases) EXPECT_EQ(NearestRateCode16(fs), code) << fs;
}

TEST(RateCodes, IsRateAvailableReadsTheRateListUpToItsEnd) {
    WorksheetDocument doc;
    // Zeroing the list first means it ends at the 0 in the copied values, so the 16000 behind that
    // 0 is never read.
    std::fill(std::begin(doc.Device.Rate), std::end(doc.Device.Rate), 0);
    const std::int32_t rates[] = {5333, 10667, 8000, 0, 16000};
    std::copy(std::begin(rates), std::end(rates), doc.Device.Rate);
    EXPECT_TRUE(IsRateAvailable(doc, 5300));
    EXPECT_TRUE(IsRateAvailable(doc, 10600));
    EXPECT_TRUE(IsRateAvailable(doc, 8000));
    // Per these checks, list entries 5333, 10667 and 10666 stand for 5300 and 10600, not for their
    // own values.
    EXPECT_FALSE(IsRateAvailable(doc, 5333));   // the list's 5333 stands for 5300
    EXPECT_FALSE(IsRateAvailable(doc, 16000));  // behind the end of the list
    EXPECT_FALSE(IsRateAvailable(doc, 0));

    doc.Device.Rate[0] = 10666;
    EXPECT_TRUE(IsRateAvailable(doc, 10600));
}

TEST(RateCodes, TopSamplingRates) {
    struct Case {
        const char* what;
        std::vector<WorksheetLine> lines;
        std::array<std::int32_t, 3> want;
    };
    WorksheetLine unused = Voice(0, 0, "/v/u.wav", CodingMethod::Adpcm2_4bit, 16000);
    unused.used = 0;
    WorksheetLine usedTwo = Voice(0, 0, "/v/u.wav", CodingMethod::Adpcm2_4bit, 16000);
    usedTwo.used = 2;
    WorksheetLine silence = test::Silence(0);
    silence.samplingRate = 16000;
    // With no counted rate, the result is the default 5300, 6400, 8000. Once any rate counts,
    // unfilled places are 0. Only used (1) voice lines with a path and a standard rate are
    // counted.
    const Case cases[] = {
        {"counts in order of use",
         {Voice(0, 0, "/a", {}, 8000), Voice(1, 1, "/b", {}, 22050), Voice(2, 2, "/c", {}, 8000),
          Voice(3, 3, "/d", {}, 8000)},
         {8000, 22050, 0}},
        {"no voice lines", {}, {5300, 6400, 8000}},
        {"only non-standard rates", {Voice(0, 0, "/a", {}, 44100)}, {5300, 6400, 8000}},
        {"44100 not counted", {Voice(0, 0, "/a", {}, 44100), Voice(1, 1, "/b", {}, 16000)}, {16000, 0, 0}},
        {"empty path, unused, used 2 and silence not counted",
         {Voice(0, 0, "", {}, 16000), unused, usedTwo, silence, Voice(1, 1, "/b", {}, 4000)},
         {4000, 0, 0}},
        // 4000 x1, 5300 x1, 6000 x2: 6000 is exchanged with 4000 (place 0 and
        // place 2), so 5300 stays ahead of 4000, unlike a stable sort.
        {"equal counts follow the exchanges",
         {Voice(0, 0, "/a", {}, 4000), Voice(1, 1, "/b", {}, 5300), Voice(2, 2, "/c", {}, 6000),
          Voice(3, 3, "/d", {}, 6000)},
         {6000, 5300, 4000}},
    };
    for (const auto& c : cases) {
        WorksheetDocument doc;
        for (std::size_t i = 0; i < c.lines.size(); ++i) doc.Lines[i] = c.lines[i];
        EXPECT_EQ(GetTopSamplingRates(doc), c.want) << c.what;
    }
}

}  // namespace
}  // namespace hq
