// The programs' one way to run a command that can take longer than a
// moment: the work runs off the window thread (hq/ui/LongWork.h) while the
// wait cursor shows, the program's windows take no input but go on
// painting, and a progress window shows the command's lines and bar,
// painted at once and many times a second.  Afterwards the keyboard focus
// is back where it was, so that the program's keys work without a click.
#pragma once

#include <chrono>
#include <functional>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "hq/ui/DialogPlacement.h"
#include "hq/ui/LongWork.h"

class CProgressBar;
class wxStaticText;

namespace hq::ui {

// How a command's progress window looks and when it shows.
struct ProgressLook {
    wxString title;                 // the window's title
    wxString firstLine;             // until the work sets its own
    int id = wxID_ANY;              // the window's and its controls' ids
    int firstLineId = wxID_ANY;
    int barId = wxID_ANY;
    int secondLineId = wxID_NONE;   // wxID_NONE: no second line
    int width = 320;
    // Shown as the work starts; or, with a delay, only once the work has
    // lasted that long (shorter work shows the wait cursor alone).
    std::chrono::milliseconds delay{0};
};

// The progress window: its first line, the bar and the second line.
class CLongWorkDlg : public wxDialog {
public:
    CLongWorkDlg(wxWindow* parent, const ProgressLook& look);
    // Shows what the work reports; repaints at once what changed.
    void ShowProgress(const SharedProgress::Shown& shown);
    // Keeps the window centred over its owner while the two settle
    // (CentreWhileSettling); called in every round of the work.
    void KeepCentred() { centring_.Update(); }
    wxStaticText* firstLine = nullptr;
    CProgressBar* bar = nullptr;
    wxStaticText* secondLine = nullptr;  // null without a second line

private:
    SharedProgress::Shown shown_;
    CentreWhileSettling centring_{this};
};

class LongWork {
public:
    LongWork(wxWindow* owner, ProgressLook look) : owner_(owner), look_(std::move(look)) {}
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The work's progress sink, also before and between runs.
    SharedProgress& Progress() { return progress_; }

    // Runs `work` to its end (what it throws is thrown here).  False when
    // it was refused: other long work runs, and nothing ran.  Work asked
    // for by the worker of other work runs there at once.
    bool Run(const std::function<void()>& work);

    // Called on the window thread in every round while the work runs.
    std::function<void()> onRound;

    // Long work runs in the program (its windows answer no command).
    static bool Running() { return LongWorkRunner::AnyRunning(); }
    // The progress window on the screen, or null (tests).
    static CLongWorkDlg* ShownWindow();

private:
    void Round(std::chrono::steady_clock::time_point start);

    wxWeakRef<wxWindow> owner_;
    ProgressLook look_;
    SharedProgress progress_;
    LongWorkRunner runner_;
    wxWeakRef<CLongWorkDlg> window_;
};

}  // namespace hq::ui
