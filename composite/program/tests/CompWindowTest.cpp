// The composite program's windows under xvfb on the emulated unit: the
// program itself started with a worksheet on its command line, and the
// main frame driven in-process: open a worksheet, select cells with
// simulated clicks, play and stop; the Setup and Page Map dialogs; every
// key of the accelerator table and Enter and Escape in every dialog.  With
// HQ_TEST_PICTURES set, every window is also saved as a screenshot there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "CompBatchDlgs.h"
#include "CompFrame.h"
#include "CompIds.h"
#include "CompSetupDlg.h"
#include "MaximizedFrame.h"
#include "PageMapDlg.h"
#include "ProcessingDlg.h"
#include "StartUpBox.h"
#include "WxKeys.h"
#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/Paths.h"
#include "hq/RunProgram.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/CmbFile.h"
#include "hq/ui/Profile.h"
#include "hq/ui/WxPrompt.h"
#include "hq/ui/LongWorkWindow.h"
#include "hq/ui/StartReport.h"

namespace {

namespace fs = std::filesystem;
using hq::ui::test::Flush;
using hq::ui::test::Shot;

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

// A mouse event as the window system delivers it to the view.
void Mouse(wxWindow& window, wxEventType type, int x, int y, bool ctrl = false, bool shift = false) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetControlDown(ctrl);
    e.SetShiftDown(shift);
    e.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(e);
}

std::vector<std::int16_t> Tone(int count, int amplitude) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i % 40 < 20) ? amplitude : -amplitude);
    return s;
}

class CompWindow : public testing::Test {
protected:
    void SetUp() override {
        folder = hq::ui::test::WxEnvironment::Folder() / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        std::ofstream(folder / "RecPlay.bin", std::ios::binary) << std::string(4096, '\x3C');
        hq::ui::InitProfile("Hq7Comp");
        // A worksheet: column 1 two cells, column 2 one cell, page 1.
        std::array<hq::PageHeader, 8> headers{};
        std::vector<hq::CompCell> cells(7200);
        auto put = [&](int column, const std::string& name, int count, int fs) {
            const std::string path = hq::test::WriteWav((folder / (name + ".wav")).string(), Tone(count, 8000), {}, fs);
            hq::CompCell& c = cells[hq::CompCellIndex(0, column, headers[0].counts[column]++)];
            c.path = path;
            c.name = name;
            c.fs = static_cast<std::uint16_t>(fs);
            c.samples = count;
        };
        put(0, "hello", 4000, 8000);
        put(0, "world", 3000, 8000);
        put(1, "again", 2000, 8000);
        worksheet = (folder / "greeting.cmb").string();
        ASSERT_EQ(hq::WriteCmbFile(worksheet, headers, cells), hq::CmbWriteResult::Ok);
    }

    CCompFrame* OpenFrame(std::shared_ptr<hq::EmulatedUnit> unit) {
        auto* frame = new CCompFrame(folder / "RecPlay.bin", unit);
        frame->Show();
        frame->SetClientSize(wxSize(82 + 81 * 10, 22 + 21 * 16 + 80));
        hq::ui::test::WaitUntilPlaced(frame);
        EXPECT_TRUE(frame->InitialUpdate());
        Flush();
        return frame;
    }

    fs::path folder;
    std::string worksheet;
};

