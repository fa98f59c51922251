// Change Fs in the wave editor's window (run under xvfb), held half way:
// while the rate converter runs, the window handles paints and timers,
// shows the wait cursor and a progress window, and takes no command, not
// even from keys typed meanwhile; the result is the converter's, bit for
// bit.  What the work has to say opens over the window once it has ended.
// The progress window cannot be closed while the work runs.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "EditDlgs.h"
#include "WedtProgram.h"
#include "WxKeys.h"
#include "ProgressShot.h"
#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/ui/Profile.h"
#include "hq/wedt/Resampler.h"

namespace {

using namespace hq::wedt;
using Samples = std::vector<std::int16_t>;

// Answers the Sampling Fs dialog with a rate, without showing it; any
// other dialog is counted and cancelled.
class SamplingFsAnswer : public wxModalDialogHook {
public:
    explicit SamplingFsAnswer(int rate) : rate_(rate) { Register(); }
    ~SamplingFsAnswer() override { Unregister(); }
    int others = 0;

protected:
    int Enter(wxDialog* dialog) override {
        auto* fs = dynamic_cast<CSamplingFsDlg*>(dialog);
        if (!fs || answered_) {
            ++others;
            return wxID_CANCEL;
        }
        answered_ = true;
        fs->rate = rate_;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    int rate_;
    bool answered_ = false;
};

// A voice of `count` samples that is not silent.
Samples LongVoice(std::size_t count) {
    Samples voice(count);
    for (std::size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<std::int16_t>((static_cast<int>(i % 173) - 86) * 300 + static_cast<int>(i % 7) * 11);
    return voice;
}

bool ProgressWindowShown() {
    hq::ui::CLongWorkDlg* window = hq::ui::LongWork::ShownWindow();
    return window && window->IsShown();
}

// The wave editor on the emulated unit, started on a 10 s voice at
// 8000 Hz, its messages recorded.
struct OnALongVoice {
    struct Settings {
        Settings() { hq::ui::InitProfile("Hq7WedtLongWorkTest"); }
    } settings;
    hq::test::TestFolder folder;
    hq::RecordingPrompt prompt;
    std::shared_ptr<CUnitBoard> board = std::make_shared<CUnitBoard>(std::make_shared<hq::EmulatedUnit>());
    Samples voice = LongVoice(8000 * 10);
    std::string wav = hq::test::WriteWav(folder / "long.wav", voice, {}, 8000);
    CWedtProgram program{board, &prompt};

    bool Start() {
        program.SetFpgaPath(HQ_TEST_RECPLAY);
        return program.Start({wav});
    }
};

TEST(LongWorkWindow, ChangeFsOnALongVoiceKeepsTheWindowAlive) {
    hq::ui::InitProfile("Hq7WedtLongWorkTest");
    wxConfigBase::Get()->DeleteAll();
    OnALongVoice on;
    auto& [settings, folder, prompt, board, voice, wav, program] = on;
    Samples expected = voice;
    expected.resize(static_cast<std::size_t>(ResampledCount(std::int64_t(voice.size()), 8000, 44100)));
    ResampleRange(expected.data(), 0, std::int64_t(voice.size()) - 1, 8000, 44100, false);

    ASSERT_TRUE(on.Start());
    hq::ui::test::Flush();
    ASSERT_EQ(program.Doc().countL, static_cast<int>(voice.size())) << prompt.Last();
    const std::size_t undoBefore = program.Doc().undo.Count();

    // What the window does while the work runs.
    int timers = 0, paints = 0;
    bool busy = true, commandEnabled = false, progressShown = false, mouseMoved = false;
    // The work is held half way until the window has been seen alive:
    // timers, a paint and the progress window, however fast the machine.
    std::atomic<bool> seen{false};
    hq::ui::SharedProgress::SetStepWatch([&](const hq::ui::SharedProgress::Shown& shown) {
        if (shown.range <= 0 || shown.pos * 2 < shown.range) return;
        hq::ui::test::LookUntil([&] { return seen.load(); });
    });
    const int mouseState = program.Model().mouseState, scrollPos = program.Model().scrollPos;
    hq::ui::test::ProgressShot shot("wedt_change_fs_progress");
    CHq7WedtView* view = program.View();
    view->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        if (program.LongWorkRunning()) ++paints;
        e.Skip();
    });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!program.LongWorkRunning()) return;
        ++timers;
        busy = busy && wxIsBusy();
        commandEnabled = commandEnabled || program.IsEnabled(kCmdUndo) || program.IsEnabled(kCmdPlay);
        progressShown = progressShown || ProgressWindowShown();
        program.Command(kCmdUndo);  // refused: nothing reaches the document
        // A click and a drag that reach the view do nothing.
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_RIGHT_DOWN}) {
            wxMouseEvent mouse(type);
            mouse.SetPosition(wxPoint(200 + timers, 150));
            mouse.m_leftDown = type != wxEVT_RIGHT_DOWN;
            view->ProcessWindowEvent(mouse);
        }
        mouseMoved = mouseMoved || program.Model().mouseState != mouseState || program.Model().scrollPos != scrollPos;
        view->Refresh();            // as when the window is uncovered
        seen = timers > 5 && paints > 0 && progressShown;
    });
    timer.Start(20);
    {
        SamplingFsAnswer answer(44100);
        program.Command(kCmdChangeFs);
    }
    timer.Stop();
    hq::ui::SharedProgress::SetStepWatch({});

    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    EXPECT_GT(timers, 5);
    EXPECT_GT(paints, 0);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(commandEnabled);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(mouseMoved);
    shot.Check();
    EXPECT_EQ(shot.Title(), "Hq7Wedt");
    EXPECT_FALSE(program.LongWorkRunning());
    hq::ui::test::Flush();
    EXPECT_FALSE(wxIsBusy());

    // The converter's result, once, with one undo entry.
    EXPECT_EQ(program.Doc().fs, 44100);
    ASSERT_EQ(program.Doc().countL, static_cast<int>(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), program.Doc().bufferL.begin()));
    EXPECT_EQ(program.Doc().undo.Count(), undoBefore + 1);
    EXPECT_TRUE(program.IsEnabled(kCmdUndo));

    program.Doc().modified = false;
    program.Frame()->Close(false);
    hq::ui::test::Flush();
    EXPECT_TRUE(program.Closed());
}

