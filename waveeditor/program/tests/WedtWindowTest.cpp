// The wave editor's window on the emulated unit (run under xvfb): the
// program started on a WAV file, the view zoomed and a range selected with
// the mouse, Save As to a voice file, and a clean end; and the program
// itself started from its command line; every key of its accelerator table
// and Enter and Escape in its dialogs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dnd.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "EditDlgs.h"
#include "MaximizedFrame.h"
#include "MonitoringDlg.h"
#include "SelectChannelDlg.h"
#include "StartUpBox.h"
#include "WaveSetupDlg.h"
#include "WedtProgram.h"
#include "WxKeys.h"
#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/QuvoFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/RunProgram.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/ui/Profile.h"
#include "hq/ui/StartReport.h"

namespace {

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

using namespace hq::wedt;
using Samples = std::vector<std::int16_t>;
using hq::ui::test::Flush;

// The program with its file dialog answered by the test.
class TestProgram : public CWedtProgram {
public:
    TestProgram(std::shared_ptr<CUnitBoard> board, hq::UserPrompt* prompt) : CWedtProgram(std::move(board), prompt) {}
    std::string nextPath;
    int nextFilter = 0;
    bool ChooseFile(FileDialogSpec& spec, std::string& path) override {
        if (nextPath.empty()) return false;
        spec.filterIndex = nextFilter;
        path = nextPath;
        return true;
    }
};

void Mouse(wxWindow* window, wxEventType type, int x, int y) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
}

Samples Voice(int n) {
    Samples s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i % 160) * 300 - 24000);
    return s;
}

class WedtWindow : public testing::Test {
protected:
    void SetUp() override {
        hq::ui::InitProfile("Hq7WedtWindowTest");
        wxConfigBase::Get()->DeleteAll();
        hq::ui::InitProfile("Hq7WedtWindowTest");
        unit_ = std::make_shared<hq::EmulatedUnit>();
        board_ = std::make_shared<CUnitBoard>(unit_);
    }
    hq::test::TestFolder folder_;
    hq::RecordingPrompt prompt_;
    std::shared_ptr<hq::EmulatedUnit> unit_;
    std::shared_ptr<CUnitBoard> board_;
};

