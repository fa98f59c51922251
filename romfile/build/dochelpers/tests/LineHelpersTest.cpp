/*
 * Tests the line helpers on worksheets built with the TestDoc builders: voice syncing by path and
 * method, the ADPCM1 method check, chain completion per chip family, sorting by user address, and
 * the Shift JIS byte tests. Each test also reruns or compares the worksheet to show that lines
 * which should not change stay untouched.
 */
#include <gtest/gtest.h>

#include "TestDoc.h"
#include "hq/romf/DocHelpers.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using test::Voice;

// Takes the line by value and returns a copy placed in the ROM block start..end, with its data
// ending at end.
WorksheetLine Placed(WorksheetLine l, std::int32_t start, std::int32_t end) {
    l.romStart = start;
    l.romEnd = end;
    l.romDataEnd = end;
    return l;
}

TEST(SyncIdenticalVoices, LaterCopiesTakeTheFirstVoicesPhraseAndBlock) {
    WorksheetDocument doc;
    doc.Lines[0] = Placed(Voice(1, 1, "/v/a.wav"), 0x100, 0x1FF);
    doc.Lines[1] = Placed(Voice(2, 2, "/v/a.wav", CodingMethod::Adpcm_4bit), 0x200, 0x2FF);  // other method
    doc.Lines[2] = Placed(Voice(3, 3, "/v/A.wav"), 0x300, 0x3FF);                           // other case
    doc.Lines[3] = test::Silence(4);
    WriteText(doc.Lines[3].path, "/v/a.wav");  // not a voice line
    doc.Lines[4] = Placed(Voice(5, 5, "/v/a.wav"), 0x400, 0x4FF);
    doc.Lines[4].romDataEnd = 0x4FE;
    doc.Lines[6] = Placed(Voice(7, 7, "/v/a.wav", CodingMethod::Adpcm_4bit), 0x600, 0x6FF);
    WorksheetLine blank = Voice(9, 9, "/v/a.wav");
    blank.used = 0;
    doc.Lines[8] = blank;

    ASSERT_TRUE(SyncIdenticalVoices(doc));

    struct Want { std::size_t line; std::int32_t phrase, start, end, dataEnd; };
    // The silence line and the blank line keep the -1 ROM fields the builders leave, since only
    // used voice lines are synced.
    const Want wants[] = {
        {0, 1, 0x100, 0x1FF, 0x1FF},
        {1, 2, 0x200, 0x2FF, 0x2FF},
        {2, 3, 0x300, 0x3FF, 0x3FF},
        {3, 0, -1, -1, -1},
        {4, 1, 0x100, 0x1FF, 0x1FF},
        {6, 2, 0x200, 0x2FF, 0x2FF},
        {8, 9, -1, -1, -1},
    };
    for (const auto& w : wants) {
        const auto& l = doc.Lines[w.line];
        EXPECT_EQ(l.phraseNumber, w.phrase) << w.line;
        EXPECT_EQ(l.romStart, w.start) << w.line;
        EXPECT_EQ(l.romEnd, w.end) << w.line;
        EXPECT_EQ(l.romDataEnd, w.dataEnd) << w.line;
        // Each line was built with address index + 1, and syncing never copies userAddress.
        EXPECT_EQ(l.userAddress, static_cast<std::int32_t>(w.line) + 1) << "address is not shared";
    }
    EXPECT_FALSE(SyncIdenticalVoices(doc)) << "a second run changes nothing";
}

// A used value of 2 does not count; only exactly 1 does. A Beep line does not count even with an
// ADPCM1 method.
TEST(UsesAdpcm1Method, OnlyUsedVoiceLinesWithTheFourOrThreeBitMethod) {
    WorksheetDocument doc;
    doc.Lines[0] = Voice(0, 0, "/a", CodingMethod::Adpcm2_4bit);
    EXPECT_FALSE(UsesAdpcm1Method(doc));
    doc.Lines[1] = Voice(1, 1, "/b", CodingMethod::Adpcm_3bit);
    EXPECT_TRUE(UsesAdpcm1Method(doc));
    doc.Lines[1].used = 2;
    EXPECT_FALSE(UsesAdpcm1Method(doc));
    doc.Lines[1].used = 1;
    doc.Lines[1].kind = LineKind::Beep;
    EXPECT_FALSE(UsesAdpcm1Method(doc));
    doc.Lines[2] = Voice(2, 2, "/c", CodingMethod::Adpcm_4bit);
    EXPECT_TRUE(UsesAdpcm1Method(doc));
}

TEST(CompleteSequences, UnchainedLinesBecomeSinglesWhereTheChipHasSequences) {
    struct Case {
        const char* what;
        std::int32_t editRomKind;
        std::int32_t family;
        bool someChained;
        bool wantChange;
    };
    const Case cases[] = {
        {"family 8 with a sequence", 1, 8, true, true},
        {"family 8 without sequences", 1, 8, false, false},
        {"family 14 always", 4, 14, false, true},
        {"family 10 with a sequence", 2, 10, true, true},
        {"family 17 never", 5, 17, true, false},
        {"family 18 never", 6, 18, true, false},
        {"family 20 never", 7, 20, true, false},
        {"no edit ROM", 0, 14, true, false},
    };
    for (const auto& c : cases) {
        WorksheetDocument doc;
        doc.Device.EditRomKind = c.editRomKind;
        doc.Device.RomFamily = c.family;
        doc.Lines[0] = Voice(1, 1, "/a");
        doc.Lines[1] = Voice(2, 2, "/b");
        if (c.someChained) {
            doc.Lines[1].chained = 1;
            doc.Lines[1].position = ChainPosition::Single;
        }
        doc.Lines[3].position = ChainPosition::None;  // a blank line stays as it is
        const WorksheetLines before = doc.Lines;

        EXPECT_EQ(CompleteSequences(doc), c.wantChange) << c.what;
        if (!c.wantChange) {
            // When no change is expected, the whole worksheet must compare equal to the copy taken
            // before.
            EXPECT_EQ(doc.Lines, before) << c.what;
            continue;
        }
        for (std::size_t i : {0u, 1u}) {
            EXPECT_EQ(doc.Lines[i].chained, 1u) << c.what;
            EXPECT_EQ(doc.Lines[i].position, ChainPosition::Single) << c.what;
        }
        EXPECT_EQ(doc.Lines[3], before[3]) << c.what;
        // All used lines are now chained, so a rerun reports no change.
        EXPECT_FALSE(CompleteSequences(doc)) << c.what << ": second run";
    }
}

