// The document's settings, the output-gain file, the undo folder, the
// dialog variant and the rate tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "hq/Allocations.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/ui/OutputGainFile.h"
#include "hq/wedt/WedtDoc.h"

namespace {

using hq::wedt::MemorySettingsStore;

// Each test gets a fresh TestFolder, and SetUp points HQ_USER_DIR at it. Whatever the document
// keeps under the user directory (the HqEnv.cfg gain file, the undo folders) therefore lands in
// that folder. store_ keeps settings in memory and prompt_ records messages instead of showing
// them.
class WedtDocTest : public testing::Test {
protected:
    // The last argument 1 makes setenv replace any value left by the environment or an earlier
    // test. This has to run before any document is built, since the document reads the directory
    // while it is built.
    void SetUp() override { ::setenv("HQ_USER_DIR", folder_.Path().c_str(), 1); }
    hq::test::TestFolder folder_;
    MemorySettingsStore store_;
    hq::RecordingPrompt prompt_;
};

// Each case stores one Setup key and checks the field the constructor read from it. Out-of-range
// values fall back or are clamped as the table shows: Fs 3999 and 48001 both give 8000, Monitor 10
// gives 9, BitSize 12 gives 16, and UserMemory 0 or -5 gives 8192. For InGain, -53, -54 and 11 all
// give 0.
TEST_F(WedtDocTest, SettingsAreCheckedOnReading) {
    struct Case {
        const char* key;
        const char* stored;
        // A pointer to member lets one table cover several int fields of the document; the check
        // reads the field through doc.*(c.field).
        int CHq7WedtDoc::*field;
        int expected;
    } cases[] = {
        {"Fs", "48000", &CHq7WedtDoc::fs, 48000},  // the Setup dialog offers it
        {"Fs", "44100", &CHq7WedtDoc::fs, 44100},
        {"Fs", "3999", &CHq7WedtDoc::fs, 8000},
        {"Fs", "48001", &CHq7WedtDoc::fs, 8000},
        {"Monitor", "0", &CHq7WedtDoc::monitorMode, 0},
        {"Monitor", "10", &CHq7WedtDoc::monitorMode, 9},
        {"StMo", "2", &CHq7WedtDoc::stMo, 0},
        {"BitSize", "8", &CHq7WedtDoc::bitSize, 8},
        {"BitSize", "12", &CHq7WedtDoc::bitSize, 16},
        {"UserMemory", "0", &CHq7WedtDoc::userMemory, 8192},
        {"UserMemory", "-5", &CHq7WedtDoc::userMemory, 8192},
        {"UserMemory", "16", &CHq7WedtDoc::userMemory, 16},
        {"InGain", "-3", &CHq7WedtDoc::inGain, -2},
        {"InGain", "11", &CHq7WedtDoc::inGain, 0},  // line input: -52..10
        {"InGain", "-52", &CHq7WedtDoc::inGain, -52},
        {"InGain", "-54", &CHq7WedtDoc::inGain, 0},
        {"InGain", "-53", &CHq7WedtDoc::inGain, 0},
    };
    for (const Case& c : cases) {
        // A fresh store for each case keeps a key written by one case from reaching the next.
        MemorySettingsStore store;
        // UserMemory is written first, so the UserMemory cases overwrite it on the next line.
        // Every other case builds buffers from 16 units instead of the 8192 fallback.
        store.WriteString("Setup", "UserMemory", "16");
        store.WriteString("Setup", c.key, c.stored);
        CHq7WedtDoc doc(store, prompt_);
        EXPECT_EQ(doc.*(c.field), c.expected) << c.key << "=" << c.stored;
    }
}

TEST(WedtSettings, HugeMemorySizeIsCappedToWhatTheBuffersTake) {
    MemorySettingsStore store;
    store.WriteString("Setup", "UserMemory", "2147483647");
    // A value as large as INT_MAX is capped to kMaxUserMemory; it does not take the 8192 fallback
    // that 0 and negative values get.
    EXPECT_EQ(hq::wedt::ReadSettings(store).userMemory, hq::wedt::kMaxUserMemory);
}

// The allowed InGain range depends on the source. With a mono document and lineMic 1 the
// microphone range applies, so 36 is kept and -28 becomes 0. lineMic 0 uses the line range, where
// 36 becomes 0. A stereo document forces lineMic to 0. An unknown lineMic of 3 is read as 0 and
// keeps the line gain 4.
TEST_F(WedtDocTest, InputGainFollowsTheSource) {
    struct Case {
        int stMo, lineMic, inGain;
        int expectedLineMic, expectedGain;
    } cases[] = {
        {0, 1, 36, 1, 36},   // microphone: -26..36
        {0, 1, -28, 1, 0},
        {0, 0, 36, 0, 0},
        {1, 1, 36, 0, 0},    // stereo records from the line input only
        {1, 1, 10, 0, 10},
        {0, 3, 4, 0, 4},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        store.WriteInt("Setup", "UserMemory", 16);
        store.WriteInt("Setup", "StMo", c.stMo);
        store.WriteInt("Setup", "LineMic", c.lineMic);
        store.WriteInt("Setup", "InGain", c.inGain);
        CHq7WedtDoc doc(store, prompt_);
        EXPECT_EQ(doc.lineMic, c.expectedLineMic);
        EXPECT_EQ(doc.inGain, c.expectedGain) << c.stMo << " " << c.lineMic << " " << c.inGain;
    }
}

TEST_F(WedtDocTest, ConstructionAllocatesAndDestructionSavesEverything) {
    // 4 units of UserMemory give 4096 samples per channel, and the play buffer is twice that,
    // 8192. recordKBytes comes out as 8 here (the Setup test gets 2 from 1 unit). A stored
    // FileFormat of 7 is read as 1, and a gain file holding -7 is read as -6.
    store_.WriteInt("Setup", "UserMemory", 4);
    store_.WriteInt("Others", "FileFormat", 7);
    hq::ui::WriteOutputGainFile(folder_.Path() / "HqEnv.cfg", -7);
    {
        // The inner scope makes the destructor run before the checks below, because destruction is
        // what writes the settings back.
        CHq7WedtDoc doc(store_, prompt_);
        EXPECT_EQ(doc.capacity, 4096);
        EXPECT_EQ(doc.bufferL.size(), 4096u);
        EXPECT_EQ(doc.bufferR.size(), 4096u);
        EXPECT_EQ(doc.playBuffer.size(), 8192u);
        EXPECT_EQ(doc.recordKBytes, 8);
        EXPECT_EQ(doc.fileFormat, 1);
        EXPECT_EQ(doc.outGain, -6);
        EXPECT_TRUE(doc.undo.Enabled());
        doc.outGain = -20;
        doc.lastFolder = "/tmp/voices/";
        doc.fs = 16000;
    }
    // Destruction saves everything without any prompt: the changed LastFolder and Fs, FileFormat
    // as read (1), Monitor and InGain at their defaults (9 and 0), and outGain -20 into the gain
    // file.
    EXPECT_TRUE(prompt_.messages.empty());
    EXPECT_EQ(store_.GetString("Others", "LastFolder", ""), "/tmp/voices/");
    EXPECT_EQ(store_.GetInt("Others", "FileFormat", -1), 1);
    EXPECT_EQ(store_.GetInt("Setup", "Fs", -1), 16000);
    EXPECT_EQ(store_.GetInt("Setup", "Monitor", -1), 9);
    EXPECT_EQ(store_.GetInt("Setup", "InGain", -1), 0);
    EXPECT_EQ(hq::ui::ReadOutputGainFile(folder_.Path() / "HqEnv.cfg"), -20);
}

// Memory that runs out while the settings are written as the document goes
// ("HqEnv.cfg" needs a 64 KiB buffer) drops what was not written; the
// document goes all the same, and the old gain file stays whole.
TEST_F(WedtDocTest, SettingsThatCannotBeWrittenAtTheEndAreDropped) {
    // One unit keeps the document's buffers at 1024 samples, so only the gain file's 64 KiB buffer
    // reaches the failing size.
    store_.WriteInt("Setup", "UserMemory", 1);
    hq::ui::WriteOutputGainFile(folder_.Path() / "HqEnv.cfg", -8);
    auto doc = std::make_unique<CHq7WedtDoc>(store_, prompt_);
    doc->outGain = -20;
    doc->fs = 16000;
    {
        // While failing lives, every allocation of at least 64 KiB fails; the document has to be
        // destroyed inside this scope.
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        // reset() runs the destructor, and with it the saving of settings, under the failing
        // allocations.
        doc.reset();
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_TRUE(prompt_.messages.empty());
    // Fs still reaches the store, because only requests of 64 KiB or more fail. The gain file
    // keeps its earlier -8.
    EXPECT_EQ(store_.GetInt("Setup", "Fs", -1), 16000);
    EXPECT_EQ(hq::ui::ReadOutputGainFile(folder_.Path() / "HqEnv.cfg"), -8);
}

// The constructor reads Undo/Last Num, adds one, wraps 999 to 0, writes the new number back and
// names the folder M%03dUndo. For example, a stored 41 becomes 42 and the folder M042Undo. A
// missing key acts like 0 and gives 1.
TEST_F(WedtDocTest, UndoFolderNumbersRunFrom001To999AndWrapToZero) {
    store_.WriteInt("Setup", "UserMemory", 1);
    struct Case {
        int stored;
        int used;
    } cases[] = {{-100, 0}, {0, 1}, {41, 42}, {998, 999}, {999, 0}};
    for (const Case& c : cases) {
        // -100 marks the case with no stored key: the key is erased instead of written.
        if (c.stored == -100)
            store_.values.erase({"Undo", "Last Num"});
        else
            store_.WriteInt("Undo", "Last Num", c.stored);
        CHq7WedtDoc doc(store_, prompt_);
        // For the missing-key case the expected number is 1, whatever the table's used column
        // says.
        const int expected = c.stored == -100 ? 1 : c.used;
        EXPECT_EQ(store_.GetInt("Undo", "Last Num", -1), expected);
        char name[16];
        std::snprintf(name, sizeof name, "M%03dUndo", expected);
        EXPECT_EQ(doc.undo.Directory().filename().string(), name);
        EXPECT_EQ(doc.undo.Prefix(), "H7w");
        EXPECT_EQ(doc.undo.MemoryLimit(), 0x800000u);
        // The folder exists while the document lives; each document in the loop is destroyed at
        // the end of its iteration.
        EXPECT_TRUE(std::filesystem::is_directory(doc.undo.Directory()));
    }
    // Each document removed its run's folders again.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        EXPECT_NE(entry.path().filename().string().rfind("Hq7Wedt.", 0), 0u) << entry.path();
}

TEST_F(WedtDocTest, NewDocumentEmptiesAndResetsEditing) {
    store_.WriteInt("Setup", "UserMemory", 1);
    CHq7WedtDoc doc(store_, prompt_);
    doc.countL = doc.countR = 10;
    doc.voiceKind = 1;
    doc.modified = true;
    // editing holds {synchronous, activeChannel}, as the checks on its fields below show.
    doc.editing = {0, 1};
    doc.fs = 16000;
    // OnNewDocument empties both channels, clears voiceKind and modified, names the document
    // Untitled.pcm and resets editing to synchronous on channel 0. It keeps the rate.
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.countL, 0);
    EXPECT_EQ(doc.countR, 0);
    EXPECT_EQ(doc.voiceKind, 0);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.title, "Untitled.pcm");
    EXPECT_EQ(std::filesystem::path(doc.pathName).filename(), "Untitled.pcm");
    EXPECT_EQ(doc.editing.synchronous, 1);
    EXPECT_EQ(doc.editing.activeChannel, 0);
    EXPECT_EQ(doc.fs, 16000);
}