// The progress window of Change Fs (no Cancel) asks the window manager for
// no close box.  Asked to close all the same (the close box openbox draws),
// it stays on the screen and its bar moves on: hidden, it would leave the
// main window disabled with nothing to say why.  The work is held a
// quarter of the way until the request has been handled.
TEST(LongWorkWindow, TheProgressWindowAskedToCloseStaysAndMovesOn) {
    OnALongVoice on;
    auto& [settings, folder, prompt, board, voice, wav, program] = on;
    ASSERT_TRUE(on.Start());
    hq::ui::test::Flush();

    bool asked = false, closeAllowed = true, hidden = false;
    int closeRequests = 0, roundsAfter = 0;
    hq::ui::test::ProgressShot shot("wedt_change_fs_progress_asked_to_close");
    // Pictures once the window has served a few rounds after the request.
    shot.From([&] { return roundsAfter >= 3; });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        hq::ui::CLongWorkDlg* window = hq::ui::LongWork::ShownWindow();
        if (!program.LongWorkRunning() || !window) return;
        if (!asked) {
            if (!hq::ui::IsOnScreenInPlace(window)) return;
            closeAllowed = hq::ui::test::HintsAllowClose(window);
            window->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
                ++closeRequests;
                event.Skip();  // to the window's own handling
            });
            asked = true;
            hq::ui::test::CloseThroughWindowManager(window);
            return;
        }
        hidden = hidden || !window->IsShown();
        if (closeRequests > 0) ++roundsAfter;
    });
    timer.Start(20);
    {
        SamplingFsAnswer answer(44100);
        program.Command(kCmdChangeFs);
    }
    timer.Stop();

    EXPECT_FALSE(closeAllowed) << "the progress window asks for a close box";
    EXPECT_GE(closeRequests, 1) << "the request did not reach the progress window";
    EXPECT_FALSE(hidden) << "the progress window closed while the work ran";
    shot.Check(2);
    EXPECT_EQ(shot.Title(), "Hq7Wedt");
    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    EXPECT_EQ(program.Doc().fs, 44100);
    EXPECT_EQ(program.Doc().countL, static_cast<int>(ResampledCount(std::int64_t(voice.size()), 8000, 44100)));
    // The request was the progress window's alone: the program goes on.
    hq::ui::test::Flush();
    EXPECT_EQ(hq::ui::LongWork::ShownWindow(), nullptr);
    EXPECT_FALSE(program.Closed());
    EXPECT_TRUE(program.Frame()->IsEnabled());

    program.Doc().modified = false;
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