TEST_F(WedtWindow, OpensZoomsSelectsSavesAndEnds) {
    const Samples voice = Voice(16000);
    const std::string wav = hq::test::WriteWav(folder_ / "hello.wav", voice, {}, 8000);
    {
        TestProgram program(board_, &prompt_);
        program.SetFpgaPath(HQ_TEST_RECPLAY);
        ASSERT_TRUE(program.Start({wav}));
        Flush();
        hq::ui::test::WaitUntilPlaced(program.Frame());
        // The pixels below assume a view 1220 pixels wide, whatever frame a
        // window manager draws around it.
        program.Frame()->SetClientSize(wxSize(1220, program.Frame()->GetClientSize().y));
        hq::ui::test::WaitUntilPlaced(program.Frame());
        ASSERT_EQ(program.View()->GetClientSize().x, 1220);
        ASSERT_FALSE(program.Closed()) << prompt_.Last();
        EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
        EXPECT_EQ(unit_->FpgaImages().size(), 1u);  // the first update configured the unit
        EXPECT_EQ(program.Doc().countL, 16000);
        EXPECT_EQ(program.Frame()->GetTitle(), "hello.wav - Halcyra3 Wave Editor");
        auto panes = program.StatusTexts();
        ASSERT_EQ(panes.size(), 4u);
        EXPECT_EQ(panes[0], " 8.000[kHz]");
        EXPECT_EQ(panes[1], "  3E80[word]");
        EXPECT_EQ(panes[2], "  2.000[sec]");
        EXPECT_EQ(panes[3], "Level:100%");

        // Zoom in once: 0.2 ms a pixel, 1.6 samples a pixel at 8000 Hz.
        program.Command(kCmdExpandTime);
        EXPECT_EQ(program.Model().timeScale, -1);
        Flush();
        // Select from x 115 to x 315 with the mouse.
        CHq7WedtView* view = program.View();
        Mouse(view, wxEVT_LEFT_DOWN, 115, 120);
        Mouse(view, wxEVT_MOTION, 215, 130);
        Mouse(view, wxEVT_MOTION, 315, 130);
        Mouse(view, wxEVT_LEFT_DOWN, 315, 130);
        EXPECT_EQ(program.Model().mouseState, 3);
        int start = 0, end = 0;
        program.Model().GetSelection(start, end);
        EXPECT_EQ(start, 160);  // 100 pixels x 1.6
        EXPECT_EQ(end, 480);    // the last column's samples: 301 x 1.6 - 1
        panes = program.StatusTexts();
        EXPECT_EQ(panes[0], "  0.020-  0.060(  0.040)[sec]");
        EXPECT_EQ(panes[1], "    A0-   1E0(   141)[word]");
        EXPECT_TRUE(program.IsEnabled(kCmdCut));
        EXPECT_FALSE(program.IsEnabled(kCmdSave));  // a selection is made
        // Play of the selection through the emulated unit: the selected
        // samples go out (the monitor mode reduces them first).
        EXPECT_TRUE(program.IsEnabled(kCmdPlay));
        program.Command(kCmdPlay);
        EXPECT_EQ(program.Doc().playing, 0);
        EXPECT_GE(unit_->PlayedBytes().size(), 2u * (480 - 160 + 1));
        EXPECT_EQ(program.Model().playCursorSample, -1);
        // A third click removes the selection.
        Mouse(view, wxEVT_LEFT_DOWN, 400, 130);
        EXPECT_EQ(program.Model().mouseState, 0);

        // Save As a voice file.
        const std::string pcm = folder_ / "hello.pcm";
        program.nextPath = pcm;
        program.nextFilter = 0;
        program.Command(kCmdSaveAs);
        EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
        hq::CQuvoFile f;
        ASSERT_EQ(f.ReadHeader(pcm), 1);
        EXPECT_EQ(f.sampleCount, 16000u);
        EXPECT_EQ(f.fs, 8000);
        Samples back(16000);
        ASSERT_EQ(f.Read(pcm, back.data(), nullptr, 16000), 1);
        EXPECT_EQ(back, voice);
        EXPECT_EQ(program.Frame()->GetTitle(), "hello.pcm - Halcyra3 Wave Editor");
        EXPECT_FALSE(program.Doc().modified);

        program.Frame()->Close(false);
        Flush();
        EXPECT_TRUE(program.Closed());
    }
    // The settings were written at the end.
    EXPECT_EQ(hq::ui::GetProfileString("Others", "LastFolder", ""), folder_.Path().string() + "/");
    EXPECT_EQ(hq::ui::GetProfileInt("Others", "FileFormat", -1), 1);
}

TEST_F(WedtWindow, UnitThatCannotBeConfiguredClosesTheWindow) {
    TestProgram program(board_, &prompt_);
    program.SetFpgaPath(folder_.Path() / "missing.bin");
    ASSERT_TRUE(program.Start({}));
    Flush();
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Unable to open FPGA file error.\n" +
                                                        (folder_.Path() / "missing.bin").string() +
                                                        "\nThe file does not exist."});
    EXPECT_TRUE(program.Closed());
}

// On a 1024-pixel screen the window at its full width shows every tool of
// its tool bar, none behind the overflow arrow.
TEST_F(WedtWindow, EveryToolFitsAWindow1024PixelsWide) {
    TestProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({}));
    Flush();
    wxFrame* frame = program.Frame();
    frame->SetSize(0, 0, 1024, 700);
    hq::ui::test::WaitUntilPlaced(frame);
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetToolsCount(), 33u);  // 26 tools and 7 separators
    // The bar's natural width (every tool shown) within its window.
    EXPECT_LE(tools->GetBestSize().x, frame->GetClientSize().x);
    EXPECT_LE(frame->GetClientSize().x, 1024);
    program.Frame()->Close(true);
    Flush();
}

TEST_F(WedtWindow, WindowStaysWhileAStreamRunsAndOpensNothing) {
    TestProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({}));
    Flush();
    const std::string wav = hq::test::WriteWav(folder_ / "busy.wav", Voice(100), {}, 8000);
    program.Doc().playing = 1;  // as while a playback runs
    EXPECT_FALSE(program.IsEnabled(kCmdOpen));
    EXPECT_FALSE(program.Files().OpenPath(wav, OpenRoute::Framework));
    program.Frame()->Close(false);
    Flush();
    EXPECT_FALSE(program.Closed());
    EXPECT_EQ(program.Doc().playing, 0);  // the stream was asked to stop
    program.Frame()->Close(false);
    Flush();
    EXPECT_TRUE(program.Closed());
}

