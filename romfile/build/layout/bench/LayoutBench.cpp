// One layout of a full worksheet: it runs after every edit, so it must stay
// far below what a user notices.
#include <benchmark/benchmark.h>

#include <string>

#include "hq/romf/Catalogue.h"
#include "hq/romf/Layout.h"
#include "hq/romf/WorksheetDocument.h"

namespace {

void FullWorksheet(benchmark::State& state, int32_t deviceIndex) {
    hq::WorksheetLines lines = hq::MakeBlankLines();
    const hq::DeviceParams device = hq::MakeDeviceParams(deviceIndex);
    for (size_t i = 0; i < lines.size(); ++i) {
        hq::WorksheetLine& line = lines[i];
        line.used = 1;
        line.sampleCount = 8000 + static_cast<int32_t>(i);
        line.method = hq::CodingMethod::Adpcm_4bit;
        // Every fourth line repeats an earlier voice.
        hq::WriteText(line.path, "/home/user/voices/phrase" + std::to_string(i % 4 == 3 ? i - 3 : i) + ".wav");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(hq::LayoutLines(lines, device));
    }
}

BENCHMARK_CAPTURE(FullWorksheet, family8, 15);
BENCHMARK_CAPTURE(FullWorksheet, family16, 40);

}  // namespace

BENCHMARK_MAIN();