TEST(SortByUserAddress, GroupsByAddressKeepsOrderAndLosesNoLine) {
    WorksheetDocument doc;
    doc.Device.MaxPhrase = 0x80;
    auto tagged = [](std::int32_t address, std::int32_t tag) { return Voice(address, tag, "/v"); };
    doc.Lines[0] = tagged(5, 100);
    doc.Lines[2] = tagged(0x90, 101);  // beyond MaxPhrase: another chip's worksheet
    doc.Lines[3] = tagged(2, 102);
    doc.Lines[4] = tagged(5, 103);
    doc.Lines[6] = test::Silence(2);
    doc.Lines[6].phraseNumber = 104;
    doc.Lines[7] = tagged(-1, 105);
    doc.Lines[8] = tagged(0, 106);
    doc.Lines[9] = tagged(0x80, 107);
    doc.Lines[10] = tagged(3, 108);
    doc.Lines[10].used = 2;  // used, but not with the flag the sort places
    doc.Lines[1023] = tagged(1, 109);
    doc.Lines[1].selected = 1;  // a blank line's leftovers do not travel
    doc.Lines[1].userAddress = 7;

    RecordingPrompt prompt;
    ASSERT_TRUE(SortByUserAddress(doc, prompt));
    EXPECT_TRUE(prompt.messages.empty());

    const std::int32_t wantOrder[] = {106, 109, 102, 104, 100, 103, 101, 105, 107, 108};
    for (std::size_t i = 0; i < std::size(wantOrder); ++i)
        EXPECT_EQ(doc.Lines[i].phraseNumber, wantOrder[i]) << "line " << i;
    const WorksheetLines blank = MakeBlankLines();
    // Every slot after the ten moved lines must equal the matching line of a fresh blank
    // worksheet.
    for (std::size_t i = std::size(wantOrder); i < kWorksheetLineCount; ++i)
        ASSERT_EQ(doc.Lines[i], blank[i]) << "line " << i << " should be blank";
    EXPECT_EQ(doc.Lines.size(), kWorksheetLineCount);
    // The whole silence line moves to slot 3, not just its phrase tag.
    EXPECT_EQ(doc.Lines[3].kind, LineKind::Silence);
}

// With MaxPhrase 0 no address is in range, so both lines come out of the trailing pass in document
// order.
TEST(SortByUserAddress, ChipWithoutPhraseSlotsKeepsEveryLine) {
    WorksheetDocument doc;
    doc.Device.MaxPhrase = 0;
    doc.Lines[4] = Voice(1, 1, "/a");
    doc.Lines[9] = Voice(0, 2, "/b");
    RecordingPrompt prompt;
    ASSERT_TRUE(SortByUserAddress(doc, prompt));
    EXPECT_EQ(doc.Lines[0].phraseNumber, 1);
    EXPECT_EQ(doc.Lines[1].phraseNumber, 2);
    EXPECT_EQ(doc.Lines[2].used, 0u);
}

// The boundaries tested: 0x80 and 0xA0..0xDF are trail-only bytes, and 0x7F and 0xFD..0xFF are
// neither lead nor trail.
TEST(ShiftJis, LeadAndTrailRanges) {
    struct Case { int b; bool lead; bool trail; };
    const Case cases[] = {
        {0x3F, false, false}, {0x40, false, true},  {0x7E, false, true},  {0x7F, false, false},
        {0x80, false, true},  {0x81, true, true},   {0x9F, true, true},   {0xA0, false, true},
        {0xDF, false, true},  {0xE0, true, true},   {0xFC, true, true},   {0xFD, false, false},
        {0x00, false, false}, {0xFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsShiftJisLeadByte(static_cast<std::uint8_t>(c.b)), c.lead) << std::hex << c.b;
        EXPECT_EQ(IsShiftJisTrailByte(static_cast<std::uint8_t>(c.b)), c.trail) << std::hex << c.b;
    }
}

TEST(ShiftJis, HasDoubleByteChar) {
    EXPECT_TRUE(HasDoubleByteChar("\x82\xA0"));
    // The literal is split before "c" so that the c is not read as part of the \x9F escape.
    EXPECT_TRUE(HasDoubleByteChar("ab\x88\x9F" "c"));
    EXPECT_TRUE(HasDoubleByteChar("\xE0\x40"));
    EXPECT_FALSE(HasDoubleByteChar("ab\x82"));      // lead byte last
    EXPECT_FALSE(HasDoubleByteChar(""));
    EXPECT_FALSE(HasDoubleByteChar("plain name"));
    EXPECT_FALSE(HasDoubleByteChar("\x82\x30"));    // no trail after the lead
    EXPECT_FALSE(HasDoubleByteChar("\xA0\xA0"));    // half-width kana only
}

}  // namespace
}  // namespace hq