TEST_F(WedtWindow, DroppedFilesOpenUnlessBusyOrKeptByTheUser) {
    TestProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({}));
    Flush();
    auto* target = dynamic_cast<wxFileDropTarget*>(program.Frame()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const std::string a = hq::test::WriteWav(folder_ / "a.wav", Voice(100), {}, 8000);
    const std::string b = hq::test::WritePcm(folder_ / "b.pcm", Voice(200), {}, 16000);
    wxArrayString files;
    files.Add(wxString::FromUTF8(a));
    const std::size_t configured = unit_->FpgaImages().size();
    EXPECT_TRUE(target->OnDropFiles(0, 0, files));
    EXPECT_EQ(program.Doc().countL, 100);
    EXPECT_EQ(program.Frame()->GetTitle(), "a.wav - Halcyra3 Wave Editor");
    // Each document the framework opens is followed by the view's first
    // update, which configures the unit again.
    EXPECT_EQ(unit_->FpgaImages().size(), configured + 1);

    // Not while a selection is dragged, nor over modified data the user keeps.
    files[0] = wxString::FromUTF8(b);
    program.Model().mouseState = 2;
    target->OnDropFiles(0, 0, files);
    EXPECT_EQ(program.Doc().countL, 100);
    program.Model().mouseState = 0;
    program.Doc().modified = true;
    prompt_.answers = {hq::MsgAnswer::No};
    target->OnDropFiles(0, 0, files);
    EXPECT_EQ(program.Doc().countL, 100);
    EXPECT_EQ(prompt_.Last(), kModifiedQuestion);
    target->OnDropFiles(0, 0, files);  // Yes
    EXPECT_EQ(program.Doc().countL, 200);
    EXPECT_EQ(program.Doc().fs, 16000);
    // Undo of the open gives the first voice and its name back.
    program.Command(kCmdUndo);
    EXPECT_EQ(program.Doc().countL, 100);
    EXPECT_EQ(program.Doc().title, "a.wav");
    EXPECT_TRUE(program.Doc().modified);
    program.Doc().modified = false;
    program.Frame()->Close(false);
    Flush();
}

// Redo [Play [Double Speed]] after an Undo that gave back a voice at a rate
// without double speed: Redo is disabled as the command is, and the key
// that runs it plays nothing.
TEST_F(WedtWindow, RedoOfAPlayCommandIsRefusedWhereTheCommandIs) {
    const std::string slow = hq::test::WriteWav(folder_ / "slow.wav", Voice(300), {}, 12000);
    const std::string fast = hq::test::WritePcm(folder_ / "fast.pcm", Voice(200), {}, 22050);
    TestProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({slow}));
    Flush();
    EXPECT_FALSE(program.IsEnabled(kCmdPlayDoubleSpeed));
    ASSERT_TRUE(program.Files().OpenPath(fast, OpenRoute::Framework));
    ASSERT_TRUE(program.IsEnabled(kCmdPlayDoubleSpeed));
    program.Command(kCmdPlayDoubleSpeed);
    const std::size_t played = unit_->PlayedBytes().size();
    ASSERT_GT(played, 0u);
    program.UpdateCommandStates();
    EXPECT_TRUE(program.IsEnabled(kCmdRedo));
    EXPECT_EQ(program.Frame()->GetMenuBar()->GetLabel(WxId(kCmdRedo)), "Redo [Play [Double Speed]]\tCtrl+Y");

    program.Command(kCmdUndo);  // the voice at 12000 Hz again; Redo remembers the play
    ASSERT_EQ(program.Doc().fs, 12000);
    EXPECT_FALSE(program.IsEnabled(kCmdPlayDoubleSpeed));
    EXPECT_FALSE(program.IsEnabled(kCmdRedo));
    program.UpdateCommandStates();
    EXPECT_FALSE(program.Frame()->GetMenuBar()->IsEnabled(WxId(kCmdRedo)));
    program.Command(kCmdRedo);
    EXPECT_EQ(unit_->PlayedBytes().size(), played);
    EXPECT_EQ(program.Doc().fs, 12000);
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();

    // Where the command plays, so does its Redo.
    ASSERT_TRUE(program.IsEnabled(kCmdPlay));
    program.Command(kCmdPlay);
    const std::size_t playedAgain = unit_->PlayedBytes().size();
    ASSERT_GT(playedAgain, played);
    EXPECT_TRUE(program.IsEnabled(kCmdRedo));
    program.Command(kCmdRedo);
    EXPECT_GT(unit_->PlayedBytes().size(), playedAgain);
    program.Doc().modified = false;
    program.Frame()->Close(false);
    Flush();
}

