// Computing one full window of the worksheet table: a 1920 x 1200 client
// area (57 rows) over a worksheet of 1024 used lines with sequences,
// selections and every column shown.
#include <benchmark/benchmark.h>

#include "hq/romf/Catalogue.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetPicture.h"

namespace {

hq::WorksheetDocument FullWorksheet() {
    hq::WorksheetDocument doc;
    doc.Device = hq::MakeDeviceParams(hq::FindDeviceIndex("3317"));
    doc.RebuildVisibleColumns();
    for (int i = 0; i < static_cast<int>(hq::kWorksheetLineCount); ++i) {
        hq::WorksheetLine line = hq::test::MakeVoiceLine("/voices/phrase.wav", i, 16000 + i, hq::CodingMethod::Adpcm2_4bit);
        hq::WriteText(line.name, "phrase");
        hq::WriteText(line.title, "A title of moderate length");
        line.seconds = line.sampleCount / 8000.0;
        line.chained = 1;
        line.position = static_cast<hq::ChainPosition>(i % 4 == 3 ? 2 : i % 4 == 0 ? 0 : 1);
        line.selected = i % 7 == 0;
        doc.Lines[static_cast<std::size_t>(i)] = line;
    }
    return doc;
}

void BM_ComputeWindow(benchmark::State& state) {
    const hq::WorksheetDocument doc = FullWorksheet();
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
