// The address moves for the silence codes of RomFamily 10 and 11, shared by
// the image builders and the information file.
#include <gtest/gtest.h>

#include "hq/romf/SilenceAdjustment.h"

namespace hq {
namespace {

// Where one line should sit after AddPhraseSilence: its romStart, romEnd, romDataEnd and
// sampleCount, checked field by field by Expect.
struct Place {
    int32_t start, end, dataEnd, samples;
};

// A used voice line of n samples at start; romEnd and romDataEnd both land on its last sample, so
// 1000 samples at 0x560 end at 0x947.
WorksheetLine Voice(int32_t phrase, int32_t start, int32_t n) {
    WorksheetLine line;
    InitLine(line);
    line.used = 1;
    line.kind = LineKind::Voice;
    line.phraseNumber = phrase;
    line.sampleCount = n;
    line.romStart = start;
    line.romEnd = line.romDataEnd = start + n - 1;
    return line;
}

// The what text labels each mismatch so a failure names the line it came from.
void Expect(const WorksheetLine& line, Place p, const char* what) {
    EXPECT_EQ(line.romStart, p.start) << what;
    EXPECT_EQ(line.romEnd, p.end) << what;
    EXPECT_EQ(line.romDataEnd, p.dataEnd) << what;
    EXPECT_EQ(line.sampleCount, p.samples) << what;
}

// Phrase 1's entry {2, 3} adds 5 samples: 1000 becomes 1005 and its end moves from 0x947 to 0x94C;
// phrase 2 shifts by the same 5, from 0x948 to 0x94D, and keeps its 500 samples.
TEST(SilenceAdjustmentTest, EachPhraseCoversItsSilenceAndMovesTheLaterOnes) {
    std::vector<PhraseSilence> table(1024);
    table[1] = {2, 3};
    WorksheetLines lines = MakeBlankLines();
    lines[0] = Voice(1, 0x560, 1000);
    lines[1] = Voice(2, 0x948, 500);
    AddPhraseSilence(lines, table);
    Expect(lines[0], {0x560, 0x94C, 0x94C, 1005}, "phrase 1");
    Expect(lines[1], {0x94D, 0xB40, 0xB40, 500}, "phrase 2");
}

// Phrase 5's {1, 1} grows only its first line, to end at 0xA75 instead of 0xA73; phrase 2 starts
// at 0xA74 + 2 and grows by 5, so phrase 7 moves by 2 + 5.
TEST(SilenceAdjustmentTest, PhraseOfSeveralLinesCountsOnce) {
    std::vector<PhraseSilence> table(1024);
    table[5] = {1, 1};
    table[2] = {2, 3};
    WorksheetLines lines = MakeBlankLines();
    lines[0] = Voice(5, 0x880, 500);
    lines[1] = Voice(5, 0x880, 500);  // the same voice under the same phrase
    lines[1].used = 1;
    lines[2].used = 1;                // a silence line is neither moved nor counted
    lines[2].kind = LineKind::Silence;
    lines[2].romStart = lines[2].romEnd = lines[2].romDataEnd = -1;
    lines[3] = Voice(2, 0xA74, 1000);
    lines[4] = Voice(7, 0xE5C, 10);
    lines[5] = Voice(9, 0xE66, 4);
    lines[5].used = 0;                // blank line: untouched
    AddPhraseSilence(lines, table);
    Expect(lines[0], {0x880, 0xA75, 0xA75, 502}, "phrase 5");
    Expect(lines[1], {0x880, 0xA73, 0xA73, 500}, "phrase 5, second line");
    Expect(lines[2], {-1, -1, -1, 0}, "silence");
    Expect(lines[3], {0xA76, 0xE62, 0xE62, 1005}, "phrase 2 moves by 2, not 4");
    Expect(lines[4], {0xE63, 0xE6C, 0xE6C, 10}, "phrase 7 moves by 7");
    Expect(lines[5], {0xE66, 0xE69, 0xE69, 4}, "blank line");
}

// An entry of {0, 0}, and phrases 4 and -1 that fall outside the four-entry table, must leave
// every line as it was.
TEST(SilenceAdjustmentTest, NoSilenceOrPhraseOutsideTheTableChangesNothing) {
    std::vector<PhraseSilence> table(4);
    table[3] = {0, 0};
    WorksheetLines lines = MakeBlankLines();
    lines[0] = Voice(3, 0x560, 100);
    lines[1] = Voice(4, 0x5C4, 100);  // beyond the table
    lines[2] = Voice(-1, 0x628, 100);
    const WorksheetLines before = lines;
    AddPhraseSilence(lines, table);
    EXPECT_EQ(lines, before);
}

}  // namespace
}  // namespace hq
