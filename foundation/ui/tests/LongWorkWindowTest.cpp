// The long-work runner on the windows: the progress window is painted
// while the work runs, or the owner shows the progress in its own controls;
// the windows take no input and no second work, the work's messages open
// on the window thread, and the keyboard is back where it was afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "ProgressShot.h"
#include "WxKeys.h"
#include "WxTestEnv.h"
#include "hq/ui/LongWorkWindow.h"
#include "hq/ui/ProgressBar.h"
#include "hq/ui/WxPrompt.h"

namespace {

using namespace hq::ui;
using hq::ui::test::Flush;

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

// Answers every modal dialog at once, noting where it ran.
class ModalAnswerer : public wxModalDialogHook {
public:
    ModalAnswerer() { Register(); }
    ~ModalAnswerer() override { Unregister(); }
    int shown = 0;
    bool allOnMain = true;

protected:
    int Enter(wxDialog*) override {
        ++shown;
        allOnMain = allOnMain && wxThread::IsMain();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

TEST(LongWorkWindow, IsPaintedWhileTheWorkRunsAndTheKeyboardComesBack) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(600, 400));
    auto* edit = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    frame->Raise();
    Flush();
    edit->SetFocus();
    Flush();
    LongWork work(frame, {"Processing...", "Message 1", 137, 1012, 1005, 1013});
    hq::ui::test::ProgressShot shot("long_work_processing");
    bool inputDuringWork = true;
    bool refused = false;
    std::atomic<bool> asked{false};
    wxTimer nested;
    nested.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        inputDuringWork = frame->IsEnabled();
        refused = !work.Run([] { ADD_FAILURE() << "ran beside the work"; });
        asked = true;
    });
    nested.StartOnce(20);
    // The work waits for the second request (the pictures hold it from half
    // way until they are taken).
    const bool ran = work.Run([&] {
        SharedProgress& p = work.Progress();
        p.SetText("Register All Files in Folder...");
        p.SetRange(150);
        hq::ui::test::LookUntil([&] { return asked.load(); });
        for (int i = 1; i <= 150; ++i) p.SetPos(i);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(asked);
    shot.Check(2);
    EXPECT_EQ(shot.Title(), "Processing...");
    EXPECT_FALSE(inputDuringWork);
    EXPECT_TRUE(refused);
    EXPECT_EQ(LongWork::ShownWindow(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    Flush();
    EXPECT_EQ(wxWindow::FindFocus(), edit);
    frame->Destroy();
    Flush();
}

TEST(LongWorkWindow, ShowsItsLinesAndBarAndShortWorkShowsNoWindowWhenDelayed) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    frame->Show();
    Flush();
    // Work that ends within the delay, however slow the machine: no window.
    LongWork quick(frame, {"Hq7Wedt", "Change Fs ...", wxID_ANY, wxID_ANY, wxID_ANY, wxID_NONE, 320,
                           std::chrono::duration_cast<std::chrono::milliseconds>(hq::ui::test::kPatience)});
    std::atomic<bool> seen{false};
    quick.onRound = [&] { seen = seen || LongWork::ShownWindow(); };
    EXPECT_TRUE(quick.Run([] {}));
    EXPECT_FALSE(seen);

    LongWork shown(frame, {"Processing...", "Message 1", 137, 1012, 1005, 1013});
    shown.Progress().SetText("Rename All Files...");
    shown.Progress().SetRange(4);
    shown.onRound = [&] {
        if (CLongWorkDlg* w = LongWork::ShownWindow()) {
            EXPECT_EQ(w->GetId(), 137);
            EXPECT_EQ(w->firstLine->GetLabel(), "Rename All Files...");
            EXPECT_EQ(w->bar->GetId(), 1005);
            ASSERT_NE(w->secondLine, nullptr);
            EXPECT_EQ(w->secondLine->GetId(), 1013);
            EXPECT_EQ(w->secondLine->GetLabel(), "");
            if (w->bar->GetValue() == 1) seen = true;
        }
    };
    EXPECT_TRUE(shown.Run([&] {
        shown.Progress().SetPos(1);
        hq::ui::test::LookUntil([&] { return seen.load(); });
    }));
    EXPECT_TRUE(seen);
    frame->Destroy();
    Flush();
}

TEST(LongWorkWindow, MessagesOfTheWorkOpenOnTheWindowThread) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    frame->Show();
    Flush();
    ModalAnswerer answerer;
    WxUserPrompt prompt(frame);
    LongWork work(frame, {"Create ROM File(s)", "Intermediate File Creating !!!", 145, 1071, 1072});
    hq::MsgAnswer answer = hq::MsgAnswer::Cancel;
    EXPECT_TRUE(work.Run([&] { answer = prompt.Show("Over-write?", hq::MsgIcon::Exclamation, hq::MsgButtons::OkCancel); }));
    EXPECT_EQ(answerer.shown, 1);
    EXPECT_TRUE(answerer.allOnMain);
    EXPECT_EQ(answer, hq::MsgAnswer::Ok);
    frame->Destroy();
    Flush();
}

// The owner shows the progress itself (the ROM writer's status line and
// bar): every step the work holds until it was shown, the owner stays
// enabled while other windows take no input, and no progress window opens.
TEST(LongWorkWindow, TheOwnerShowsTheProgressInItsOwnControls) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other");
    frame->Show();
    other->Show();
    Flush();
    std::vector<SharedProgress::Shown> shown;
    std::atomic<long long> shownPos{-1};
    bool ownerEnabled = true, otherDisabled = true, busy = true, window = false;
    auto work = LongWork::ShownInOwner(frame, [&](const SharedProgress::Shown& s) {
        shown.push_back(s);
        shownPos = s.pos;
        if (!LongWork::Running()) return;
        ownerEnabled = ownerEnabled && frame->IsEnabled();
        otherDisabled = otherDisabled && !other->IsEnabled();
        busy = busy && wxIsBusy();
        window = window || LongWork::ShownWindow();
    });
    SharedProgress& progress = work->Progress();
    EXPECT_TRUE(work->Run([&] {
        progress.SetText("Now ROM writing...");
        progress.SetRange(3);
        for (long long pos = 1; pos <= 3; ++pos) {
            progress.SetPos(pos);
            hq::ui::test::LookUntil([&] { return shownPos == pos; });
        }
        progress.SetText("");
        progress.SetPos(0);
    }));
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown.front(), (SharedProgress::Shown{}));
    for (long long pos = 1; pos <= 3; ++pos)
        EXPECT_NE(std::find(shown.begin(), shown.end(), SharedProgress::Shown{"Now ROM writing...", 3, pos}),
                  shown.end())
            << pos;
    // What the work left shows once it has ended.
    EXPECT_EQ(shown.back(), (SharedProgress::Shown{"", 3, 0}));
    EXPECT_TRUE(ownerEnabled);
    EXPECT_TRUE(otherDisabled);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(window);
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
    other->Destroy();
    frame->Destroy();
    Flush();
}

