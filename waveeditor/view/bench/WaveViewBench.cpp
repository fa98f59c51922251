// One full redraw computation of a 10-minute 48 kHz stereo voice, shown at
// the widest time scale and at about one sample a pixel, next to a direct
// scan of every sample (what drawing without the summaries would cost).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "hq/Prompt.h"
#include "hq/wedt/WaveViewModel.h"

namespace {

using namespace hq::wedt;

// 10 × 60 × 48000 gives 28,800,000 samples per channel, the length that every buffer loop and the
// direct scan use.
constexpr int kSamples = 10 * 60 * 48000;

// The fixture sets the document up with a user directory under the system temp folder, fills both
// channels with noise, and builds the view over that document.
struct Voice {
    Voice() {
        const auto folder = std::filesystem::temp_directory_path() / "hq_wedt_view_bench";
        std::filesystem::create_directories(folder);
        ::setenv("HQ_USER_DIR", folder.c_str(), 1);
        // 28,800,000 / 1024 is 28125, so the stored value is 28126.
        store.WriteInt("Setup", "UserMemory", kSamples / 1024 + 1);
        store.WriteInt("Setup", "StMo", 1);
        doc = std::make_unique<CHq7WedtDoc>(store, prompt);
        // A fixed seed fills the same samples on every run, so results stay comparable; each
        // 32-bit draw is cut to 16 bits, which spreads values over the whole int16 range.
        std::mt19937 rng(1);
        for (int i = 0; i < kSamples; ++i) {
            doc->bufferL[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(rng());
            doc->bufferR[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(rng());
        }
        // The buffers are written directly, so the counts and the rate are set by hand afterwards,
        // before the view is built over the document.
        doc->countL = doc->countR = kSamples;
        doc->fs = 48000;
        view = std::make_unique<WaveViewModel>(*doc);
        view->ResetPosition();
        view->SetClientSize(1280, 720);
    }
    MemorySettingsStore store;
    hq::SilentPrompt prompt;
    std::unique_ptr<CHq7WedtDoc> doc;
    std::unique_ptr<WaveViewModel> view;
};

// The function-local static builds the fixture once, on the first benchmark's first call, outside
// any timed loop; all benchmarks then share it.
Voice& TheVoice() {
    static Voice voice;
    return voice;
}

// The fixture is shared, so the time scale, size and scroll position are set again here, replacing
// what an earlier benchmark left.
void Redraw(benchmark::State& state, int timeScale) {
    Voice& v = TheVoice();
    v.view->timeScale = timeScale;
    v.view->SetClientSize(1280, 720);
    v.view->ApplyScrollPosition(v.view->scrollTotal / 2);  // the middle of the voice
    for (auto _ : state) {
        ViewFrame frame = v.view->ComputeFrame();
        benchmark::DoNotOptimize(frame);
    }
}

// 3 and -3 are the two ends of the time scale's -3..3 range.
void BM_RedrawWidestTimeScale(benchmark::State& state) { Redraw(state, 3); }
void BM_RedrawOneSampleAPixel(benchmark::State& state) { Redraw(state, -3); }

// Each iteration reads all 2 × 28,800,000 samples without any summary.
void BM_DirectScanOfAllSamples(benchmark::State& state) {
    Voice& v = TheVoice();
    for (auto _ : state) {
        for (const auto* buffer : {&v.doc->bufferL, &v.doc->bufferR}) {
            const auto [lo, hi] = std::minmax_element(buffer->begin(), buffer->begin() + kSamples);
            benchmark::DoNotOptimize(*lo);
            benchmark::DoNotOptimize(*hi);
        }
    }
}

// Each iteration rebuilds both channels' summaries from all of their samples.
void BM_SummaryRebuild(benchmark::State& state) {
    Voice& v = TheVoice();
    for (auto _ : state) v.view->AllDataChanged();
}

}  // namespace

BENCHMARK(BM_RedrawWidestTimeScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawOneSampleAPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectScanOfAllSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
