#include "hq/ui/LongWorkWindow.h"

#include <optional>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "hq/ui/DialogPlacement.h"
#include "hq/ui/DisplayText.h"
#include "hq/ui/ProgressBar.h"
#include "Toolkit.h"
#include "hq/DropExceptions.h"

namespace hq::ui {

namespace {

// A round of the window thread: events, then the progress window.
constexpr auto kRound = std::chrono::milliseconds(20);

CLongWorkDlg* gShown = nullptr;

}  // namespace

// A title and no close box: the window manager is asked for no way to
// close the window, as the work it shows has no Cancel.
CLongWorkDlg::CLongWorkDlg(wxWindow* parent, const ProgressLook& look)
    : wxDialog(parent, look.id, look.title, wxDefaultPosition, wxDefaultSize, wxCAPTION) {
    // A window manager that draws a close box all the same (openbox), or
    // closes the window by its own key: the request is refused (a close
    // the program forces goes on as the dialog's own).  Hidden, the window
    // would leave the program's windows disabled with nothing to say why;
    // it stays and shows the progress until the runner takes it down as
    // the work ends.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
        else
            event.Skip();
    });
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxSize line(look.width, -1);
    firstLine = new wxStaticText(this, look.firstLineId, look.firstLine, wxDefaultPosition, line,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    bar = new CProgressBar(this, look.barId, wxDefaultPosition, wxSize(look.width, 18));
    column->Add(firstLine, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    column->Add(bar, 0, wxEXPAND | wxALL, 12);
    if (look.secondLineId != wxID_NONE) {
        secondLine = new wxStaticText(this, look.secondLineId, wxEmptyString, wxDefaultPosition, line,
                                      wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
        column->Add(secondLine, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    }
    SetSizerAndFit(column);
    shown_.first = look.firstLine.utf8_string();
}

void CLongWorkDlg::ShowProgress(const SharedProgress::Shown& shown) {
    if (shown == shown_) return;
    if (shown.first != shown_.first) firstLine->SetLabel(DisplayText(shown.first));
    if (shown.range != shown_.range) {
        bar->SetValue(0);
        bar->SetRange(shown.range);
    }
    bar->SetValue(shown.range > 0 ? shown.pos : 0);
    shown_ = shown;
    Update();
}

CLongWorkDlg* LongWork::ShownWindow() { return gShown; }

std::unique_ptr<LongWork> LongWork::ShownInOwner(wxWindow* owner, ShowProgress show) {
    auto work = std::make_unique<LongWork>(owner, ProgressLook{});
    work->shownInOwner_ = true;
    work->show_ = std::move(show);
    return work;
}

namespace {

// While the work runs in a window that stays enabled: input reaches its
// stop control, when it has one, and nothing else.
class StopControlOnly : public wxEventFilter {
public:
    explicit StopControlOnly(wxWindow* stop) : stop_(stop) { wxEvtHandler::AddFilter(this); }
    ~StopControlOnly() override { wxEvtHandler::RemoveFilter(this); }
    StopControlOnly(const StopControlOnly&) = delete;
    StopControlOnly& operator=(const StopControlOnly&) = delete;
    int FilterEvent(wxEvent& event) override {
        if (!(event.GetEventCategory() & wxEVT_CATEGORY_USER_INPUT)) return Event_Skip;
        return stop_ && event.GetEventObject() == stop_ ? Event_Skip : Event_Processed;
    }

private:
    wxWindow* stop_;
};

}  // namespace

bool LongWork::DropsOwnerInput() const { return stop_.get() || (shownInOwner_ && show_); }

void LongWork::ServeEvents() {
    // Paints, sizes and timers go on; input stays queued for the disabled
    // windows and for an owner that shows only the wait cursor.  The window
    // that stays enabled with controls the command disabled, the owner that
    // shows the progress or the stop control's, has its input dropped but
    // for the stop control's.
    wxWindow* stop = stop_.get();
    const bool filtered = DropsOwnerInput();
    const long served =
        wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER | (filtered ? long{wxEVT_CATEGORY_USER_INPUT} : 0L);
    std::optional<StopControlOnly> stopOnly;
    if (filtered) stopOnly.emplace(stop);
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(served);
    } else {
        // Before the program's loop runs (work at start-up).
        wxEventLoop startUp;
        wxEventLoopActivator active(&startUp);
        startUp.YieldFor(served);
    }
}

void LongWork::Round(std::chrono::steady_clock::time_point start) {
    ServeEvents();
    if (onRound) onRound();
    if (shownInOwner_) {
        const SharedProgress::Shown shown = progress_.Read();
        if (show_ && shown != shownByOwner_) show_(shown);
        shownByOwner_ = shown;
        return;
    }
    if (!window_ && !gShown && std::chrono::steady_clock::now() - start >= look_.delay) {
        wxWindow* owner = owner_.get();
        if (owner && owner->IsBeingDeleted()) owner = nullptr;
        auto* window = new CLongWorkDlg(owner, look_);
        window_ = window;
        gShown = window;
        window->ShowProgress(progress_.Read());
        // Placed before it shows, then kept in place below.
        window->KeepCentred();
        // The keyboard stays with the program's window: the progress
        // window takes no input, and the focus has nowhere to come back
        // from afterwards.
        window->ShowWithoutActivating();
        window->Update();
    }
    if (CLongWorkDlg* window = window_.get()) {
        window->KeepCentred();
        window->ShowProgress(progress_.Read());
    }
}

bool LongWork::Run(const std::function<void()>& work) {
    if (OnWorkerThread() || !wxTheApp || !wxThread::IsMain())
        return runner_.Run(work, nullptr) == LongWorkRunner::Outcome::Done;
    if (Running()) return false;
    // The focus goes back where it was once the windows take input again.
    FocusKeeper focusBack;
    LongWorkRunner::Outcome outcome;
    {
        wxBusyCursor wait;
        // The window that shows the progress in its own controls, or holds
        // the stop control, stays enabled (legible, its input dropped); its
        // controls are the command's to disable.
        wxWindow* enabled = stop_ ? stop_.get() : shownInOwner_ ? owner_.get() : nullptr;
        // A close box clicked meanwhile closes its window once the work is
        // over, as other input to the windows is taken then; the owner that
        // shows the progress or holds the stop control refuses it instead.
        KeepCloseRequests closeAfterwards(shownInOwner_ && !DropsOwnerInput() ? owner_.get() : nullptr);
        wxWindowDisabler noInput(enabled ? wxGetTopLevelParent(enabled) : nullptr);
        struct Closer {
            wxWeakRef<CLongWorkDlg>& window;
            ~Closer() {
                CLongWorkDlg* w = window.get();
                if (gShown == w) gShown = nullptr;
                window = nullptr;
                // When memory runs out as the window is put among the windows
                // to go, it stays hidden until the toolkit's own clean-up at
                // the end; nothing may leave a destructor.
                if (w)
                    hq::DropExceptions([w] {
                        w->Hide();
                        w->Destroy();
                    });
            }
        } closer{window_};
        const auto start = std::chrono::steady_clock::now();
        shownByOwner_ = progress_.Read();
        if (show_) show_(shownByOwner_);
        outcome = runner_.Run(work, [&] { Round(start); }, kRound);
    }
    // What the work left (a cleared status line) shows at once.
    if (show_) show_(progress_.Read());
    focusBack.Restore();
    return outcome == LongWorkRunner::Outcome::Done;
}

}  // namespace hq::ui