TEST_F(WedtDocTest, BuffersGrowOnlyWithinTheLimit) {
    store_.WriteInt("Setup", "UserMemory", 1);
    CHq7WedtDoc doc(store_, prompt_);
    // A size at or below the capacity returns true with no change. A larger one sets the capacity
    // to exactly that size and the play buffer to twice it (5000 gives 10000). Past
    // kMaxChannelSamples the call returns false and keeps 5000.
    EXPECT_TRUE(doc.GrowBuffers(500));  // smaller: nothing changes
    EXPECT_EQ(doc.capacity, 1024);
    EXPECT_TRUE(doc.GrowBuffers(5000));
    EXPECT_EQ(doc.capacity, 5000);
    EXPECT_EQ(doc.playBuffer.size(), 10000u);
    EXPECT_FALSE(doc.GrowBuffers(hq::wedt::kMaxChannelSamples + 1));
    EXPECT_EQ(doc.capacity, 5000);
}

TEST(WedtRates, PlayableAndDoubleSpeedRates) {
    // All these rates must be playable; nearby values such as 3999, 7999 and 22000 must not be.
    for (int fs : {4000, 5300, 6000, 6400, 8000, 10600, 11025, 12000, 12800, 16000, 21300, 22050, 25600,
                   32000, 42700, 44100, 48000})
        EXPECT_TRUE(hq::wedt::IsPlayableRate(fs)) << fs;
    for (int fs : {0, 3999, 7999, 22000, 96000}) EXPECT_FALSE(hq::wedt::IsPlayableRate(fs)) << fs;
    // Double speed is allowed only for this subset; 12000, 9000 and the rates from 25600 up are
    // refused.
    for (int fs : {4000, 5300, 6000, 6400, 8000, 10600, 11025, 12800, 16000, 21300, 22050})
        EXPECT_TRUE(hq::wedt::IsDoubleSpeedRate(fs)) << fs;
    for (int fs : {12000, 25600, 32000, 42700, 44100, 48000, 9000})
        EXPECT_FALSE(hq::wedt::IsDoubleSpeedRate(fs)) << fs;
}

TEST(WedtDialogVariant, RevisionByteChoosesTheVariant) {
    // The variant comes from the byte above the low eight bits: 200 gives 0, while 201 and 255
    // give 1. The low byte plays no part, so (201<<8)|3 still gives 1 and 0x0003 gives 0. -1 gives
    // -1.
    EXPECT_EQ(hq::wedt::DialogVariantFor(-1), -1);
    EXPECT_EQ(hq::wedt::DialogVariantFor(200 << 8), 0);
    EXPECT_EQ(hq::wedt::DialogVariantFor((201 << 8) | 0x03), 1);
    EXPECT_EQ(hq::wedt::DialogVariantFor(255 << 8), 1);
    EXPECT_EQ(hq::wedt::DialogVariantFor(0x0003), 0);
}

}  // namespace
