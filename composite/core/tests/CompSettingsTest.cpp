// The composite program's settings and the shared output-level file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "CompTestSupport.h"
#include "hq/ui/OutputGainFile.h"
#include "hq/Allocations.h"
#include "hq/Bytes.h"
#include "hq/RecordingPrompt.h"
#include "hq/AtomicFile.h"
#include "hq/TestFolder.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/CompSettings.h"

using namespace hq;

namespace {

class CompSettingsTest : public ::testing::Test {
protected:
    // Points HQ_USER_DIR at this test's folder, where the document looks for HqEnv.cfg, as the
    // document tests show. The value is overwritten if it is already set.
    void SetUp() override { setenv("HQ_USER_DIR", dir.Path().c_str(), 1); }
    // Removed so later tests do not see a folder that belongs to this one.
    void TearDown() override { unsetenv("HQ_USER_DIR"); }
    test::TestFolder dir{"hq_compset_"};
};

}  // namespace

TEST_F(CompSettingsTest, ProfileValuesFollowTheirReadingRules) {
    // One row of the profile table: the stored interval, monitor and buffer size; what
    // ReadCompProfile should yield; and the MB that WriteCompProfile writes back.
    struct Case {
        const char* interval;
        int monitor;
        int bufferMB;
        double wantInterval;
        int wantMonitor;
        std::int32_t wantCapacity;
        int writtenMB;
    };
    // Capacity is MB × 524288: 1 MB gives 524288, 8 MB gives 4194304 and 1023 MB gives 536346624.
    // A rejected size falls back to 8 MB.
    const Case cases[] = {
        {"0.0", 9, 8, 0.0, 9, 4194304, 8},
        {"1.25", 0, 1, 1.25, 0, 524288, 1},
        {"-3", 10, 0, 0.0, 9, 4194304, 8},        // below 0 -> 0; monitor outside 0..9 -> 9; 0 MB -> default
        {"abc", -1, -5, 0.0, 9, 4194304, 8},
        {"2.5", 7, 1023, 2.5, 7, 536346624, 1023},
        {"0.5", 3, 1024, 0.5, 3, 4194304, 8},     // 1,024 MB and more would overflow the byte counts
        {"0.5", 3, 4096, 0.5, 3, 4194304, 8},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, so no value carries over from the row before.
        comptest::MapSettings store;
        store.strings["Setup/Interval"] = c.interval;
        store.ints["Setup/Monitor"] = c.monitor;
        store.ints["Setup/BufferSize"] = c.bufferMB;
        store.strings["Others/LastFolder1"] = "/w/";
        const CompProfileValues v = ReadCompProfile(store);
        EXPECT_DOUBLE_EQ(v.interval, c.wantInterval) << c.interval;
        EXPECT_EQ(v.monitorMode, c.wantMonitor) << c.monitor;
        EXPECT_EQ(v.capacity, c.wantCapacity) << c.bufferMB;
        EXPECT_EQ(v.lastFolder1, "/w/");
        comptest::MapSettings out;
        // Writing back converts capacity to MB, so a rejected size is stored as 8 and not as what
        // was read.
        WriteCompProfile(out, v);
        EXPECT_EQ(out.ints["Setup/BufferSize"], c.writtenMB) << c.bufferMB;
    }
    // A store with no keys gives the 8 MB capacity and monitor 9.
    comptest::MapSettings empty;
    const CompProfileValues d = ReadCompProfile(empty);
    EXPECT_EQ(d.capacity, 0x400000);
    EXPECT_EQ(d.monitorMode, 9);
    comptest::MapSettings out;
    // Fields in order: interval, monitorMode, capacity, lastFolder1, lastFolder2. The interval is
    // written as text with six decimals.
    WriteCompProfile(out, {1.5, 4, 0x400000, "a", "b"});
    EXPECT_EQ(out.strings["Setup/Interval"], "1.500000");
    EXPECT_EQ(out.ints["Setup/Monitor"], 4);
    EXPECT_EQ(out.strings["Others/LastFolder2"], "b");
}

