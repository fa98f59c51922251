#include "hq/ui/LongWorkWindow.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "hq/ui/DialogPlacement.h"
#include "hq/ui/DisplayText.h"
#include "hq/ui/ProgressBar.h"

namespace hq::ui {

namespace {

// A round of the window thread: events, then the progress window.
constexpr auto kRound = std::chrono::milliseconds(20);

CLongWorkDlg* gShown = nullptr;

}  // namespace

CLongWorkDlg::CLongWorkDlg(wxWindow* parent, const ProgressLook& look)
    : wxDialog(parent, look.id, look.title, wxDefaultPosition, wxDefaultSize, wxCAPTION) {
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
    if (parent) CentreOnParent();
    else CentreOnScreen();
    shown_.first = look.firstLine.utf8_string();
}

void CLongWorkDlg::ShowProgress(const SharedProgress::Shown& shown) {
    if (shown == shown_) return;
    if (shown.first != shown_.first) firstLine->SetLabel(DisplayText(shown.first));
    if (secondLine && shown.second != shown_.second) secondLine->SetLabel(DisplayText(shown.second));
    if (shown.range != shown_.range) {
        bar->SetValue(0);
        bar->SetRange(shown.range);
    }
    bar->SetValue(shown.range > 0 ? shown.pos : 0);
    shown_ = shown;
    Update();
}

CLongWorkDlg* LongWork::ShownWindow() { return gShown; }

void LongWork::Round(std::chrono::steady_clock::time_point start) {
    // Paints, sizes and timers go on; input stays queued for the windows,
    // which take none meanwhile.
    constexpr long kServed = wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(kServed);
    } else {
        // Before the program's loop runs (work at start-up).
        wxEventLoop startUp;
        wxEventLoopActivator active(&startUp);
        startUp.YieldFor(kServed);
    }
    if (onRound) onRound();
    if (!window_ && !gShown && std::chrono::steady_clock::now() - start >= look_.delay) {
        wxWindow* owner = owner_.get();
        if (owner && owner->IsBeingDeleted()) owner = nullptr;
        auto* window = new CLongWorkDlg(owner, look_);
        window_ = window;
        gShown = window;
        window->ShowProgress(progress_.Read());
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
        wxWindowDisabler noInput;
        struct Closer {
            wxWeakRef<CLongWorkDlg>& window;
            ~Closer() {
                if (gShown == window.get()) gShown = nullptr;
                if (CLongWorkDlg* w = window.get()) {
                    w->Hide();
                    w->Destroy();
                }
                window = nullptr;
            }
        } closer{window_};
        const auto start = std::chrono::steady_clock::now();
        outcome = runner_.Run(work, [&] { Round(start); }, kRound);
    }
    focusBack.Restore();
    return outcome == LongWorkRunner::Outcome::Done;
}

}  // namespace hq::ui