TEST_F(CompWindow, OpenSelectPlayAndStop) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CCompFrame* frame = OpenFrame(unit);
    ASSERT_EQ(unit->FpgaImages().size(), 1u);
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    Flush();
    EXPECT_TRUE(frame->GetTitle().StartsWith("greeting.cmb"));
    EXPECT_EQ(frame->Doc().Count(0, 0), 2);
    Shot("comp_main");

    // Click the first cell, Ctrl-click the third: two cells selected.
    CHq7CompView& view = frame->View();
    Mouse(view, wxEVT_MOTION, 82 + 10, 22 + 5);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString(folder.string() + "/hello.wav"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(3), "Mono  ");
    Mouse(view, wxEVT_LEFT_DOWN, 82 + 10, 22 + 5);
    Mouse(view, wxEVT_LEFT_DOWN, 82 + 81 + 10, 22 + 5, true);
    Flush();
    EXPECT_EQ(frame->Doc().Cell(0, 0, 0).selected, 1);
    EXPECT_EQ(frame->Doc().Cell(0, 1, 0).selected, 1);
    EXPECT_TRUE(frame->IsEnabled(ID_COMP_PLAY_COMPOSITE));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(4), "  1770[word] :    0.75[sec]");
    Shot("comp_selected");

    // Play; stop with a right click once the second cell is on its way.
    bool shot = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!frame->Doc().playing || frame->Engine().cellsStarted < 2) return;
        if (!shot) {
            shot = true;
            Shot("comp_playing");
        }
        Mouse(view, wxEVT_RIGHT_DOWN, 200, 100);  // the Stop request while playing
    });
    timer.Start(5);
    frame->RunCommand(ID_COMP_PLAY_COMPOSITE);
    timer.Stop();  // its handler reads the frame, which the close below deletes
    EXPECT_EQ(frame->Doc().playing, 0);
    EXPECT_GE(frame->Engine().cellsStarted, 2);
    EXPECT_EQ(frame->Player().busy, 0);
    EXPECT_FALSE(unit->PlayedBytes().empty());
    EXPECT_FALSE(view.PlayingCell().has_value());
    EXPECT_TRUE(frame->IsEnabled(ID_COMP_PLAY_COMPOSITE));
    frame->Close(true);
    Flush();
}

// Play typed as the window comes up, before the start's set-up of the unit
// has had its turn: the unit is configured first, once, and the set-up
// does not come again while the stream holds the unit.
TEST_F(CompWindow, PlayBeforeTheStartsSetUpConfiguresTheUnitFirst) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    auto* frame = new CCompFrame(folder / "RecPlay.bin", unit);
    frame->Show();
    hq::ui::test::WaitUntilPlaced(frame);
    ASSERT_TRUE(frame->Doc().OpenDocument(worksheet));
    EXPECT_FALSE(frame->UnitReady());
    frame->RunCommand(ID_COMP_SELECT_ALL);
    // Stopped by a right click once a cell plays.
    std::size_t imagesWhilePlaying = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!frame->Doc().playing || frame->Engine().cellsStarted < 1) return;
        imagesWhilePlaying = unit->FpgaImages().size();
        Mouse(frame->View(), wxEVT_RIGHT_DOWN, 200, 100);
    });
    timer.Start(5);
    frame->RunCommand(ID_COMP_PLAY_COMPOSITE);
    timer.Stop();
    EXPECT_EQ(imagesWhilePlaying, 1u);
    EXPECT_TRUE(frame->UnitReady());
    EXPECT_EQ(unit->FpgaImages().size(), 1u);
    EXPECT_FALSE(unit->PlayedBytes().empty());
    EXPECT_EQ(frame->Doc().playing, 0);
    frame->Close(true);
    Flush();
}

