// Loading and converting a page of 900 short cells (2,000 samples each at
// 8,000 Hz, one file per cell) into the sample store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "hq/EmulatedUnit.h"
#include "hq/Paths.h"
#include "hq/Prompt.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/PlayEngine.h"

namespace {

// Pump always returns true, so nothing stops the loading, and RunLongWork keeps the default that
// runs the work inline.
struct QuietHost : hq::CompPlayHost {
    bool Pump() override { return true; }
};

// Gives every cell of page 0 its own WAV file of 2,000 samples at 8,000 Hz, selected. It then sets
// the monitor method and times PrepareForPlay.
void LoadPage(benchmark::State& state, int method) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs apart, and HQ_USER_DIR is set to a folder inside this
    // one.
    const fs::path folder = fs::temp_directory_path() / ("hq_comp_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "user");
    setenv("HQ_USER_DIR", (folder / "user").c_str(), 1);
    hq::SilentPrompt prompt;
    hq::CHq7CompDoc doc(prompt, nullptr);
    std::vector<std::int16_t> samples(2000);
    // A sawtooth: i * 97 modulo 20,000, shifted down by 10,000, so i = 1 gives -9,903.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i * 97) % 20000 - 10000);
    for (int x = 0; x < hq::kCompColumns; ++x) {
        for (int y = 0; y < hq::kCompRows; ++y) {
            const std::string path = (folder / ("c" + std::to_string(x) + "_" + std::to_string(y) + ".wav")).string();
            hq::test::WriteWav(path, samples, {}, 8000);
            hq::CompCell& c = doc.Cell(0, x, y);
            c.path = path;
            c.name = hq::StemOf(path);
            c.fs = 8000;
            c.samples = 2000;
            c.selected = 1;
        }
        // The full count puts every row below it, so all cells count as selected.
        doc.pageHeaders[0].counts[x] = hq::kCompRows;
    }
    doc.monitorMode = method;
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CSegmentPlayer player(unit);
    QuietHost host;
    hq::CCompPlayEngine engine(doc, player, host);
    for (auto _ : state) {
        // Forgetting the buffer map each round makes every iteration load and convert all cells
        // again instead of finding them loaded.
        doc.ResetBufferMap();
        if (!engine.PrepareForPlay()) state.SkipWithError("load failed");
    }
    state.counters["cells"] = 900;
    fs::remove_all(folder);
}

void BM_LoadPage16BitPcm(benchmark::State& state) { LoadPage(state, 9); }
void BM_LoadPage4BitAdpcm2(benchmark::State& state) { LoadPage(state, 2); }
BENCHMARK(BM_LoadPage16BitPcm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPage4BitAdpcm2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
