// Computing and painting one full window of the worksheet table on a
// bitmap: a 1920 x 1200 client area (57 rows) over 1024 used lines with
// sequences, selections and every column shown.  Needs a display (run it
// under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "ViewPainter.h"
#include "hq/romf/FullWorksheet.h"
#include "hq/romf/WorksheetPicture.h"

namespace {

void BM_ComputeAndPaintWindow(benchmark::State& state) {
    const hq::WorksheetDocument doc = hq::test::FullWorksheet();
    romf::ViewPainter painter;
    wxBitmap bitmap(1920, 1200, 24);
    wxMemoryDC dc(bitmap);
    int top = 0;
    for (auto _ : state) {
        const hq::ColumnLayout layout = hq::LayoutColumns(doc, 1920, 1200);
        const hq::ViewPicture picture = hq::DrawWorksheet(doc, layout, top);
        painter.Paint(dc, picture);
        top = (top + 57) % 960;
    }
}
BENCHMARK(BM_ComputeAndPaintWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
