// Starts wxWidgets once for a window test executable (a display is needed:
// the tests run under xvfb-run) and points the settings at a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Patience.h"
#include "Pictures.h"
#include "hq/ui/DialogPlacement.h"
#include "hq/ui/Profile.h"
#include "hq/ui/Screens.h"

namespace hq::ui::test {

class WxEnvironment : public testing::Environment {
public:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("hq_ui_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        ::setenv("HQ_USER_DIR", folder_.c_str(), 1);
        static char name[] = "hq_ui_test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // Settings of tests that name no program of their own go to the
        // fresh folder too, never to a file in the user's home folder.
        InitProfile(name);
        // Log messages and failed wx assertions go to the test output, never
        // to a dialog that would wait for a click.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                              const wxString& cond, const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str(), line)
                << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string() << ": "
                << msg.utf8_string();
        });
        loop_ = new wxEventLoop;
        wxEventLoopBase::SetActive(loop_);
        // Dialogs keep with their owner as in every program of the suite.
        KeepDialogsWithTheirOwner();
    }
    void TearDown() override {
        wxEventLoopBase::SetActive(nullptr);
        delete loop_;
        wxTheApp->OnExit();
        wxEntryCleanup();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static std::filesystem::path Folder() { return folder_; }

private:
    inline static std::filesystem::path folder_;
    wxEventLoop* loop_ = nullptr;
};

// While it lives, the file and folder choosers the program opens do not
// show: each is answered by `answer` (hq::ui::AnswerChoosers).
class ChooserAnswers {
public:
    explicit ChooserAnswers(ChooserAnswer answer) { AnswerChoosers(std::move(answer)); }
    // Each chooser in turn gets the next path; one more cancels.
    explicit ChooserAnswers(std::vector<std::string> paths)
        : ChooserAnswers([paths = std::move(paths), next = std::size_t{0}](
                             const std::string&) mutable -> std::optional<std::vector<std::string>> {
              if (next >= paths.size()) return std::nullopt;
              return std::vector<std::string>{paths[next++]};
          }) {}
    ~ChooserAnswers() { AnswerChoosers({}); }
    ChooserAnswers(const ChooserAnswers&) = delete;
    ChooserAnswers& operator=(const ChooserAnswers&) = delete;
};

// Lets pending window events run (pending deletions included).
inline void Flush() {
    for (int i = 0; i < 5; ++i) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Waits until the display server has handled every request made so far
// (keys typed through the simulator, whose connection is closed and so
// handled to its end once a call returns), so that the events they made
// are in the window layer's queue.
void SyncWithDisplay();

// Sends the top-level window of this program the window manager's request
// to close it, as its close box does; the request is in the window layer's
// queue on return.
void PressCloseBox(wxWindow* frame);

// Asks the window manager to close the top-level window of this program,
// as the user does by its close box or its key (_NET_CLOSE_WINDOW); the
// window manager passes the request on to the program.  On a display
// without a window manager that takes the request, the window gets it
// straight away (PressCloseBox).  The request is on its way on return.
void CloseThroughWindowManager(const wxWindow* window);

// The top-level window's hints to the window manager (the Motif hints,
// which the toolkit sets from the window's style) let it close the window:
// its close box and the close item of its window menu.  Without a word on
// the functions they let it do everything.
bool HintsAllowClose(const wxWindow* window);

// Where the display has the top-level window's frame: its inside with the
// decoration the window manager tells it has around it; empty when it is
// not on the screen.
wxRect FrameOnScreen(const wxWindow* window);

// Moves the top-level window to `place` as another program moves it (a
// user's tool): a move of the program's own window on the display, which a
// window manager turns into a move of its frame to `place`.  The display
// has the request on return.
void MoveFromOutside(const wxWindow* window, const wxPoint& place);

// Waits until the display has the top-level window on the screen (the
// window manager has framed and mapped it, or the display has mapped it
// without one), while the program takes no event: as a program on a busy
// machine gets no turn while the window manager maps its window.  False
// when that did not come within the patience.
bool WaitUntilMappedUnseen(const wxWindow* window);

// Tells the program that the top-level window has the decoration `left`,
// `right`, `top` and `bottom` around it, as a window manager does that
// decorates that window otherwise than the others (one that draws a
// program's dialogs without a border); the news is in the window layer's
// queue on return.
void TellDecoration(const wxWindow* window, long left, long right, long top, long bottom);

// Lets the windows handle their events until `done` holds (checked after
// each round); false when it still does not after `limit`.  Between rounds
// the display server and the window manager get a moment of their own.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Flush();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        wxMilliSleep(5);
    }
}

// Waits until a top-level window just shown has its place and size: a
// window manager maps it, may move it elsewhere than asked and resizes it
// over several rounds, and the window layer learns each step only from the
// display's notices.  Returns once the window is laid out and its screen
// rectangle has stayed the same over five rounds at least 20 ms apart.  On
// a bare display that is at once.
inline bool WaitUntilPlaced(wxWindow* window) {
    wxRect last;
    int unchanged = 0;
    auto next = std::chrono::steady_clock::now();
    return PumpUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        if (now < next) return false;
        next = now + std::chrono::milliseconds(20);
        const wxRect rect = window->GetScreenRect();
        unchanged = (window->IsShownOnScreen() && IsLaidOut(window) && rect == last) ? unchanged + 1 : 0;
        last = rect;
        return unchanged >= 5;
    });
}

// Keeps a picture of the screen as <name>.png for a person to look at,
// when HQ_TEST_PICTURES names a folder, once the screen stands still.
inline void Shot(const std::string& name) {
    if (KeepingPictures()) SettledPicture(name);
}

}  // namespace hq::ui::test
