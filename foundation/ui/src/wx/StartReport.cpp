/*
 * Takes a close-after-start flag out of the command line. Once the window has settled, it prints
 * one report line and closes the window. A self-deleting timer looks every 20 ms until the window
 * has held still for five looks while shown and laid out, or until ten seconds pass.
 */
#include "hq/ui/StartReport.h"

#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "hq/ui/Screens.h"

namespace hq::ui {

namespace {

// Watches the window from a timer of its own and deletes itself once done.
class PlacedWatch : public wxTimer {
public:
    PlacedWatch(wxTopLevelWindow* window, std::function<std::string()> report, std::function<void()> close)
        : window_(window), report_(std::move(report)), close_(std::move(close)),
          until_(std::chrono::steady_clock::now() + std::chrono::seconds(10)) {
        Start(20);
    }

    void Notify() override {
        wxTopLevelWindow* window = window_.get();
        if (window) {
            const wxRect rect = window->GetScreenRect();
            // The count starts again whenever the window is hidden, not yet laid out, or moved or
            // resized. Five equal looks in a row, about 100 ms, count as settled.
            still_ = window->IsShownOnScreen() && IsLaidOut(window) && rect == last_ ? still_ + 1 : 0;
            last_ = rect;
            if (still_ < 5 && std::chrono::steady_clock::now() < until_) return;
        }
        Stop();
        // When the window is already gone, the timer stops without a report or a close.
        if (window) {
            const std::string line = report_();
            if (!line.empty()) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
            close_();
        }
        // The deletion waits for the next turn because Notify is still running on this object.
        wxTheApp->CallAfter([this] { delete this; });
    }

private:
    wxWeakRef<wxTopLevelWindow> window_;
    std::function<std::string()> report_;
    std::function<void()> close_;
    std::chrono::steady_clock::time_point until_;
    wxRect last_;
    int still_ = 0;
};

}  // namespace

std::vector<std::string> ProgramArguments(const wxArrayString& argv, bool& closeAfterStart) {
    closeAfterStart = false;
    std::vector<std::string> args;
    // Index 0 is the program itself and is skipped.
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string arg = argv[i].utf8_string();
        if (arg == kCloseAfterStart)
            closeAfterStart = true;
        else
            args.push_back(arg);
    }
    return args;
}

void ReportAndCloseWhenPlaced(wxTopLevelWindow* window, std::function<std::string()> report,
                              std::function<void()> close) {
    // The watch owns itself and deletes itself once done, so the pointer is not kept.
    new PlacedWatch(window, std::move(report), std::move(close));
}

}  // namespace hq::ui