TEST_F(CompWindow, PlaysInRealTimeIntoTheCaptureFile) {
    // The unit paced by the steady clock, writing what it plays to a WAV file.
    hq::EmulatedUnitOptions o;
    o.clock = std::make_shared<hq::SteadyUnitClock>();
    o.keepPlayedBytes = false;
    o.playCapturePath = folder / "played.wav";
    auto unit = std::make_shared<hq::EmulatedUnit>(o);
    CCompFrame* frame = OpenFrame(unit);
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    CHq7CompView& view = frame->View();
    // Column 2 ("again") and row 2 of column 1 ("world"): Vertical plays world, again, world ...
    Mouse(view, wxEVT_LEFT_DOWN, 82 + 10, 22 + 21 + 5);
    Mouse(view, wxEVT_LEFT_DOWN, 82 + 81 + 10, 22 + 5, true);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (frame->Doc().playing && frame->Engine().cellsStarted >= 3) frame->RunCommand(ID_COMP_STOP);
    });
    timer.Start(5);
    frame->RunCommand(ID_COMP_PLAY_VERTICAL);
    timer.Stop();
    EXPECT_EQ(frame->Player().busy, 0);
    // One stream: world and again back to back, then world again.
    hq::WaveInfo info;
    info.path = (folder / "played.wav").string();
    ASSERT_EQ(hq::ProbeWaveQuiet(info), hq::WaveError::None);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.sampleCount));
    info.left = samples.data();
    ASSERT_EQ(hq::ReadWaveQuiet(info), hq::WaveError::None);
    std::vector<std::int16_t> expected = Tone(3000, 8000);
    const auto again = Tone(2000, 8000);
    expected.insert(expected.end(), again.begin(), again.end());
    ASSERT_GE(samples.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), samples.begin()));
    frame->Close(true);
    Flush();
}

TEST_F(CompWindow, ClosingDuringAPlaybackWaitsForItsEnd) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CCompFrame* frame = OpenFrame(unit);
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    frame->View().LeftDown(82 + 10, 22 + 5, false, false);
    bool asked = false;
    bool shownAfterVeto = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (asked || !frame->Doc().playing) return;
        asked = true;
        frame->Close();  // refused for now: the playback is stopped first
        shownAfterVeto = frame->IsShown() && !frame->IsBeingDeleted();
    });
    timer.Start(5);
    frame->RunCommand(ID_COMP_PLAY_VERTICAL);
    timer.Stop();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(shownAfterVeto);
    EXPECT_EQ(frame->Player().busy, 0);
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    Flush();
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 0u);  // closed once the playback had ended
}

TEST_F(CompWindow, SetupRefusesBadBufferSizesAndPageMapMovesTheView) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CCompFrame* frame = OpenFrame(unit);
    hq::RecordingPrompt prompt;
    hq::CompSetupValues values = frame->Doc().SetupValues();
    {
    CCompSetupDlg setup(frame, values, prompt);
    EXPECT_FALSE(setup.intervalEdit->IsEnabled());
    EXPECT_EQ(setup.monitorCombo->GetCount(), 10u);
    EXPECT_EQ(setup.monitorCombo->GetString(7), "8bit Nonlinear PCM");
    EXPECT_EQ(setup.bufferEdit->GetValue(), "8");
    setup.CallAfter([&] {
        Shot("comp_setup");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        for (const char* bad : {"0", "1024", "x"}) {
            setup.bufferEdit->ChangeValue(bad);
            setup.OnOK(ok);
            EXPECT_TRUE(setup.IsModal()) << bad;
        }
        setup.bufferEdit->ChangeValue("16");
        setup.monitorCombo->SetSelection(2);
        setup.OnOK(ok);
    });
    ASSERT_EQ(setup.ShowModal(), wxID_OK);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>(3, "Invalid 'Buffer Size' value error."));
    ASSERT_TRUE(frame->Doc().ApplySetup(setup.Values()));
    }
    EXPECT_EQ(frame->Doc().capacity, 16 * 1024 * 1024 / 2);
    EXPECT_EQ(frame->Doc().monitorMode, 2);

    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    frame->Doc().Cell(0, 0, 0).selected = 1;
    const hq::GridGeometry g = frame->View().Geometry();
    {
    CPageMapDlg map(frame, frame->Doc(), 0, 0, g.visibleColumns - 1, g.visibleRows - 1);
    map.CallAfter([&] {
        const wxSize size = map.GetClientSize();
        map.MouseMove(size.x - 1, 5);
        EXPECT_TRUE(map.Frame().has_value());
        Shot("comp_pagemap");
        map.LeftDown();
    });
    ASSERT_EQ(map.ShowModal(), wxID_OK);
    EXPECT_EQ(map.firstColumn, 30 - (g.visibleColumns - 1));
    EXPECT_EQ(map.firstRow, 0);
    CPageMapDlg cancelled(frame, frame->Doc(), 0, 0, 5, 5);
    cancelled.CallAfter([&] {
        cancelled.MouseMove(300, 300);
        cancelled.RightDown();
    });
    EXPECT_EQ(cancelled.ShowModal(), wxID_CANCEL);
    }  // the dialogs go before their parent
    frame->Close(true);
    Flush();
}

