// Computing one full window of the worksheet table: a 1920 x 1200 client
// area (57 rows) over a worksheet of 1024 used lines with sequences,
// selections and every column shown.
#include <benchmark/benchmark.h>

#include "hq/romf/FullWorksheet.h"
#include "hq/romf/WorksheetPicture.h"

namespace {

void BM_ComputeWindow(benchmark::State& state) {
    const hq::WorksheetDocument doc = hq::test::FullWorksheet();
    int top = 0;
    for (auto _ : state) {
        const hq::ColumnLayout layout = hq::LayoutColumns(doc, 1920, 1200);
        hq::ViewPicture picture = hq::DrawWorksheet(doc, layout, top);
        benchmark::DoNotOptimize(picture);
        top = (top + 57) % 960;
    }
}
BENCHMARK(BM_ComputeWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