TEST_F(WedtWindow, SelectAllThenDeleteLeavesNoSampleWhereASampleSpansSeveralPixels) {
    const std::string wav = hq::test::WriteWav(folder_ / "short.wav", Voice(1002), {}, 8000);
    TestProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({wav}));
    Flush();
    for (int i = 0; i < 3; ++i) program.Command(kCmdExpandTime);
    ASSERT_EQ(program.Model().timeScale, -3);
    ASSERT_EQ(program.Model().zoomMode, 0);  // about 6.25 pixels a sample
    // At this zoom the last sample does not come back from its pixel: sample
    // 1001 lies at pixel 6256.25, truncated 6256, which is sample 1000.96.
    const WaveViewModel& model = program.Model();
    ASSERT_LT(model.PixelsToSamples(model.SamplesToPixels(1001)), 1001) << model.zoomFactor;
    program.Command(kCmdSelectAll);
    const auto panes = program.StatusTexts();
    ASSERT_EQ(panes.size(), 4u);
    EXPECT_EQ(panes[0], "  0.000-  0.125(  0.125)[sec]");
    EXPECT_EQ(panes[1], "     0-   3E9(   3EA)[word]");
    program.Command(kCmdDelete);
    EXPECT_EQ(program.Doc().countL, 0);
    EXPECT_EQ(program.Frame()->GetTitle(), "Untitled.pcm - Halcyra3 Wave Editor");
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    program.Frame()->Close(false);
    Flush();
}

// Every file on the command line that cannot be opened, whatever its name,
// gets the open-error message with the file and why, and the start ends
// there (the program ends after the message); the window, which the window
// manager may still be mapping, then goes without touching what the
// program has freed.
TEST_F(WedtWindow, BadFileOnTheCommandLineEndsTheStartWithItsMessage) {
    ::mkfifo((folder_ / "fifo").c_str(), 0600);
    std::filesystem::create_directory(folder_ / "folder");
    const std::string voice = hq::test::WriteWav(folder_ / "voice.wav", Voice(100), {}, 8000);
    std::filesystem::rename(voice, folder_ / "voice");  // a WAV file without its extension
    std::filesystem::create_symlink("loop.wav", folder_ / "loop.wav");
    const std::string noName = "\nIts name ends in neither .wav nor .pcm, which tell the wave editor how to read a "
                               "voice file.";
    const std::pair<std::string, std::string> cases[] = {
        {folder_ / "none.wav", "\nThe file does not exist."},
        {"/dev/zero", "\nIt is not a regular file."},
        {folder_ / "voice", noName},
        {folder_ / "fifo", "\nIt is not a regular file."},
        {folder_ / "folder", "\nIt is a folder, not a file."},
        {folder_ / "missing", "\nThe file does not exist."},
        {folder_ / "loop.wav", "\nThe path runs into a loop of symbolic links."},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        prompt_.messages.clear();
        wxWeakRef<wxWindow> window;
        {
            TestProgram program(board_, &prompt_);
            program.SetFpgaPath(HQ_TEST_RECPLAY);
            window = program.Frame();
            EXPECT_FALSE(program.Start({path}));
            EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"File Open Error.\n" + path + why});
        }
        // The window manager's late word on the frame it was mapping sizes
        // the window again before it goes.
        ASSERT_TRUE(window);
        window->SendSizeEvent();
        EXPECT_TRUE(hq::ui::test::PumpUntil([&] { return !window; }));
    }
}

