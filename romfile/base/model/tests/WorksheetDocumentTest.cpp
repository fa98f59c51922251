/*
 * Checks the worksheet-data helpers against hand-built expectations: what each line reset keeps
 * and blanks, the exact bytes of a blank line, how the view columns are picked, the constructor's
 * defaults, and what NewWorksheet resets and keeps.
 */
#include <gtest/gtest.h>

#include "hq/romf/WorksheetDocument.h"

namespace hq {
namespace {

// A used, selected and chained line with every other field away from its
// blank value.
WorksheetLine FilledLine(ChainPosition position, LineKind kind, int32_t userAddress) {
    // The line starts from the all-zero default and gets a non-blank value in every field, so any
    // field a reset misses shows up as a mismatch against want.
    WorksheetLine l;
    l.used = l.selected = l.chained = 1;
    l.position = position;
    l.kind = kind;
    l.userAddress = userAddress;
    l.phraseNumber = 9;
    WriteText(l.path, "/v/a.wav");
    WriteText(l.name, "a");
    WriteText(l.title, "t");
    l.samplingRate = 16000;
    l.stereo = 1;
    l.sampleCount = 100;
    l.seconds = 2.5;
    l.method = CodingMethod::Melody;
    l.singleFlag = 1;
    l.romStart = 5;
    l.romEnd = 6;
    l.romDataEnd = 7;
    l.attribute.fill(3);
    l.fileTime = 99;
    return l;
}

TEST(WorksheetDocument, InitLineBlanksTheLineButKeepsItsSequenceFields) {
    WorksheetLine l = FilledLine(ChainPosition::Last, LineKind::Beep, 0x21);

    InitLine(l);

    // want starts all zero, and only the four sequence fields from FilledLine, samplingRate 8000
    // and the three -1 addresses are set, so attributes and fileTime must come back as zero.
    WorksheetLine want;  // all zero
    want.chained = 1;
    want.position = ChainPosition::Last;
    want.kind = LineKind::Beep;
    want.userAddress = 0x21;
    want.samplingRate = 8000;
    want.romStart = want.romEnd = want.romDataEnd = -1;
    EXPECT_EQ(l, want);
}

TEST(WorksheetDocument, ClearLineKeepsAddressesAttributesAndFileTime) {
    WorksheetLine l = FilledLine(ChainPosition::Middle, LineKind::Silence, 4);

    ClearLine(l);

    WorksheetLine want;  // all zero
    // ClearLine turns the sequence fields to None, Voice and 0, but keeps FilledLine's ROM
    // addresses 5, 6 and 7, the attributes of 3 and fileTime 99.
    want.position = ChainPosition::None;
    want.samplingRate = 8000;
    want.romStart = 5;
    want.romEnd = 6;
    want.romDataEnd = 7;
    want.attribute.fill(3);
    want.fileTime = 99;
    EXPECT_EQ(l, want);
}

// A fresh block is the same bytes every time: each line is zero but for
// samplingRate 8000 and the three addresses -1.
TEST(WorksheetDocument, BlankBlockIsDeterministic) {
    const WorksheetLines lines = MakeBlankLines();
    ASSERT_EQ(lines.size(), kWorksheetLineCount);
    std::array<std::uint8_t, 560> want{};
    // Little-endian 8000 puts 0x40 at 476 and 0x1F at 477; each -1 is four 0xFF bytes at 504, 508
    // and 512.
    want[476] = 0x40;  // 8000 = 0x1F40
    want[477] = 0x1F;
    for (std::size_t off : {504u, 508u, 512u})
        for (std::size_t i = 0; i < 4; ++i) want[off + i] = 0xFF;
    for (const auto& line : lines) ASSERT_EQ(EncodeLine(line), want);
}

TEST(WorksheetDocument, VisibleColumnsFollowOrderAndShownFlag) {
    struct Case {
        const char* what;
        std::vector<DisplayColumn> entries;  // the rest of the ten are not shown
        std::vector<std::int32_t> want;
    };
    // Each case lists the first entries of DispInfo and the ids expected in display order. For
    // example, {1,10,3},{1,20,1},{1,30,2} gives 20, 30, 10, because Order decides the place and
    // the position in the array does not.
    const Case cases[] = {
        {"hidden entry left out", {{1, 10, 1}, {1, 30, 2}, {0, 20, 3}}, {10, 30}},
        {"display order by Order", {{1, 10, 3}, {1, 20, 1}, {1, 30, 2}}, {20, 30, 10}},
        {"same order: first shown wins", {{1, 40, 1}, {1, 50, 1}, {1, 60, 2}}, {40, 60}},
        {"hidden first, shown second of one order", {{0, 40, 1}, {1, 50, 1}}, {50}},
        {"orders outside 1..10 never shown", {{1, 10, 0}, {1, 20, 11}, {1, 30, -1}, {1, 40, 10}}, {40}},
        {"shown flag other than 1 is hidden", {{2, 10, 1}, {1, 20, 2}}, {20}},
    };
    for (const auto& c : cases) {
        WorksheetDocument doc;
        // All ten entries are first set to Shown 0 and Order 0, so only the case's own entries can
        // appear.
        doc.DispInfo.fill({0, 0, 0});
        for (std::size_t i = 0; i < c.entries.size(); ++i) doc.DispInfo[i] = c.entries[i];
        doc.RebuildVisibleColumns();
        ASSERT_EQ(doc.VisibleCount, static_cast<std::int32_t>(c.want.size())) << c.what;
        for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(doc.VisibleColumns[i], c.want[i]) << c.what;
    }
}

TEST(WorksheetDocument, ConstructionDefaults) {
    WorksheetDocument doc;
    EXPECT_EQ(doc.Lines.size(), kWorksheetLineCount);
    // With the default columns, each order 1..10 is held by one shown entry, so all ten ids
    // 10..100 appear in order.
    EXPECT_EQ(doc.VisibleCount, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(doc.VisibleColumns[i], 10 * (i + 1));
    EXPECT_EQ(doc.SeqArea, (std::array<std::int32_t, 5>{0, 0, 0, -1, -1}));
    EXPECT_EQ(doc.DataEnd, 0);
    EXPECT_EQ(doc.RomSizeIndex, -1);
    EXPECT_EQ(doc.WorkCapacity, 240000);
    EXPECT_EQ(doc.WorkPcmA.size(), 240000u);
    EXPECT_EQ(doc.WorkPcmB.size(), 240000u);
    EXPECT_EQ(doc.WorkCodes.size(), 240000u);
    EXPECT_EQ(doc.NoiseReduction.Enabled, 1);
    EXPECT_EQ(doc.NoiseReduction.Global, 1);
    EXPECT_EQ(doc.NoiseReduction.Frequency, 5.0);
    EXPECT_EQ(doc.NoiseReduction.Level, 1.0);
    EXPECT_EQ(doc.PathName, "Untitled.rmf");
    EXPECT_EQ(doc.DocName, "Untitled");
    // The default chip "3317", applied.
    EXPECT_EQ(doc.Device.DeviceIndex, 15);
    EXPECT_EQ(doc.Device.RomFamily, 8);
    EXPECT_STREQ(doc.Device.ChipNumber, "3317");
}

TEST(WorksheetDocument, NewWorksheetClearsLinesAndTitle) {
    WorksheetDocument doc;
    WriteText(doc.Header.title, "old");
    // chipNumber gets a value other than the default chip's, to show that NewWorksheet leaves it
    // alone.
    WriteText(doc.Header.chipNumber, "6247");
    doc.Header.version = 7;
    doc.Lines[3].used = 1;
    doc.Lines[3].chained = 1;
    doc.Lines[3].userAddress = 4;
    doc.PathName = "/w/a.rmf";
    doc.NewWorksheet();
    EXPECT_EQ(doc.Header.version, 1u);
    EXPECT_EQ(ReadText(doc.Header.title), "");
    EXPECT_EQ(ReadText(doc.Header.chipNumber), "6247");
    EXPECT_EQ(doc.Lines, MakeBlankLines());
    EXPECT_EQ(doc.PathName, "Untitled.rmf");
}

}  // namespace
}  // namespace hq