// The program itself: started with the worksheet on its command line on
// the emulated unit, it opens it, configures the unit and ends cleanly.
TEST_F(CompWindow, ProgramOpensTheWorksheetOnItsCommandLineAndEndsCleanly) {
    const fs::path program = folder / "Hq7Comp";
    fs::copy_file(HQ7COMP_PROGRAM, program, fs::copy_options::overwrite_existing);
    const fs::path config = folder / "config";
    fs::create_directories(config);
    const hq::test::ProgramRun run = hq::test::RunOnEmulatedUnit(program, {worksheet, hq::ui::kCloseAfterStart}, config);
    const std::string& output = run.output;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(output.find("Hq7Comp shown: greeting.cmb - Hq7 Composite Playback; unit ready; columns on page 1: 2"),
              std::string::npos)
        << output;
    EXPECT_TRUE(fs::exists(config / "QUVO" / "Hq7Comp.conf"));
}


// ---- keys as a user types them: every key of the accelerator table reaches
// its command through the window's real key path, ahead of the menu bar's
// mnemonics and the grid's own keys; Enter and Escape in every dialog.

using namespace hq::ui::test;
using namespace hq::ui::test::modifiers;

// The program started on a worksheet it cannot read: the box that says so
// is on the screen above the program's window, not hidden under it.
TEST_F(CompWindow, StartUpBoxOfAnUnreadableWorksheetIsAboveTheWindow) {
    for (const hq::ui::test::UnreadableFile& file : hq::ui::test::UnreadableFiles(folder, "cmb")) {
        SCOPED_TRACE(file.what);
        const hq::ui::test::StartUpBox box = hq::ui::test::ShowStartUpBox(
            HQ7COMP_PROGRAM, {file.path}, folder, std::string("comp-start-up-box-") + file.what);
        EXPECT_TRUE(box.windowShown) << box.stack;
        EXPECT_TRUE(box.boxShown) << box.stack;
        EXPECT_TRUE(box.boxOnTop) << box.stack;
    }
}

// The window closed maximized opens maximized again and un-maximizes to
// the place and size the user last gave it.
TEST_F(CompWindow, ClosedMaximizedComesBackToItsNormalRectangle) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CCompFrame* frame = nullptr;
    hq::ui::test::ExpectMaximizedRoundTrip(
        [&] {
            frame = new CCompFrame(folder / "RecPlay.bin", unit);
            frame->Show();
            return frame;
        },
        [&] {
            frame->Close(true);
            Flush();
        },
        wxRect(150, 100, 640, 480), "comp-maximized");
}