// The program started on a voice file it cannot read: the box that says so
// is on the screen above the program's window, not hidden under it.
TEST_F(WedtWindow, StartUpBoxOfAnUnreadableFileIsAboveTheWindow) {
    std::vector<hq::ui::test::UnreadableFile> files = hq::ui::test::UnreadableFiles(folder_.Path(), "wav");
    std::ofstream(folder_ / "text.wav") << "not a voice";
    files.push_back({"not a voice file", folder_ / "text.wav"});
    files.push_back({"device without an extension", "/dev/zero"});
    std::ofstream(folder_ / "voice") << "RIFF";
    files.push_back({"file without an extension", folder_ / "voice"});
    for (const hq::ui::test::UnreadableFile& file : files) {
        SCOPED_TRACE(file.what);
        const hq::ui::test::StartUpBox box = hq::ui::test::ShowStartUpBox(
            HQ7WEDT_PROGRAM, {file.path}, folder_.Path(), std::string("wedt-start-up-box-") + file.what);
        EXPECT_TRUE(box.windowShown) << box.stack;
        EXPECT_TRUE(box.boxShown) << box.stack;
        EXPECT_TRUE(box.boxOnTop) << box.stack;
    }
}

// The window closed maximized opens maximized again and un-maximizes to
// the place and size the user last gave it.
TEST_F(WedtWindow, ClosedMaximizedComesBackToItsNormalRectangle) {
    std::optional<TestProgram> program;
    hq::ui::test::ExpectMaximizedRoundTrip(
        [&] {
            program.emplace(board_, &prompt_);
            program->SetFpgaPath(HQ_TEST_RECPLAY);
            EXPECT_TRUE(program->Start({}));
            return program->Frame();
        },
        [&] {
            program->Frame()->Close(true);
            Flush();
            program.reset();
            Flush();
        },
        wxRect(150, 100, 640, 480), "wedt-maximized");
}

TEST_F(WedtWindow, ProgramStartsFromItsCommandLineOnTheEmulatedUnit) {
    const std::string wav = hq::test::WriteWav(folder_ / "cmd.wav", Voice(800), {}, 16000);
    const hq::test::ProgramRun run =
        hq::test::RunOnEmulatedUnit(HQ7WEDT_PROGRAM, {hq::ui::kCloseAfterStart, wav}, folder_.Path(), folder_.Path());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    const std::string& output = run.output;
    EXPECT_EQ(output, "Hq7Wedt started: cmd.wav, 800 samples at 16000 Hz\n");
    // The end wrote the settings and the output-gain file.
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "HqEnv.cfg"));
}


// ---- keys as a user types them: every key of the accelerator table reaches
// its command through the window's real key path, ahead of the menu bar's
// mnemonics and the view's own keys; Enter and Escape in every dialog.

using namespace hq::ui::test;
using namespace hq::ui::test::modifiers;

