// Counts from a worksheet line or a voice header that the file on disk
// cannot hold are refused before they size any memory.  The test program
// watches its allocations (hq/Allocations.h) to see the largest request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeMakeRomUi.h"
#include "hq/Allocations.h"
#include "MakeRomTestSupport.h"
#include "hq/Bytes.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/WorksheetChecks.h"

namespace hq {
namespace {

using namespace hq::test;

constexpr std::size_t kBound = 1 << 20;  // far above anything these small files need

// A 328-byte voice file (100 samples) whose header claims `claimed`.
std::string DamagedVoice(const std::string& path, uint32_t claimed) {
    WritePcm(path, std::vector<int16_t>(100, 300));
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    uint8_t count[4];
    PutU32(count, claimed);
    f.write(reinterpret_cast<const char*>(count), 4);
    EXPECT_TRUE(f.good());
    return path;
}

// Create ROM File with the largest request counted from its start.
struct CountedRun : CommandRun {
    using CommandRun::CommandRun;
    MakeRomOutcome Go() {
        ui.hexPath = folder / "out.hex";
        ResetLargestAllocation();
        return CommandRun::Go();
    }
};

TEST(BoundedAllocation, OversizedWorksheetLineIsRefusedBeforeTheWorkBuffers) {
    CountedRun run(0);  // KVK3509: 16 KB of voice data
    const std::string path = DamagedVoice(run.folder / "a.pcm", 100);
    run.doc.Lines[0] = Voice(path, "a", 0, 100000000, CodingMethod::Adpcm_4bit);
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Last(), kMsgOversized);
    EXPECT_LT(LargestAllocation(), kBound);
}

TEST(BoundedAllocation, LineCountBeyondItsFileSizesNothingOnAChipWithoutLimit) {
    CountedRun run(7);  // KVK1971: no size limit
    const std::string path = DamagedVoice(run.folder / "a.pcm", 100);
    run.doc.Lines[0] = Voice(path, "a", 0, 0x7FFFFFF0, CodingMethod::Adpcm_4bit);
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_FALSE(run.prompt.Texts().empty());
    EXPECT_LT(LargestAllocation(), kBound);
}

TEST(BoundedAllocation, SilenceCheckRefusesAHeaderCountBeyondTheFile) {
    TestFolder folder;
    WorksheetDocument doc = DocFor(25);  // KVK6275 checks top and end silence
    const std::string path = DamagedVoice(folder / "a.pcm", 250000000);
    ASSERT_EQ(std::filesystem::file_size(path), 328u);
    doc.Lines[0] = Voice(path, "a", 1, 100, CodingMethod::NonlinearPcm8);
    RecordingPrompt prompt;
    RecordingProgress progress;
    ResetLargestAllocation();
    EXPECT_FALSE(CheckTopEndSilence(doc, prompt, progress));
    EXPECT_EQ(RecordingPrompt::FirstLine(prompt.Last()), kMsgFileReadError);
    EXPECT_LT(LargestAllocation(), kBound);
}

// A line whose voice counts 300 million samples (a 600 MB file, sparse) on
// a chip without a size limit needs more than 35 HEX files even of the
// largest ROM: the command refuses it before it sizes any work buffer, so
// the run's largest allocation is that of a small one.
TEST(BoundedAllocation, ARunRefusedForTooManyHexFilesSizesNoWorkBuffer) {
    constexpr uint32_t kSamples = 300000000;
    CountedRun run(7);  // KVK1971: 4-bit ADPCM, no size limit
    const std::string path = DamagedVoice(run.folder / "long.pcm", kSamples);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 200 + 2 * std::uintmax_t{kSamples});
    run.doc.Lines[0] = Voice(path, "a", 0, kSamples, CodingMethod::Adpcm_4bit);
    for (const int32_t romSize : {-1, 7}) {  // the offered size, and 32 Mbit
        SCOPED_TRACE(romSize);
        run.ui.romSize = romSize;
        run.prompt.messages.clear();
        EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
        EXPECT_EQ(run.prompt.FirstLines(), std::vector<std::string>{kMsgTooManyHexFiles});
        EXPECT_LT(LargestAllocation(), kBound);
        EXPECT_LE(run.doc.WorkCapacity, kInitialWorkCapacity);
    }
}

// A voice of 4000 samples whose file runs on for 3 GB (a sparse file):
// Create ROM File reads the samples its header counts and nothing of the
// rest, and codes them.
struct TailCase {
    const char* name;
    bool wave;
    uint32_t claimedDataBytes;  // WAV only: the data chunk's size; 0: the samples written
    MakeRomOutcome outcome;
    std::vector<std::string> messages;
};

class LongTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(LongTail, OnlyTheCountedSamplesAreRead) {
    const TailCase& c = GetParam();
    CountedRun run(7);  // KVK1971: 4-bit ADPCM, no size limit
    const std::vector<int16_t> samples(4000, 1200);
    const std::string path = c.wave ? WriteWav(run.folder / "a.wav", samples) : WritePcm(run.folder / "a.pcm", samples);
    constexpr std::uintmax_t kTail = std::uintmax_t(3) << 30;
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + kTail);
    if (c.claimedDataBytes != 0) {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        uint8_t size[4];
        PutU32(size, c.claimedDataBytes);
        f.seekp(40);  // the data chunk's size behind a 16-byte "fmt "
        f.write(reinterpret_cast<const char*>(size), 4);
        ASSERT_TRUE(f.good());
    }
    run.doc.Lines[0] = Voice(path, "a", 0, 4000, CodingMethod::Adpcm_4bit);
    run.doc.Lines[0].samplingRate = 8000;
    run.ui.noiseOk = true;
    run.doc.NoiseReduction.Enabled = 0;
    EXPECT_EQ(run.Go(), c.outcome);
    EXPECT_EQ(run.prompt.FirstLines(), c.messages);
    EXPECT_LT(LargestAllocation(), kBound);
    EXPECT_EQ(std::filesystem::file_size(path) > kTail, true) << "the voice file keeps its length";
}

INSTANTIATE_TEST_SUITE_P(
    BoundedAllocation, LongTail,
    ::testing::Values(
        TailCase{"wave", true, 0, MakeRomOutcome::Done, {"End of creating ROM files."}},
        TailCase{"pcm", false, 0, MakeRomOutcome::Done, {"End of creating ROM files."}},
        // The data chunk claims 3 GB: more than any image of the chip holds.
        TailCase{"wave_claiming_the_tail", true, 0xC0000000u, MakeRomOutcome::Stopped,
                 {"Oversized data error.", "Convert error."}}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hq