TEST_F(CompWindow, EveryKeyOfTheTableReachesItsCommand) {
    // The accelerator table of composite playback, key by key.
    const std::vector<KeyCommand> table = {
        {{C, 'N'}, wxID_NEW},
        {{C, 'O'}, wxID_OPEN},
        {{C, 'S'}, wxID_SAVE},
        {{A, 'A'}, wxID_SAVEAS},
        {{A, WXK_F4}, wxID_EXIT},
        {{C, 'Z'}, wxID_UNDO},
        {{C, 'X'}, wxID_CUT},
        {{C, 'C'}, wxID_COPY},
        {{C, 'V'}, wxID_PASTE},
        {{C, 'D'}, ID_COMP_DELETE},
        {{C, 'A'}, ID_COMP_SELECT_ALL},
        {{C | A, 'A'}, ID_COMP_CLEAR_ALL},
        {{C, 'R'}, ID_COMP_REGISTER},
        {{C | A, 'R'}, ID_COMP_REGISTER_ALL},
        {{C | S, 'A'}, ID_COMP_AMPLITUDE},
        {{C | S, 'S'}, ID_COMP_INSERT_SILENCE},
        {{C | A, 'C'}, ID_COMP_RENAME_COPY},
        {{0, WXK_F1}, ID_COMP_PLAY_COMPOSITE},
        {{0, WXK_F2}, ID_COMP_PLAY_VERTICAL},
        {{0, WXK_F3}, ID_COMP_PLAY_HORIZONTAL},
        {{0, WXK_F4}, ID_COMP_STOP},
        {{C, 'Q'}, ID_COMP_CALL_EDITOR},
        {{A, 'S'}, ID_COMP_SETUP},
        {{C | A, 'M'}, ID_COMP_MAP},
        {{C | A, WXK_UP}, ID_COMP_PAGE_UP},
        {{C | A, WXK_DOWN}, ID_COMP_PAGE_DOWN},
        {{A, WXK_LEFT}, ID_COMP_SCROLL_LEFT},
        {{A, WXK_RIGHT}, ID_COMP_SCROLL_RIGHT},
        {{A, WXK_UP}, ID_COMP_SCROLL_UP},
        {{A, WXK_DOWN}, ID_COMP_SCROLL_DOWN},
    };
    CCompFrame* frame = OpenFrame(std::make_shared<hq::EmulatedUnit>());
    ExpectKeysReachCommands(frame, &frame->View(), table);
    frame->Destroy();
    Flush();
}

TEST_F(CompWindow, KeysRunTheirCommands) {
    CCompFrame* frame = OpenFrame(std::make_shared<hq::EmulatedUnit>());
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    ASSERT_TRUE(Focus(frame, &frame->View()));
    hq::CHq7CompDoc& doc = frame->Doc();
    Type({C, 'A'});
    EXPECT_EQ(doc.Cell(0, 0, 0).selected, 1);
    EXPECT_EQ(doc.Cell(0, 0, 1).selected, 1);
    Type({C | A, 'A'});
    EXPECT_EQ(doc.Cell(0, 0, 0).selected, 0);
    Type({C | A, WXK_UP});
    EXPECT_EQ(doc.view.page, 1);
    Type({C | A, WXK_DOWN});
    EXPECT_EQ(doc.view.page, 0);
    Type({A, WXK_RIGHT});
    EXPECT_EQ(doc.view.firstColumn, 1);
    Type({A, WXK_LEFT});
    EXPECT_EQ(doc.view.firstColumn, 0);
    // Alt+S is Setup (not a menu), Ctrl+Alt+M the page map: their dialogs
    // open, and Escape leaves them.
    ExpectKeyOpensDialog({A, 'S'}, "Setup");
    ExpectKeyOpensDialog({C | A, 'M'}, "Page Map");
    {
        SCOPED_TRACE("About");
        TypeIntoModal enter({{0, WXK_RETURN}});
        frame->RunCommand(wxID_ABOUT);
        EXPECT_EQ(enter.Title(), "About Hq7Comp");
        EXPECT_FALSE(enter.TimedOut());
    }
    doc.SetModified(false);
    frame->Destroy();
    Flush();
}

