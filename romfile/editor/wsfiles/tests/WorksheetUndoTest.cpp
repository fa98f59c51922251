/*
 * Tests the worksheet undo built on CUndo: the menu label for each undo kind, the 24-byte device
 * record, and a fixture whose store lives in a temporary folder. Snapshots are pushed before a
 * change and restored by UndoWorksheet, either in memory or through spill files named by the
 * store's prefix and a five-digit index. Command undos restore header and lines only, while New
 * and Device undos restore the whole document, name and path included. A lost spill file drops the
 * whole history, and running out of memory during an undo leaves the worksheet and the history
 * unchanged so that the undo can be retried.
 */
#include <gtest/gtest.h>

#include "WsFixture.h"
#include "hq/Allocations.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Layout.h"
#include "hq/RecordingPrompt.h"
#include "hq/Undo.h"
#include "hq/romf/WorksheetUndo.h"

namespace hq {
namespace {

using test::TestFolder;

// Kinds 5, 6, 13, 20 and -1 have no label and give an empty string.
TEST(WorksheetUndo, Labels) {
    const struct {
        int kind;
        const char* label;
    } cases[] = {
        {0, "&Undo [New]\tCtrl+Z"},          {1, "&Undo [Open]\tCtrl+Z"},
        {2, "&Undo [Cut]\tCtrl+Z"},          {3, "&Undo [Paste]\tCtrl+Z"},
        {4, "&Undo [Delete]\tCtrl+Z"},       {5, ""},
        {6, ""},                             {7, "&Undo [Register]\tCtrl+Z"},
        {8, "&Undo [Joining]\tCtrl+Z"},      {9, "&Undo [Partition]\tCtrl+Z"},
        {10, "&Undo [Insert Silence]\tCtrl+Z"}, {11, "&Undo [Add Silence]\tCtrl+Z"},
        {12, "&Undo [Insert Beep]\tCtrl+Z"}, {13, ""},
        {14, "&Undo [Insert Blank Line]\tCtrl+Z"}, {15, "&Undo [Remove Blank Line]\tCtrl+Z"},
        {16, "&Undo [Add User No.]\tCtrl+Z"}, {17, "&Undo [Add Phrase No.]\tCtrl+Z"},
        {18, "&Undo [Device]\tCtrl+Z"},      {19, "&Undo [Sort]\tCtrl+Z"},
        {20, ""},                            {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorksheetUndoLabel(static_cast<WorksheetUndoKind>(c.kind)), c.label) << c.kind;
}

TEST(WorksheetUndo, DeviceRecordBytes) {
    DeviceParams d;
    d.DeviceIndex = 15;
    d.SerialRomIndex = 3;
    d.LayoutMode = 1;
    d.BoundaryUnit = 256;
    d.OscillatorKind = 2;
    d.OscFrequency = 0x12345;
    // Six 32-bit little-endian fields in declaration order: BoundaryUnit 256 becomes 0, 1, 0, 0
    // and OscFrequency 0x12345 becomes 0x45, 0x23, 0x01, 0.
    const std::array<std::uint8_t, 24> want = {15, 0, 0, 0, 3, 0, 0, 0, 1,    0,    0, 0,
                                               0,  1, 0, 0, 2, 0, 0, 0, 0x45, 0x23, 1, 0};
    EXPECT_EQ(EncodeDeviceRecord(d), want);
    DeviceParams back;
    DecodeDeviceRecord(want, back);
    EXPECT_EQ(EncodeDeviceRecord(back), want);
}

class UndoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The store folder is created under the test's private folder, and the label callback
        // records every menu text the store announces.
        ASSERT_TRUE(SetUpWorksheetUndo(undo, dir.Path() / "undo"));
        undo.SetLabelCallback([this](const std::string& text) { menu = text; });
    }
    // A worksheet state that tells which step it is.
    void Step(int n) {
        // The title "s<n>" and a voice line at index n identify the step, so a restored state
        // shows which snapshot came back.
        WriteText(doc.Header.title, "s" + std::to_string(n));
        doc.Lines[static_cast<std::size_t>(n)] = test::VoiceLine("/v/" + std::to_string(n) + ".pcm", n);
    }
    std::string Title() const { return ReadText(doc.Header.title); }