TEST(LongWorkWindow, KeysTypedWhileChangeFsRunsNeverReachTheDocument) {
    using namespace hq::ui::test::modifiers;
    OnALongVoice on;
    auto& [settings, folder, prompt, board, voice, wav, program] = on;
    ASSERT_TRUE(on.Start());
    ASSERT_TRUE(hq::ui::test::Focus(program.Frame(), program.View()));
    const int timeScale = program.Model().timeScale;
    const std::size_t undoBefore = program.Doc().undo.Count();

    // Keys that would open a dialog or change the view or the document
    // had they reached the window (Change Fs, Shrink Time Scale, Delete,
    // Cut, Undo), typed one by one over the run: the first half from the
    // start, the rest once the progress window shows.  The work is held
    // half way until every key is typed and the window thread has taken
    // the events it made.
    const std::vector<hq::ui::test::Key> keys = {
        {A, 'F'}, {C, WXK_LEFT}, {0, WXK_DELETE}, {S, WXK_DELETE}, {C, 'Z'}, {C, 'D'}};
    std::size_t typed = 0;
    std::atomic<bool> handled{false};
    hq::ui::SharedProgress::SetStepWatch([&](const hq::ui::SharedProgress::Shown& shown) {
        if (shown.range <= 0 || shown.pos * 2 < shown.range) return;
        hq::ui::test::LookUntil([&] { return handled.load(); });
    });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!program.LongWorkRunning()) return;
        if (typed < keys.size() / 2 || (typed < keys.size() && ProgressWindowShown())) {
            // In the display's queue once typed; the rounds of the work
            // take them before the next tick.
            hq::ui::test::TypeOnly(keys[typed]);
            ++typed;
        } else if (typed == keys.size()) {
            handled = true;
        }
    });
    timer.Start(20);
    auto answer = std::make_unique<SamplingFsAnswer>(44100);
    program.Command(kCmdChangeFs);
    timer.Stop();
    hq::ui::SharedProgress::SetStepWatch({});
    EXPECT_EQ(typed, keys.size()) << "the work ended before every key was typed";
    EXPECT_TRUE(handled);
    hq::ui::test::Flush();

    EXPECT_EQ(answer->others, 0);  // no dialog opened by the keys
    answer.reset();
    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    EXPECT_EQ(program.Doc().fs, 44100);
    EXPECT_EQ(program.Doc().countL, static_cast<int>(ResampledCount(std::int64_t(voice.size()), 8000, 44100)));
    EXPECT_EQ(program.Doc().undo.Count(), undoBefore + 1);
    EXPECT_EQ(program.Model().timeScale, timeScale);
    // Once the work has ended the keys are the view's again, as they were
    // before it: Ctrl+Left changes the time scale, Alt+F is Change Fs (not
    // the File menu).
    EXPECT_EQ(wxWindow::FindFocus(), program.View());
    hq::ui::test::Type({C, WXK_LEFT});
    EXPECT_EQ(program.Model().timeScale, timeScale + 1);
    hq::ui::test::ExpectKeyOpensDialog({A, 'F'}, "Sampling Fs");

    program.Doc().modified = false;
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