TEST_F(CompWindow, KeysComeBackAfterEveryDialogAndBoxAndStopReachesPlayback) {
    CCompFrame* frame = OpenFrame(std::make_shared<hq::EmulatedUnit>());
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    auto key = [](Key k) { return [k] { Type(k); }; };
    const std::vector<DialogVisit> visits = {
        {"Setup", key({A, 'S'}), {{0, WXK_ESCAPE}}},
        {"Page Map", key({C | A, 'M'}), {{0, WXK_ESCAPE}}},
        {"About", [frame] { frame->RunCommand(wxID_ABOUT); }, {{0, WXK_RETURN}}},
        {"message box", [] { hq::ui::MessageBox("A message.", hq::MsgIcon::Exclamation); }, {{0, WXK_RETURN}}},
    };
    ExpectKeysBackAfterDialogs(frame, &frame->View(), visits, {{{0, WXK_F4}, ID_COMP_STOP}});
    // Play [Vertical] from the first cell opens the level meter; F4 stops
    // it without a click.
    Mouse(frame->View(), wxEVT_LEFT_DOWN, 82 + 10, 22 + 5);
    Flush();
    ExpectStopWhileToolWindowShows({0, WXK_F2}, {0, WXK_F4}, [frame] { frame->RunCommand(ID_COMP_STOP); });
    EXPECT_EQ(frame->Doc().playing, 0);
    frame->Doc().SetModified(false);
    frame->Destroy();
    Flush();
}

TEST_F(CompWindow, KeysReachTheTableAfterTheProcessingWindow) {
    // "Processing..." disables the main window while the batch runs; once
    // it has gone, the grid has the keyboard again without a click.
    CCompFrame* frame = OpenFrame(std::make_shared<hq::EmulatedUnit>());
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    ASSERT_TRUE(Focus(frame, &frame->View()));
    // The work runs until its window has shown.
    std::atomic<bool> shown{false};
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { shown = shown || hq::ui::LongWork::ShownWindow() != nullptr; });
    watch.Start(10);
    EXPECT_TRUE(frame->EditDialogs().RunProcessing([&](hq::Progress& progress) {
        progress.SetText("Rename All Files...");
        hq::ui::test::LookUntil([&] { return shown.load(); });
    }));
    watch.Stop();
    EXPECT_TRUE(shown);
    Flush();
    EXPECT_EQ(wxWindow::FindFocus(), &frame->View());
    Type({C, 'A'});
    EXPECT_EQ(frame->Doc().Cell(0, 0, 0).selected, 1);
    Type({C | A, WXK_UP});
    EXPECT_EQ(frame->Doc().view.page, 1);
    frame->Doc().SetModified(false);
    frame->Destroy();
    Flush();
}

TEST_F(CompWindow, EnterAndEscapeInEveryDialog) {
    wxFrame* frame = ShowOwnerFrame("Hq7Comp");
    hq::RecordingPrompt prompt;
    hq::CHq7CompDoc doc(prompt, nullptr);
    const std::vector<DialogCase> cases = {
        {"Setup", [&](wxWindow* p) { return new CCompSetupDlg(p, hq::CompSetupValues{"0.00", 9, 8}, prompt); }},
        {"Page Map", [&](wxWindow* p) { return new CPageMapDlg(p, doc, 0, 0, 6, 12); }},
        {"Amplitude - All", [&](wxWindow* p) { return new CAmplitudeAllDlg(p, prompt, 100); }},
        {"Insert Silence - All", [&](wxWindow* p) { return new CInsertSilenceAllDlg(p, prompt); }},
    };
    ExpectEnterAndEscape(frame, cases);
    // The keyboard starts on the first control that takes input (the
    // Setup's first field, its interval, is disabled).
    hq::ui::test::ExpectKeyboardStartsOn(frame, cases,
                                         {{"Setup", CCompSetupDlg::ID_MONITOR},
                                          {"Amplitude - All", IDC_AMP_RATIO},
                                          {"Insert Silence - All", IDC_SIL_FRONT_CHECK}});
    EXPECT_TRUE(prompt.messages.empty());
    // Rename without a folder: Enter presses OK, which refuses with its
    // message; Escape then leaves.
    EXPECT_EQ(RunWithKeys(new CRenameDlg(frame, prompt), frame, {{0, WXK_RETURN}, {0, WXK_ESCAPE}}), wxID_CANCEL);
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(RunWithKeys(new CRenameDlg(frame, prompt), frame, {{0, WXK_ESCAPE}}), wxID_CANCEL);
    EXPECT_EQ(prompt.messages.size(), 1u);
    frame->Destroy();
    Flush();
}

}  // namespace