    TestFolder dir;
    CUndo undo{UndoConfig::RomFile()};
    WorksheetDocument doc;
    RecordingPrompt prompt;
    std::string menu;
};

TEST_F(UndoFixture, SetUpGivesTheEditorsStore) {
    // 0x800000 is 8 MiB of snapshots kept in memory before the store spills to files.
    EXPECT_EQ(undo.MemoryLimit(), 0x800000u);
    EXPECT_EQ(undo.Prefix(), "H7f");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "undo"));
    EXPECT_EQ(undo.Config().maxEntries, 5);
}

// Five snapshots are kept, in memory or in spill files alike.
TEST_F(UndoFixture, RingOfFive) {
    // A limit of 0 sends every snapshot to a spill file.
    for (std::uint32_t limit : {0x800000u, 0u}) {
        undo.RemoveAll();
        undo.SetMemoryLimit(limit);
        doc = WorksheetDocument();
        Step(0);
        std::vector<WorksheetLines> states = {doc.Lines};
        for (int n = 1; n <= 6; ++n) {
            // Six pushes against a ring of five: the snapshot taken before step 1 is dropped.
            ASSERT_EQ(PushUndo(doc, undo, WorksheetUndoKind::Register), 1);
            Step(n);
            states.push_back(doc.Lines);
        }
        EXPECT_EQ(undo.Count(), 5);
        EXPECT_EQ(menu, "&Undo [Register]\tCtrl+Z");
        for (int n = 5; n >= 1; --n) {
            const UndoRestore r = UndoWorksheet(doc, undo, prompt);
            ASSERT_EQ(r.ok, 1) << limit << " " << n;
            EXPECT_FALSE(r.wholeDocument);
            EXPECT_EQ(Title(), "s" + std::to_string(n));
            const auto i = static_cast<std::size_t>(n);
            EXPECT_EQ(doc.Lines[i].path, states[i][i].path);
            // Line n + 1 was only added by step n + 1, so it must be unused again after the undo.
            EXPECT_EQ(doc.Lines[i + 1].used, 0u);
        }
        EXPECT_EQ(menu, "&Undo\tCtrl+Z");
        EXPECT_EQ(UndoWorksheet(doc, undo, prompt).ok, 0);  // nothing left: quietly nothing
        // The failed undo leaves the state of the last successful one.
        EXPECT_EQ(Title(), "s1");
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST_F(UndoFixture, SpillFileHoldsHeaderThenLines) {
    undo.SetMemoryLimit(0);
    Step(3);
    ASSERT_EQ(PushUndo(doc, undo, "&Undo [Cut]\tCtrl+Z", WorksheetUndoKind::Cut), 1);
    // The first spill file gets index 00000.
    const auto file = test::ReadBytes((dir.Path() / "undo" / "H7f00000.UDF").string());
    EXPECT_EQ(file, EncodeSnapshot(doc.Header, doc.Lines));
    ASSERT_EQ(undo.CanUndo(), 1);
    // Kind 2 is Cut in the label table; this overload takes the label text explicitly.
    EXPECT_EQ(undo.pending.kind, 2);
    EXPECT_EQ(undo.pending.size[0], 162u);
    // 573440 is 1024 × 560, the per-line record size of the clip block.
    EXPECT_EQ(undo.pending.size[1], 573440u);
    EXPECT_EQ(undo.pending.size[2], 0u);
}

TEST_F(UndoFixture, CommandUndoKeepsPathAndName) {
    Step(1);
    ASSERT_EQ(PushUndo(doc, undo, WorksheetUndoKind::Sort), 1);
    Step(2);
    doc.PathName = "/w/later.rmf";
    const UndoRestore r = UndoWorksheet(doc, undo, prompt);
    ASSERT_EQ(r.ok, 1);
    EXPECT_FALSE(r.wholeDocument);
    EXPECT_EQ(Title(), "s1");
    // A command undo does not touch the document's path, which was changed after the push.
    EXPECT_EQ(doc.PathName, "/w/later.rmf");
}

TEST_F(UndoFixture, DeviceUndoBringsBackChipSettingsWorksheetAndName) {
    doc.Device.LayoutMode = 1;
    doc.Device.BoundaryUnit = 512;
    doc.Device.OscillatorKind = 1;
    doc.Device.OscFrequency = 2000;
    // Applied before the copy, so `old` holds the settings as ApplyDevice leaves them.
    ApplyDevice(doc.Device);
    const DeviceParams old = doc.Device;
    Step(4);
    doc.PathName = "/w/a.rmf";
    doc.DocName = "a";
    ASSERT_EQ(PushDeviceUndo(doc, undo), 1);
    ASSERT_EQ(undo.CanUndo(), 1);
    // A device snapshot has three parts: the 24-byte device record, the header and the lines.
    EXPECT_EQ(undo.pending.size[0], 24u);
    EXPECT_EQ(undo.pending.size[1], 162u);
    EXPECT_EQ(undo.pending.size[2], 573440u);

    // Options > Device: another chip, a new worksheet.
    doc.Device = MakeDeviceParams(FindDeviceIndex("6247"));
    doc.NewWorksheet();

    const UndoRestore r = UndoWorksheet(doc, undo, prompt);
    ASSERT_EQ(r.ok, 1);
    EXPECT_TRUE(r.wholeDocument);
    EXPECT_EQ(doc.Device.DeviceIndex, old.DeviceIndex);
    EXPECT_STREQ(doc.Device.ChipNumber, "3317");
    EXPECT_EQ(doc.Device.RomFamily, old.RomFamily);
    EXPECT_EQ(doc.Device.LayoutMode, 1);
    EXPECT_EQ(doc.Device.BoundaryUnit, 512);
    EXPECT_EQ(doc.Device.OscillatorKind, 1);
    EXPECT_EQ(doc.Device.OscFrequency, 2000);
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(doc.Device.Rate), std::end(doc.Device.Rate)),
              std::vector<std::int32_t>(std::begin(old.Rate), std::end(old.Rate)));
    EXPECT_EQ(Title(), "s4");
    EXPECT_EQ(doc.Lines[4].used, 1u);
    EXPECT_EQ(doc.PathName, "/w/a.rmf");
    EXPECT_EQ(doc.DocName, "a");
    // The only snapshot is used up by the undo.
    EXPECT_EQ(undo.Count(), 0);
}

