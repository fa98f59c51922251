// Computing and painting one full window of the worksheet table on a
// bitmap: a 1920 x 1200 client area (57 rows) over 1024 used lines with
// sequences, selections and every column shown; and the whole way of a
// repaint of the program's window (1280 x 1000), which is to stay well
// within a frame (100 ms).  Needs a display (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "Hq7RomfView.h"
#include "RomfMainFrame.h"
#include "ViewPainter.h"
#include "hq/romf/Catalogue.h"
#include "hq/UnitBoard.h"
#include "hq/romf/FullWorksheet.h"
#include "hq/romf/WorksheetPicture.h"
#include "hq/ui/Profile.h"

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

void BM_RepaintProgramWindow(benchmark::State& state) {
    hq::ui::ProfileSettings settings;
    hq::SilentPrompt prompt;
    CUnitBoard board;
    auto* frame = new CRomfMainFrame(board, settings, &prompt);
    hq::WorksheetDocument& doc = frame->Document().Doc();
    doc = hq::test::FullWorksheet();
    frame->SetSize(1280, 1000);
    frame->Show();
    frame->View()->InitialUpdate();
    wxTheApp->ProcessPendingEvents();
    for (auto _ : state) {
        frame->View()->Refresh();
        frame->View()->Update();
    }
    state.counters["rows"] = frame->View()->Layout().VisibleRows;
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_RepaintProgramWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("HQ_UNIT", "emulated", 1);
    ::setenv("HQ_UNIT_SOUND", "off", 1);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxTheApp->CallOnInit();
    hq::ui::InitProfile("Hq7RomfViewBench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