TEST_F(WedtWindow, EveryKeyOfTheTableReachesItsCommand) {
    // The accelerator table of the wave editor, key by key.
    const std::vector<KeyCommand> table = {
        {{C, 'A'}, WxId(kCmdSelectAll)},
        {{A, 'A'}, WxId(kCmdSaveAs)},
        {{C | S, 'A'}, WxId(kCmdAmplitude)},
        {{C, 'C'}, WxId(kCmdCopy)},
        {{C, WXK_INSERT}, WxId(kCmdCopy)},
        {{C, 'D'}, WxId(kCmdDelete)},
        {{C, 'F'}, WxId(kCmdFadeIn)},
        {{A, 'F'}, WxId(kCmdChangeFs)},
        {{C | A, 'F'}, WxId(kCmdFadeOut)},
        {{C, 'I'}, WxId(kCmdInsertSilence)},
        {{A, 'I'}, WxId(kCmdInsertFile)},
        {{C, 'L'}, WxId(kCmdSilence)},
        {{C, 'M'}, WxId(kCmdMixing)},
        {{C, 'N'}, WxId(kCmdNew)},
        {{C, 'O'}, WxId(kCmdOpen)},
        {{C, 'P'}, WxId(kCmdChangePitch)},
        {{C, 'S'}, WxId(kCmdSave)},
        {{A, 'S'}, WxId(kCmdSetup)},
        {{C | A, 'S'}, kStatusBarToggle},
        {{C | S, 'S'}, WxId(kCmdSynchronous)},
        {{C | A, 'Y'}, WxId(kCmdSynchronous)},
        {{C | A, 'T'}, kToolbarToggle},
        {{C, 'V'}, WxId(kCmdPaste)},
        {{C, 'W'}, WxId(kCmdInsertWave)},
        {{C, 'X'}, WxId(kCmdCut)},
        {{S, WXK_DELETE}, WxId(kCmdCut)},
        {{C, 'Y'}, WxId(kCmdRedo)},
        {{C, 'Z'}, WxId(kCmdUndo)},
        {{A, WXK_BACK}, WxId(kCmdUndo)},
        {{C, WXK_UP}, WxId(kCmdExpandLevel)},
        {{C, WXK_DOWN}, WxId(kCmdShrinkLevel)},
        {{C, WXK_RIGHT}, WxId(kCmdExpandTime)},
        {{C, WXK_LEFT}, WxId(kCmdShrinkTime)},
        {{A, WXK_RIGHT}, WxId(kCmdScrollRight)},
        {{A, WXK_LEFT}, WxId(kCmdScrollLeft)},
        {{0, WXK_F1}, WxId(kCmdRec)},
        {{0, WXK_F2}, WxId(kCmdPlay)},
        {{0, WXK_F3}, WxId(kCmdRepeat)},
        {{0, WXK_F4}, WxId(kCmdPlayDoubleSpeed)},
        {{A, WXK_F4}, WxId(kCmdExit)},
        {{0, WXK_F5}, WxId(kCmdStop)},
    };
    CWedtProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({hq::test::WriteWav(folder_ / "keys.wav", Voice(4000), {}, 8000)}));
    ExpectKeysReachCommands(program.Frame(), program.View(), table);
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

TEST_F(WedtWindow, KeysRunTheirCommandsInsteadOfMenusAndScrolling) {
    CWedtProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({hq::test::WriteWav(folder_ / "keys.wav", Voice(40000), {}, 8000)}));
    ASSERT_TRUE(Focus(program.Frame(), program.View()));
    // Ctrl+Right and Ctrl+Left change the time scale, Ctrl+Up the level.
    Type({C, WXK_RIGHT});
    EXPECT_EQ(program.Model().timeScale, -1);
    Type({C, WXK_LEFT});
    Type({C, WXK_LEFT});
    EXPECT_EQ(program.Model().timeScale, 1);
    const int level = program.Model().levelScale;
    Type({C, WXK_UP});
    EXPECT_EQ(program.Model().levelScale, level + 1);
    // Alt+F is Change Fs, Alt+S Setup.
    ExpectKeyOpensDialog({A, 'F'}, "Sampling Fs");
    ExpectKeyOpensDialog({A, 'S'}, "Setup");
    EXPECT_EQ(program.Doc().fs, 8000);
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

TEST_F(WedtWindow, KeysComeBackAfterEveryDialogAndBoxAndStopReachesPlayback) {
    CWedtProgram program(board_);  // messages as message boxes
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({hq::test::WriteWav(folder_ / "back.wav", Voice(8000), {}, 8000)}));
    auto key = [](Key k) { return [k] { Type(k); }; };
    const std::vector<DialogVisit> visits = {
        {"Change Fs", key({A, 'F'}), {{0, WXK_RETURN}}},
        {"message box", [&] { program.Doc().Prompt().Show("A message.", hq::MsgIcon::Exclamation); }, {{0, WXK_RETURN}}},
    };
    ExpectKeysBackAfterDialogs(program.Frame(), program.View(), visits,
                               {{{A, 'F'}, WxId(kCmdChangeFs)},
                                {{C | A, 'Y'}, WxId(kCmdSynchronous)},
                                {{A, WXK_BACK}, WxId(kCmdUndo)}});
    EXPECT_NE(program.Doc().fs, 8000);  // Change Fs ran
    // Repeat opens the level meter; F5 stops it without a click.
    ExpectStopWhileToolWindowShows({0, WXK_F3}, {0, WXK_F5}, [&] { program.Command(kCmdStop); });
    EXPECT_EQ(program.Doc().playing, 0);
    program.Doc().modified = false;
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