TEST_F(CompSettingsTest, OutputLevelFileIsReadAsEvenDecibelsInRange) {
    struct Case {
        int stored;
        std::size_t length;
        int want;
    };
    // Odd values round toward zero (-5 gives -4), and -64 and anything above -2 read as 0. A
    // 10-byte file reads as 0 even though it holds -6, so files shorter than 64 bytes are rejected
    // whole.
    const Case cases[] = {{-5, 64, -4}, {-64, 64, 0}, {-62, 64, -62}, {-6, 10, 0}, {3, 64, 0}, {-1, 64, 0}, {-20, 64, -20}};
    const auto file = dir.Path() / "HqEnv.cfg";
    for (const Case& c : cases) {
        Bytes bytes(c.length, 0);
        if (c.length >= 4) PutI32(bytes.data(), c.stored);
        // Each case truncates and rewrites the same file.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        EXPECT_EQ(ui::ReadOutputGainFile(file), c.want) << c.stored << " in " << c.length << " bytes";
    }
    EXPECT_EQ(ui::ReadOutputGainFile(dir.Path() / "missing.cfg"), 0);
    ASSERT_TRUE(ui::WriteOutputGainFile(file, -12));
    Bytes written;
    ASSERT_TRUE(ReadWholeFile(file, written));
    // The written file is exactly 64 bytes: the value in the first four, zeros after.
    Bytes expected(64, 0);
    PutI32(expected.data(), -12);
    EXPECT_EQ(written, expected);
}

TEST_F(CompSettingsTest, DocumentReadsAndWritesItsSettings) {
    comptest::MapSettings store;
    store.ints["Setup/BufferSize"] = 1;
    store.ints["Setup/Monitor"] = 2;
    store.strings["Setup/Interval"] = "0.75";
    Bytes env(64, 0);
    PutI32(env.data(), -9);
    ASSERT_TRUE(WriteFileAtomic(dir.Path() / "HqEnv.cfg", env));
    RecordingPrompt prompt;
    {
        // The inner scope makes the document's destructor write the settings before the checks
        // below.
        CHq7CompDoc doc(prompt, &store);
        EXPECT_EQ(doc.capacity, 524288);
        EXPECT_EQ(doc.sampleStore.size(), 524288u);
        EXPECT_EQ(doc.playBuffer.size(), 2u * 524288u);
        EXPECT_EQ(doc.monitorMode, 2);
        // The stored -9 is read as -8, following the even-decibel rule of the table above.
        EXPECT_EQ(doc.outGain, -8);
        // New (also at start) sets the interval to 0.
        EXPECT_EQ(doc.pageHeaders[0].interval, 0.0);
        doc.outGain = -30;
        doc.lastFolder2 = "/voices/";
    }
    EXPECT_EQ(store.ints["Setup/BufferSize"], 1);
    EXPECT_EQ(store.ints["Setup/Monitor"], 2);
    EXPECT_EQ(store.strings["Others/LastFolder2"], "/voices/");
    EXPECT_EQ(ui::ReadOutputGainFile(dir.Path() / "HqEnv.cfg"), -30);
    // A normal open and close reports nothing.
    EXPECT_TRUE(prompt.messages.empty());
}

