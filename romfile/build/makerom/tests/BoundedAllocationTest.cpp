// Counts from a worksheet line or a voice header that the file on disk
// cannot hold are refused before they size any memory.  The test program
// replaces the global allocation functions to see the largest request.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "FakeMakeRomUi.h"
#include "MakeRomTestSupport.h"
#include "hq/Bytes.h"
#include "hq/EncoderMessages.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestVoiceFiles.h"
#include "hq/WorksheetChecks.h"

// The replacements pair malloc with free themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<std::size_t> g_largest{0};
}  // namespace

void* operator new(std::size_t n) {
    std::size_t seen = g_largest.load();
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

struct CommandRun {
    WorksheetDocument doc;
    RecordingPrompt prompt;
    RecordingProgress progress;
    FakeMakeRomUi ui;
    TestFolder folder;

    explicit CommandRun(int32_t device) : doc(DocFor(device)) {}
    MakeRomOutcome Go() {
        ui.hexPath = folder / "out.hex";
        MakeRomFile command(doc, prompt, ui, progress);
        command.SetWorkFolder(folder.Path() / "work");
        g_largest = 0;
        return command.Run();
    }
};

TEST(BoundedAllocation, OversizedWorksheetLineIsRefusedBeforeTheWorkBuffers) {
    CommandRun run(0);  // KVK3509: 16 KB of voice data
    const std::string path = DamagedVoice(run.folder / "a.pcm", 100);
    run.doc.Lines[0] = Voice(path, "a", 0, 100000000, CodingMethod::Adpcm_4bit);
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Last(), kMsgOversized);
    EXPECT_LT(g_largest.load(), kBound);
}

TEST(BoundedAllocation, LineCountBeyondItsFileSizesNothingOnAChipWithoutLimit) {
    CommandRun run(7);  // KVK1971: no size limit
    const std::string path = DamagedVoice(run.folder / "a.pcm", 100);
    run.doc.Lines[0] = Voice(path, "a", 0, 0x7FFFFFF0, CodingMethod::Adpcm_4bit);
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_FALSE(run.prompt.Texts().empty());
    EXPECT_LT(g_largest.load(), kBound);
}

TEST(BoundedAllocation, SilenceCheckRefusesAHeaderCountBeyondTheFile) {
    TestFolder folder;
    WorksheetDocument doc = DocFor(25);  // KVK6275 checks top and end silence
    const std::string path = DamagedVoice(folder / "a.pcm", 250000000);
    ASSERT_EQ(std::filesystem::file_size(path), 328u);
    doc.Lines[0] = Voice(path, "a", 1, 100, CodingMethod::NonlinearPcm8);
    RecordingPrompt prompt;
    RecordingProgress progress;
    g_largest = 0;
    EXPECT_FALSE(CheckTopEndSilence(doc, prompt, progress));
    EXPECT_EQ(RecordingPrompt::FirstLine(prompt.Last()), kMsgFileReadError);
    EXPECT_LT(g_largest.load(), kBound);
}

}  // namespace
}  // namespace hq
