/*
 * Tests NextFreeUserAddress and NextFreePhrase against a table of small worksheets. The cases
 * expect one past the highest held value, two past it when that line is stereo, and never a result
 * below FirstNumber.
 */
#include <gtest/gtest.h>

#include "TestDoc.h"
#include "hq/romf/DocHelpers.h"

namespace hq {
namespace {

using test::Voice;

TEST(Numbering, NextFreeUserAddressAndPhrase) {
    struct Case {
        const char* what;
        std::int32_t firstNumber;
        std::vector<WorksheetLine> lines;  // placed from line 5 on, with a gap
        std::int32_t wantAddress;
        std::int32_t wantPhrase;
    };
    WorksheetLine stereo10 = Voice(0x10, 0x20);
    stereo10.stereo = 1;
    WorksheetLine stereoSame = Voice(0x10, 0x08);
    stereoSame.stereo = 1;
    WorksheetLine blankHigh = Voice(0x50, 0x50);
    blankHigh.used = 0;
    // In the two "first of two holders" cases, both lines hold address 0x10, and the expected
    // address follows whichever holder comes first. The phrase is 10 either way: it comes from the
    // stereo line's phrase 8.
    const Case cases[] = {
        {"stereo line at the highest address", 0, {Voice(3, 4), stereo10, Voice(7, 9)}, 0x12, 0x22},
        {"empty worksheet, FirstNumber 1", 1, {}, 1, 1},
        {"empty worksheet, FirstNumber 0", 0, {}, 0, 0},
        {"first of two holders decides: mono first", 0, {Voice(0x10, 1), stereoSame}, 0x11, 10},
        {"first of two holders decides: stereo first", 0, {stereoSame, Voice(0x10, 1)}, 0x12, 10},
        {"blank lines do not count", 0, {Voice(2, 2), blankHigh}, 3, 3},
        {"never below FirstNumber", 1, {Voice(-5, -5)}, 1, 1},
    };
    for (const auto& c : cases) {
        WorksheetDocument doc;
        doc.Device.FirstNumber = c.firstNumber;
        // Lines land at 5, 7, 9 with blank lines between, so both functions must skip blank lines.
        for (std::size_t i = 0; i < c.lines.size(); ++i) doc.Lines[5 + 2 * i] = c.lines[i];
        EXPECT_EQ(NextFreeUserAddress(doc), c.wantAddress) << c.what;
        EXPECT_EQ(NextFreePhrase(doc), c.wantPhrase) << c.what;
    }
}

}  // namespace
}  // namespace hq