TEST(LongWorkWindow, AfterTheStartUpWorkTheKeysAreTheViews) {
    // The start-up work (the monitor buffer) runs with the windows
    // disabled; once it has ended the view has the keyboard without a
    // click: Alt+F is Change Fs, not the File menu.
    hq::ui::InitProfile("Hq7WedtLongWorkTest");
    hq::test::TestFolder folder;
    hq::RecordingPrompt prompt;
    auto board = std::make_shared<CUnitBoard>(std::make_shared<hq::EmulatedUnit>());
    const std::string wav = hq::test::WriteWav(folder / "short.wav", LongVoice(8000), {}, 8000);
    CWedtProgram program(board, &prompt);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({wav}));
    wxUIActionSimulator().MouseMove(program.Frame()->GetScreenRect().GetPosition() + wxPoint(300, 300));
    // The keyboard comes to the view by itself (no click).
    ASSERT_TRUE(hq::ui::test::PumpUntil(
        [&] { return hq::ui::test::HasFocusIn(program.Frame()) && wxWindow::FindFocus() == program.View(); }));
    hq::ui::test::CommandRecorder recorder;
    program.Frame()->PushEventHandler(&recorder);
    hq::ui::test::Type({wxMOD_ALT, 'F'});
    program.Frame()->RemoveEventHandler(&recorder);
    EXPECT_EQ(recorder.commands, std::vector<int>{WxId(kCmdChangeFs)});
    EXPECT_EQ(recorder.menusOpened, 0);
    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

TEST(LongWorkWindow, MessagesOfTheWorkOpenOverTheWindowAndAnswerTheirKeys) {
    hq::ui::InitProfile("Hq7WedtLongWorkTest");
    hq::test::TestFolder folder;
    auto board = std::make_shared<CUnitBoard>(std::make_shared<hq::EmulatedUnit>());
    const std::string wav = hq::test::WriteWav(folder / "short.wav", LongVoice(8000), {}, 8000);
    CWedtProgram program(board);  // messages as message boxes
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({wav}));
    hq::ui::test::Flush();

    // Work that has something to say, held until it has ended, as the
    // operations run it; it runs until the progress window shows.
    for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
        SCOPED_TRACE(key == WXK_RETURN ? "Enter" : "Escape");
        DeferredPrompt messages;
        std::atomic<bool> windowShown{false};
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { windowShown = windowShown || ProgressWindowShown(); });
        watch.Start(10);
        EXPECT_TRUE(program.Doc().RunLongWork("Open", [&](hq::ui::SharedProgress&) {
            hq::ui::test::LookUntil([&] { return windowShown.load(); });
            messages.Error("File read error.");
        }));
        watch.Stop();
        EXPECT_TRUE(windowShown);
        wxWindow* owner = nullptr;
        hq::ui::test::TypeIntoModal typing({{0, key}}, [&](wxDialog& box) { owner = box.GetParent(); });
        messages.Replay(program.Doc().Prompt());
        EXPECT_NE(typing.Dialog(), nullptr);
        EXPECT_FALSE(typing.TimedOut());
        EXPECT_EQ(owner, program.Frame());
        const wxRect box = typing.PlacedRect();
        const wxPoint centre = box.GetPosition() + box.GetSize() / 2;
        const wxPoint ownerCentre = program.Frame()->GetScreenRect().GetPosition() + program.Frame()->GetSize() / 2;
        EXPECT_NEAR(centre.x, ownerCentre.x, 40);
        EXPECT_NEAR(centre.y, ownerCentre.y, 40);
        hq::ui::test::Flush();
    }

    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

}  // namespace
