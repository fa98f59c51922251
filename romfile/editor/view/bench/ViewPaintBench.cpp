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

#include "RomfMainFrame.h"
#include "ViewPainter.h"
#include "WorksheetViewWindow.h"
#include "hq/Catalogue.h"
#include "hq/TestWorksheetLines.h"
#include "hq/UnitBoard.h"
#include "hq/WorksheetPicture.h"
#include "hq/ui/Profile.h"

namespace {

// Fills every worksheet line with a voice line on the device found as "3317". The sample count
// grows by one per line, seconds assume 8000 samples a second, and every ninth line gets a
// Shift-JIS name.
hq::WorksheetDocument FullWorksheet() {
    hq::WorksheetDocument doc;
    doc.Device = hq::MakeDeviceParams(hq::FindDeviceIndex("3317"));
    doc.RebuildVisibleColumns();
    for (int i = 0; i < static_cast<int>(hq::kWorksheetLineCount); ++i) {
        hq::WorksheetLine line = hq::test::MakeVoiceLine("/voices/phrase.wav", i, 16000 + i, hq::CodingMethod::Adpcm2_4bit);
        hq::WriteText(line.name, i % 9 == 0 ? "\x83\x65\x83\x58\x83\x67" : "phrase");
        hq::WriteText(line.title, "A title of moderate length");
        line.seconds = line.sampleCount / 8000.0;
        line.chained = 1;
        // Positions cycle 0, 1, 1, 2 over each four lines (i % 4 == 0 gives 0, i % 4 == 3 gives
        // 2), so each sequence spans four lines. Every seventh line is selected.
        line.position = static_cast<hq::ChainPosition>(i % 4 == 3 ? 2 : i % 4 == 0 ? 0 : 1);
        line.selected = i % 7 == 0;
        doc.Lines[static_cast<std::size_t>(i)] = line;
    }
    return doc;
}

// Measures layout, drawing and painting onto a 24-bit memory bitmap, reusing one DC and one
// painter across iterations.
void BM_ComputeAndPaintWindow(benchmark::State& state) {
    const hq::WorksheetDocument doc = FullWorksheet();
    romf::ViewPainter painter;
    wxBitmap bitmap(1920, 1200, 24);
    wxMemoryDC dc(bitmap);
    int top = 0;
    for (auto _ : state) {
        const hq::ColumnLayout layout = hq::LayoutColumns(doc, 1920, 1200);
        const hq::ViewPicture picture = hq::DrawWorksheet(doc, layout, top);
        painter.Paint(dc, picture);
        // Steps the top line by one window of 57 rows, wrapping below 960, e.g. 912 + 57 = 969
        // becomes 9, so successive passes show different pages.
        top = (top + 57) % 960;
    }
}
BENCHMARK(BM_ComputeAndPaintWindow)->Unit(benchmark::kMillisecond);

// Times Refresh plus Update of the real frame's view at 1280 x 1000. The worksheet is assigned
// into the frame's document before Show and InitialUpdate, so the first layout already sees it.
void BM_RepaintProgramWindow(benchmark::State& state) {
    hq::ui::ProfileSettings settings;
    hq::SilentPrompt prompt;
    CUnitBoard board;
    auto* frame = new CRomfMainFrame(board, settings, &prompt);
    hq::WorksheetDocument& doc = frame->Document().Doc();
    doc = FullWorksheet();
    frame->SetSize(1280, 1000);
    frame->Show();
    frame->View()->InitialUpdate();
    wxTheApp->ProcessPendingEvents();
    for (auto _ : state) {
        frame->View()->Refresh();
        frame->View()->Update();
    }
    state.counters["rows"] = frame->View()->Layout().VisibleRows;
    // Destroy is deferred in wx, so pending events are processed to finish the deletion before the
    // next benchmark starts.
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_RepaintProgramWindow)->Unit(benchmark::kMillisecond);

}  // namespace

// Selects the emulated, silent unit before any board is built, then starts wx by hand because the
// benchmark library runs from this main. wxEntryCleanup follows the last benchmark.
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
