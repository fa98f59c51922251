// MonitorRebuild on a 10-minute 16 kHz mono voice, for each monitor mode
// (never run by CTest).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

#include "hq/Prompt.h"
#include "hq/wedt/MonitorRebuild.h"

namespace {

using namespace hq::wedt;

// The benchmark argument, 0 to 9, is the monitor mode, so each run times full rebuilds of
// 9,600,000 mono samples in one mode.
void BM_MonitorRebuildTenMinutes16k(benchmark::State& state) {
    // The process id in the name keeps concurrent benchmark processes from sharing a user folder.
    const auto folder = std::filesystem::temp_directory_path() / ("hq_wedt_monitor_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("HQ_USER_DIR", folder.c_str(), 1);
    MemorySettingsStore store;
    store.WriteString("Setup", "UserMemory", "1");
    hq::SilentPrompt prompt;
    auto doc = std::make_unique<CHq7WedtDoc>(store, prompt);
    const std::int64_t n = 16000 * 600;
    doc->GrowBuffers(n);
    for (std::int64_t i = 0; i < n; ++i) {
        // A 180 Hz and an 1100 Hz tone, amplitude-modulated at 3 Hz; the peak is at most 9000 x
        // 1.5 = 13500, well inside 16 bits.
        const double t = double(i) / 16000;
        doc->bufferL[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
            9000 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t)) *
            (std::sin(2 * std::numbers::pi * 180 * t) + 0.5 * std::sin(2 * std::numbers::pi * 1100 * t)));
    }
    doc->countL = static_cast<std::int32_t>(n);
    doc->fs = 16000;
    doc->monitorMode = static_cast<int>(state.range(0));
    // The report labels each run with the Setup name of its mode.
    state.SetLabel(kMonitorModeNames[state.range(0)]);
    for (auto _ : state) {
        MonitorRebuild(*doc);
        // Marks the play buffer as used so the rebuild's work is not discarded.
        benchmark::DoNotOptimize(doc->playBuffer.data());
    }
    // The document goes before its user folder is deleted.
    doc.reset();
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing.
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_MonitorRebuildTenMinutes16k)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