// A key typed into the owner while the work runs: with the wait cursor
// alone (composite playback loading its cells) it waits and reaches the
// focused control once the work is over; with the progress in the owner's
// own controls (the ROM writer, whose command disables its controls) it is
// dropped.
// The close box clicked while the work holds the window: the window
// closes once the command is over, also when the command goes on to more
// long work straight after.
TEST(LongWorkWindow, TheCloseBoxClickedDuringTheWorkClosesTheWindowAfterwards) {
    struct Case {
        const char* name;
        bool progressWindow;
        int works;
    };
    for (const Case& c : {Case{"progress window", true, 1}, Case{"wait cursor alone", false, 1},
                          Case{"two works in a row", false, 2}}) {
        SCOPED_TRACE(c.name);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(400, 200));
        frame->Show();
        ASSERT_TRUE(hq::ui::test::WaitUntilPlaced(frame));
        const wxWeakRef<wxFrame> alive(frame);
        int closes = 0;
        // As the programs do: no closing while long work runs.
        frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
            if (LongWork::Running() && event.CanVeto()) return event.Veto();
            ++closes;
            frame->Destroy();
        });
        for (int i = 0; i < c.works; ++i) {
            auto work = c.progressWindow ? std::make_unique<LongWork>(frame, ProgressLook{"Processing...", "Message 1"})
                                         : LongWork::ShownInOwner(frame, {});
            std::atomic<int> rounds{0}, pressedAt{-1};
            work->onRound = [&] {
                if (pressedAt < 0 && i == 0) {
                    hq::ui::test::PressCloseBox(frame);
                    pressedAt = rounds.load();
                }
                ++rounds;
            };
            // Each work ends once the window thread has served its events a
            // few times (after the click, in the first).
            EXPECT_TRUE(work->Run([&] { hq::ui::test::LookUntil([&] { return rounds > pressedAt + 2; }); }));
            EXPECT_EQ(closes, 0) << "closed while work " << i + 1 << " ran";
        }
        EXPECT_TRUE(hq::ui::test::PumpUntil([&] { return !alive; })) << "the window stayed";
        EXPECT_EQ(closes, 1);
        if (alive) alive->Destroy();
        Flush();
    }
}

TEST(LongWorkWindow, AKeyTypedWhileTheOwnerWaitsIsTakenAfterwardsUnlessItShowsTheProgress) {
    for (const bool showsProgress : {false, true}) {
        SCOPED_TRACE(showsProgress ? "progress in the owner" : "wait cursor alone");
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 100), wxSize(400, 200));
        auto* edit = new wxTextCtrl(frame, wxID_ANY);
        frame->Show();
        ASSERT_TRUE(hq::ui::test::Focus(frame, edit));
        LongWork::ShowProgress show;
        if (showsProgress) show = [](const SharedProgress::Shown&) {};
        auto work = LongWork::ShownInOwner(frame, show);
        std::atomic<int> rounds{0}, typedAt{-1};
        work->onRound = [&] {
            if (typedAt < 0) {
                hq::ui::test::TypeOnly({0, 'x'});
                typedAt = rounds.load();
            }
            ++rounds;
        };
        // The work ends once the window thread has served its events after
        // the key came.
        EXPECT_TRUE(work->Run([&] { hq::ui::test::LookUntil([&] { return typedAt >= 0 && rounds > typedAt + 2; }); }));
        EXPECT_EQ(edit->GetValue(), "") << "taken while the work ran";
        Flush();
        EXPECT_EQ(edit->GetValue(), showsProgress ? "" : "x");
        frame->Destroy();
        Flush();
    }
}

}  // namespace