int RateButtonId(int rate) {
    for (const RateButton& b : SamplingFsButtons())
        if (b.rate == rate) return b.id;
    return wxID_NONE;
}

// A keyboard user chooses a rate: the dialog opens on the checked rate and
// an arrow moves to another, which OK takes.
TEST_F(WedtWindow, ArrowsChooseTheSamplingRate) {
    wxFrame* frame = ShowOwnerFrame("Hq7Wedt");
    auto* dialog = new CSamplingFsDlg(frame, 8000);
    wxRadioButton* chosen = ChooseWithArrow(dialog, frame, WXK_DOWN);
    ASSERT_NE(chosen, nullptr);
    int rate = 0;
    for (const RateButton& b : SamplingFsButtons())
        if (b.id == chosen->GetId()) rate = b.rate;
    EXPECT_EQ(dialog->rate, rate);
    EXPECT_NE(rate, SamplingFsStartFor(8000).checkedRate);
    dialog->Destroy();
    frame->Destroy();
    Flush();
}

TEST_F(WedtWindow, EnterAndEscapeInEveryDialog) {
    wxFrame* frame = ShowOwnerFrame("Hq7Wedt");
    const std::vector<std::int16_t> samples = {0, 1000, -2000, 16384};
    hq::wedt::SetupValues setup;
    setup.fs = 8000;
    setup.monitorMode = 9;
    setup.stMo = 0;
    setup.bitSize = 16;
    setup.userMemory = 1024;
    const std::vector<DialogCase> cases = {
        {"Amplitude", [&](wxWindow* p) { return new CAmplitudeDlg(p, samples.data(), nullptr, 0, 3); }},
        {"Sampling Fs", [](wxWindow* p) { return new CSamplingFsDlg(p, 8000); }},
        {"Insert Silence", [](wxWindow* p) {
             auto* d = new CInsertSilenceDlg(p);
             d->lengthEdit->SetValue("0.5");
             return d;
         }},
        {"Wave Properties", [](wxWindow* p) {
             auto* d = new CWavePropertiesDlg(p, 8000);
             d->frequencyEdit->SetValue("1000");
             d->levelEdit->SetValue("50");
             d->timeEdit->SetValue("0.1");
             return d;
         }},
        {"Pitch", [](wxWindow* p) { return new CPitchDlg(p); }},
        {"Setup", [&](wxWindow* p) { return new CWaveSetupDlg(p, setup); }},
        {"Setup", [&](wxWindow* p) { return new CWaveSetupSourceDlg(p, setup); }},  // with the source
        {"Select Channel", [](wxWindow* p) { return new CSelectChannelDlg(p); }},
    };
    ExpectEnterAndEscape(frame, cases);
    // The keyboard starts on the first control that takes input: a field,
    // a list, or the checked button of a radio group.
    hq::ui::test::ExpectKeyboardStartsOn(frame, cases,
                                         {{"Amplitude", IDC_AMP_RATIO},
                                          {"Sampling Fs", RateButtonId(SamplingFsStartFor(8000).checkedRate)},
                                          {"Insert Silence", IDC_SILENCE_TIME},
                                          {"Wave Properties", IDC_WAVE_TYPE},
                                          {"Pitch", IDC_PITCH_RATIO},
                                          {"Setup", IDC_SETUP_FS},
                                          {"Select Channel", CSelectChannelDlg::IDC_L_CHANNEL}});
    {
        SCOPED_TRACE("Monitoring: Enter records, Escape cancels; a disabled Record ignores Enter");
        auto* monitoring = new CMonitoringDlg(frame, 8000);
        int records = 0, cancels = 0;
        monitoring->onRecord = [&] { ++records; };
        monitoring->onCancel = [&] { ++cancels; };
        monitoring->Show();
        ASSERT_TRUE(Focus(monitoring));
        Type({0, WXK_RETURN});
        Type({0, WXK_ESCAPE});
        EXPECT_EQ(records, 1);
        EXPECT_EQ(cancels, 1);
        monitoring->DisableRecord();
        Type({0, WXK_RETURN});
        EXPECT_EQ(records, 1);
        EXPECT_TRUE(monitoring->IsShown());
        monitoring->Destroy();
    }
    frame->Destroy();
    hq::ui::test::Flush();
}

}  // namespace
