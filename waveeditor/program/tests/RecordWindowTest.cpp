// Rec. in the running window on the emulated unit, which records from a
// WAV file: the recording dialog comes up, its Record button starts the
// recording phase, its Cancel button stops it, and the document holds a
// piece of the file; then Play sends it out again.  Run under xvfb.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "Clicks.h"
#include "WxTestEnv.h"
#include "MonitoringDlg.h"
#include "WedtProgram.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/Profile.h"

namespace {

using namespace hq::wedt;
using Samples = std::vector<std::int16_t>;
using hq::ui::test::Click;
using hq::ui::test::Flush;

// The playback level meter while it is open.
wxDialog* LevelMeter() {
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<CLevelMeterDlg*>(w) || dynamic_cast<CLevelMeterOutputDlg*>(w))
            return static_cast<wxDialog*>(w);
    return nullptr;
}

CMonitoringDlg* RecordingDialog() {
    for (int id : {IDD_MONITORING, IDD_MONITORING_GAIN})
        if (auto* d = dynamic_cast<CMonitoringDlg*>(wxWindow::FindWindowById(id))) return d;
    return nullptr;
}

TEST(WedtRecordWindow, RecordStopAndPlayBack) {
    hq::ui::InitProfile("Hq7WedtRecordWindowTest");
    wxConfigBase::Get()->DeleteAll();
    hq::ui::WriteProfileInt("Setup", "UserMemory", 64);  // 64 kwords: 65536 mono samples
    hq::test::TestFolder folder;
    Samples source(400000);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::int16_t>(int(i % 20000) - 10000);
    const std::string wav = hq::test::WriteWav(folder / "source.wav", source, {}, 8000);
    hq::EmulatedUnitOptions options;
    options.recordSource = hq::RecordSource::WavFile;
    options.recordWavPath = wav;
    options.clock = std::make_shared<hq::SteadyUnitClock>();  // the dialog's timer works in real time
    auto unit = std::make_shared<hq::EmulatedUnit>(options);
    auto board = std::make_shared<CUnitBoard>(unit);
    hq::RecordingPrompt prompt;
    CWedtProgram program(board, &prompt);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({}));
    Flush();
    ASSERT_FALSE(program.Closed()) << prompt.Last();
    ASSERT_TRUE(program.IsEnabled(kCmdRec));

    const int stopAt = 2000;
    // The dialog's buttons, pressed from a timer while the recording runs.
    int ticks = 0;
    bool sawDialog = false, sawRecording = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CMonitoringDlg* dialog = RecordingDialog();
        if (!dialog) return;
        sawDialog = true;
        ++ticks;
        if (program.Doc().monitoring == 1 && ticks >= 2) Click(dialog, wxID_OK);
        if (program.Doc().monitoring == 0 && program.Doc().recording == 1) {
            // The screen as it is (a picture for a person, when kept): the
            // level moves, so it never stands still.
            if (!sawRecording && hq::ui::test::KeepingPictures())
                hq::ui::test::KeepPicture(hq::ui::test::ScreenPicture(), "wedt-recording");
            sawRecording = true;
            EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled());
            EXPECT_EQ(dialog->GetTitle(), "Recording");
            if (board->position > stopAt) Click(dialog, wxID_CANCEL);  // Stop
        }
    });
    timer.Start(20);
    program.Command(kCmdRec);
    timer.Stop();
    Flush();

    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(sawRecording);
    EXPECT_EQ(RecordingDialog(), nullptr);  // closed again
    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    CHq7WedtDoc& doc = program.Doc();
    EXPECT_EQ(doc.recording, 0);
    ASSERT_GT(doc.countL, 2000);
    EXPECT_LT(doc.countL, 65536);
    // A contiguous piece of the file.
    const int first = doc.bufferL[0] + 10000;
    for (int i = 0; i < doc.countL; ++i)
        ASSERT_EQ(doc.bufferL[static_cast<std::size_t>(i)], source[static_cast<std::size_t>((first + i) % 20000)]) << i;
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(program.Frame()->GetTitle().utf8_string().rfind("Untitled.pcm", 0), 0u);

    // Play it back (16-bit monitor mode: the samples as recorded).
    doc.monitorMode = 9;
    doc.MonitorRebuild();
    unit->ClearLog();
    // The level meter opens over the middle of the main window, not at a
    // corner of the screen over the tool bar.
    wxRect meterRect;
    wxTimer meterTimer;
    meterTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (wxDialog* meter = LevelMeter()) meterRect = meter->GetRect();
    });
    meterTimer.Start(10);
    program.Command(kCmdPlay);
    meterTimer.Stop();
    ASSERT_FALSE(meterRect.IsEmpty());
    const wxRect frameRect = program.Frame()->GetRect();
    EXPECT_NEAR(meterRect.x + meterRect.width / 2, frameRect.x + frameRect.width / 2, 2);
    EXPECT_GT(meterRect.y, frameRect.y + frameRect.height / 4);
    const auto bytes = unit->PlayedBytes();
    ASSERT_GE(bytes.size(), 2u * static_cast<std::size_t>(doc.countL));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<std::int16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]), doc.bufferL[static_cast<std::size_t>(i)]);

    program.Frame()->Close(true);
    Flush();
}

}  // namespace
