// One full repaint's drawing of a page of 900 named cells, half selected,
// for a large window (the whole page shown) and a common one.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "hq/comp/CompGrid.h"

namespace {

void Repaint(benchmark::State& state) {
    setenv("HQ_USER_DIR", "/tmp", 1);
    hq::SilentPrompt prompt;
    hq::CHq7CompDoc doc(prompt, nullptr);
    for (int x = 0; x < hq::kCompColumns; ++x) {
        for (int y = 0; y < hq::kCompRows; ++y) {
            hq::CompCell& c = doc.Cell(0, x, y);
            c.path = "/voices/cell" + std::to_string(x * 30 + y) + ".wav";
            c.name = "cell" + std::to_string(x * 30 + y);
            c.selected = (x + y) % 2;
        }
        doc.pageHeaders[0].counts[x] = 30;
    }
    const hq::GridGeometry g = hq::CalcVisible(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        hq::GridDrawing d = hq::DrawGrid(doc, g, hq::CellPos{3, 4});
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(Repaint)->Args({2592, 672})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
