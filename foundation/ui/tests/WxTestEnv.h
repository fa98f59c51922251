// Starts wxWidgets once for a window test executable (a display is needed:
// the tests run under xvfb-run) and points the settings at a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "hq/ui/DialogPlacement.h"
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

// Waits until a top-level window just shown has its place and size: a
// window manager maps it, may move it elsewhere than asked and resizes it
// over several rounds, and the window layer learns each step only from the
// display's notices.  Returns once the window is laid out and its screen
// rectangle has stayed the same for 100 ms (at most 3 s).  On a bare display that is at once.
inline void WaitUntilPlaced(wxWindow* window) {
    wxRect last;
    int unchanged = 0;
    for (int i = 0; i < 300 && unchanged < 5; ++i) {
        Flush();
        const wxRect now = window->GetScreenRect();
        unchanged = (window->IsShownOnScreen() && IsLaidOut(window) && now == last) ? unchanged + 1 : 0;
        last = now;
        wxMilliSleep(20);
    }
    Flush();
}

// Saves the screen as <name>.png when HQ_SHOT_DIR names a folder, once
// animated controls (check marks, bars) have settled over a few frames.
inline void Shot(const std::string& name) {
    const char* dir = std::getenv("HQ_SHOT_DIR");
    if (!dir) return;
    for (int i = 0; i < 5; ++i) {
        Flush();
        wxMilliSleep(60);
    }
    Flush();
    const wxString file = wxString::FromUTF8((std::filesystem::path(dir) / (name + ".png")).string());
    const wchar_t* argv[] = {L"import", L"-window", L"root", file.wc_str(), nullptr};
    wxExecute(argv, wxEXEC_SYNC);
}

}  // namespace hq::ui::test