TEST_F(UndoFixture, NewUndoBringsBackTheNameToo) {
    Step(2);
    doc.PathName = "/w/b.rmf";
    doc.DocName = "b";
    ASSERT_EQ(PushUndo(doc, undo, WorksheetUndoKind::New), 1);
    doc.NewWorksheet();
    // NewWorksheet resets the path, so restoring it proves the New undo brings the name back.
    EXPECT_EQ(doc.PathName, "Untitled.rmf");
    const UndoRestore r = UndoWorksheet(doc, undo, prompt);
    ASSERT_EQ(r.ok, 1);
    EXPECT_TRUE(r.wholeDocument);
    EXPECT_EQ(doc.PathName, "/w/b.rmf");
    EXPECT_EQ(doc.DocName, "b");
    EXPECT_EQ(Title(), "s2");
}

TEST_F(UndoFixture, LostSpillFileDropsTheHistory) {
    undo.SetMemoryLimit(0);
    Step(1);
    ASSERT_EQ(PushUndo(doc, undo, WorksheetUndoKind::Paste), 1);
    Step(2);
    ASSERT_EQ(PushUndo(doc, undo, WorksheetUndoKind::Delete), 1);
    Step(3);
    // Removes the spill file of the second push, the first one UndoWorksheet reads.
    std::filesystem::remove(dir.Path() / "undo" / "H7f00001.UDF");
    const UndoRestore r = UndoWorksheet(doc, undo, prompt);
    EXPECT_EQ(r.ok, 0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Fail to undo error.");
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Stop);
    // The failure empties the whole history, not just the missing entry, and resets the label.
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(menu, "&Undo\tCtrl+Z");
    EXPECT_EQ(Title(), "s3");
}

}  // namespace
}  // namespace hq

