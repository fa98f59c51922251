// The programs' one way to run a command that can take longer than a
// moment: the work runs off the window thread (hq/ui/LongWork.h) while the
// wait cursor shows, the program's windows take no input (but for a stop
// control, SetStopControl) yet go on painting, and a progress window shows
// the command's line and bar, painted at once and many times a second (or
// the owner shows them in its own status line and bar, as the ROM writer
// does).  Afterwards the keyboard focus is back where it was, so that the
// program's keys work without a click.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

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
    int secondLineId = wxID_NONE;   // an empty line under the bar; wxID_NONE: none
    int width = 320;
    // Shown as the work starts; or, with a delay, only once the work has
    // lasted that long (shorter work shows the wait cursor alone).
    std::chrono::milliseconds delay{0};
};

// The progress window: its first line, the bar and the second line.  The
// user cannot close it (the work has no Cancel): the runner takes it down
// as the work ends.
class CLongWorkDlg : public wxDialog {
public:
    CLongWorkDlg(wxWindow* parent, const ProgressLook& look);
    // Shows what the work reports; repaints at once what changed.
    void ShowProgress(const SharedProgress::Shown& shown);
    // Keeps the window centred over its owner (CentreWhileSettling);
    // called in every round of the work.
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
    // What the owner's own controls show of the work (ShownInOwner).
    using ShowProgress = std::function<void(const SharedProgress::Shown&)>;

    // The progress in a progress window as `look` has it.
    LongWork(wxWindow* owner, ProgressLook look) : owner_(owner), look_(std::move(look)) {}
    // The progress in the owner's own controls: `show` is called on the
    // window thread in every round in which the progress changed, and
    // once more after the work; no progress window.  The owner's window
    // stays enabled, so that it stays legible; the input it gets meanwhile
    // is dropped (the command disables its controls, and a click on one of
    // them must not run once they are enabled again).  An empty `show`
    // leaves the wait cursor alone to tell that the program works, and
    // nothing disabled: the input the owner gets meanwhile waits, to be
    // taken once the work is over, as a disabled window's does.
    static std::unique_ptr<LongWork> ShownInOwner(wxWindow* owner, ShowProgress show);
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

    // The one control that takes input while the work runs (a stop
    // button), or null; input for any other window of the program is
    // dropped meanwhile.  Its own handler asks the work to stop.
    void SetStopControl(wxWindow* control) { stop_ = control; }

    // Long work runs in the program (its windows answer no command).
    static bool Running() { return LongWorkRunner::AnyRunning(); }
    // The progress window on the screen, or null (tests).
    static CLongWorkDlg* ShownWindow();

private:
    void Round(std::chrono::steady_clock::time_point start);
    // Paints, sizes and timers, and input for the stop control.
    void ServeEvents();
    // The input of the window that stays enabled (the owner that shows the
    // progress, or the stop control's) is dropped meanwhile, but for the
    // stop control's; otherwise input waits for the work's end.
    bool DropsOwnerInput() const;

    wxWeakRef<wxWindow> owner_;
    ProgressLook look_;
    bool shownInOwner_ = false;
    ShowProgress show_;
    SharedProgress::Shown shownByOwner_;
    wxWeakRef<wxWindow> stop_;
    SharedProgress progress_;
    LongWorkRunner runner_;
    wxWeakRef<CLongWorkDlg> window_;
};

}  // namespace hq::ui