// Memory that runs out while the settings are written as the document goes
// ("HqEnv.cfg" needs a 64 KiB buffer) drops what was not written; the
// document goes all the same, and the old gain file stays whole.
TEST_F(CompSettingsTest, SettingsThatCannotBeWrittenAtTheEndAreDropped) {
    comptest::MapSettings store;
    store.ints["Setup/BufferSize"] = 1;
    ASSERT_TRUE(ui::WriteOutputGainFile(dir.Path() / "HqEnv.cfg", -8));
    RecordingPrompt prompt;
    // Held by pointer so its destructor can run inside the scope where large allocations fail.
    auto doc = std::make_unique<CHq7CompDoc>(prompt, &store);
    doc->outGain = -30;
    doc->lastFolder2 = "/voices/";
    {
        // Only allocations of 64 KiB or more fail; smaller ones still succeed.
        const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        doc.reset();
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(store.strings["Others/LastFolder2"], "/voices/");
    EXPECT_EQ(ui::ReadOutputGainFile(dir.Path() / "HqEnv.cfg"), -8);
}

// Memory that runs out while a snapshot is read back from its spill file
// (the reader's 64 KiB buffer) is told as such; the settings and the
// snapshot stay, and Undo works once memory is back.
TEST_F(CompSettingsTest, OutOfMemoryWhileASnapshotIsReadKeepsTheHistory) {
    comptest::MapSettings store;
    store.ints["Setup/BufferSize"] = 1;
    RecordingPrompt prompt;
    CHq7CompDoc doc(prompt, &store);
    doc.undo.SetMemoryLimit(0);  // every snapshot goes to a spill file
    CompSetupValues v = doc.SetupValues();
    v.intervalText = "1.5";
    ASSERT_TRUE(doc.ApplySetup(v));
    ASSERT_EQ(doc.undo.Count(), 1);
    {
        const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_FALSE(doc.Undo());
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Fail to undo error.\nThe system is out of memory."});
    EXPECT_EQ(doc.pageHeaders[0].interval, 1.5);
    EXPECT_EQ(doc.undo.Count(), 1);
    // The failing scope has ended, so the same snapshot now reads back.
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(doc.pageHeaders[0].interval, 0.0);
}

TEST_F(CompSettingsTest, SetupKeepsOrDiscardsThePreparedSamples) {
    comptest::MapSettings store;
    RecordingPrompt prompt;
    CHq7CompDoc doc(prompt, &store);
    // Gives cell 0,0,0 a file, a buffer position and a fill position, so ApplySetup's
    // keep-or-discard choice shows.
    auto prepare = [&] {
        doc.pageHeaders[0].counts[0] = 1;
        doc.Cell(0, 0, 0).path = "/v/a.wav";
        doc.Cell(0, 0, 0).bufferOffset = 0;
        doc.fillPosition = 1024;
    };
    prepare();
    CompSetupValues v = doc.SetupValues();
    EXPECT_EQ(v.intervalText, "0.00");
    EXPECT_EQ(v.monitor, 9);
    EXPECT_EQ(v.bufferMB, 8);
    v.intervalText = "1.5";
    ASSERT_TRUE(doc.ApplySetup(v));
    EXPECT_EQ(doc.Cell(0, 0, 0).bufferOffset, 0);  // same method and size: kept
    EXPECT_EQ(doc.fillPosition, 1024);
    EXPECT_EQ(doc.pageHeaders[0].interval, 1.5);
    v.monitor = 4;
    ASSERT_TRUE(doc.ApplySetup(v));
    EXPECT_EQ(doc.Cell(0, 0, 0).bufferOffset, -1);  // method changed: discarded
    EXPECT_EQ(doc.fillPosition, 0);
    // Prepared again, since the method change above discarded it, so the size change can show its
    // own discard.
    prepare();
    v.bufferMB = 2;
    ASSERT_TRUE(doc.ApplySetup(v));
    EXPECT_EQ(doc.capacity, 1048576);
    EXPECT_EQ(doc.playBuffer.size(), 2u * 1048576u);
    EXPECT_EQ(doc.Cell(0, 0, 0).bufferOffset, -1);
    // Undo of a Setup brings back the interval and the method.
    EXPECT_EQ(doc.undo.CurrentLabel(), comp::kUndoSetupLabel);
    // Three setups were applied, so three undos step back through size, monitor and interval in
    // reverse order.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.monitorMode, 4);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.monitorMode, 9);
    EXPECT_EQ(doc.pageHeaders[0].interval, 1.5);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.pageHeaders[0].interval, 0.0);
    // Reads the leading digits only; an empty string gives 0.
    EXPECT_EQ(ParseBufferMB("12abc"), 12);
    EXPECT_EQ(ParseBufferMB(""), 0);
    // The same limits as the profile table: 0 and 1024 MB are refused.
    EXPECT_FALSE(IsValidBufferMB(0));
    EXPECT_FALSE(IsValidBufferMB(1024));
}