namespace hq {
namespace {

// Memory that runs out while Undo reads its snapshot back is told with the
// system's reason; the worksheet and every snapshot stay, and Undo works
// once memory is back.
TEST_F(UndoFixture, OutOfMemoryWhileUndoReadsASnapshotKeepsTheHistory) {
    undo.SetMemoryLimit(0);
    Step(0);
    ASSERT_EQ(PushUndo(doc, undo, WorksheetUndoKind::Register), 1);
    Step(1);
    const WorksheetLines now = doc.Lines;
    {
        // Inside this scope every allocation request of 64 KiB or more fails.
        const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_EQ(UndoWorksheet(doc, undo, prompt).ok, 0);
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Fail to undo error.\nThe system is out of memory."});
    EXPECT_EQ(doc.Lines, now);
    EXPECT_EQ(undo.Count(), 1);
    // Once the scope ends, the same snapshot restores normally.
    EXPECT_EQ(UndoWorksheet(doc, undo, prompt).ok, 1);
    EXPECT_EQ(Title(), "s0");
}

// Memory that runs out anywhere while Undo puts a snapshot back (the lines
// decoded, the identical voices matched, the ROM laid out) leaves the
// worksheet exactly as it was, its layout included, and the snapshot for an
// Undo once memory is back.
TEST_F(UndoFixture, OutOfMemoryWhileUndoRestoresLeavesTheWorksheetAsItWas) {
    menu.reserve(64);  // the test's own menu takes every label without a request
    const auto prepare = [&] {
        doc = WorksheetDocument();
        undo.RemoveAll();
        Step(0);
        Step(2);
        LayoutRom(doc);
        ASSERT_EQ(PushUndo(doc, undo, WorksheetUndoKind::Register), 1);
        Step(1);
        doc.Lines[2] = test::VoiceLine("/v/0.pcm", 0);
        LayoutRom(doc);
    };
    prepare();
    const WorksheetContents before = doc;
    // Counts the allocation requests of one successful undo, so that the loop below can fail each
    // of them in turn.
    const std::size_t start = test::AllocationCount();
    ASSERT_EQ(UndoWorksheet(doc, undo, prompt).ok, 1);
    const std::size_t requests = test::AllocationCount() - start;
    const WorksheetContents undone = doc;
    ASSERT_FALSE(undone == before);

    std::size_t failures = 0;
    for (std::size_t n = 1; n <= requests; ++n) {
        SCOPED_TRACE(n);
        prepare();
        prompt.messages.clear();
        int undid = 0;
        {
            // Only the nth allocation request in this scope fails.
            const auto failing = test::FailingAllocations::Nth(n);
            undid = UndoWorksheet(doc, undo, prompt).ok;
        }
        if (!undid) {
            ++failures;
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Fail to undo error.\nThe system is out of memory."});
            // Compares only the WorksheetContents part of the document.
            EXPECT_TRUE(static_cast<const WorksheetContents&>(doc) == before);
            EXPECT_EQ(undo.Count(), 1);
            EXPECT_EQ(UndoWorksheet(doc, undo, prompt).ok, 1);
        }
        // Whether the injected failure was absorbed or the retry ran, the worksheet must end as
        // the clean undo left it.
        EXPECT_TRUE(static_cast<const WorksheetContents&>(doc) == undone);
    }
    // At least one injected failure must have reached the error path.
    EXPECT_GT(failures, 0u);
}

}  // namespace
}  // namespace hq
