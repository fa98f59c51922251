#include "hq/ui/DialogPlacement.h"

#include <map>
#include <memory>
#include <vector>

#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "Toolkit.h"
#include "hq/DropExceptions.h"
#include "hq/ui/KeyRouting.h"
#include "hq/ui/Screens.h"

namespace hq::ui {

// --- where the keyboard was ---------------------------------------------------

namespace {

// The window of each top-level window that had the focus last.
class FocusTracker : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_SET_FOCUS)
            if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject())) Note(window);
        return Event_Skip;
    }
    void Note(wxWindow* window) {
        wxWindow* top = wxGetTopLevelParent(window);
        if (!top || top == window) return;
        std::erase_if(last_, [top](const Entry& e) { return !e.top || !e.window || e.top.get() == top; });
        last_.push_back({top, window});
    }
    wxWindow* LastIn(wxWindow* top) const {
        for (const Entry& e : last_)
            if (e.top.get() == top && e.window) return e.window.get();
        return nullptr;
    }

private:
    struct Entry {
        wxWeakRef<wxWindow> top;
        wxWeakRef<wxWindow> window;
    };
    std::vector<Entry> last_;
};

FocusTracker* tracker = nullptr;

wxWindow* ActiveOrMainWindow() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && top->IsActive()) return top;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

FocusKeeper::FocusKeeper(wxWindow* owner) : window_(wxWindow::FindFocus()) {
    if (!window_ && tracker) {
        wxWindow* top = owner ? wxGetTopLevelParent(owner) : ActiveOrMainWindow();
        if (top) window_ = tracker->LastIn(top);
    }
    if (!window_) return;
    top_ = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window_.get()));
    wasActive_ = top_ && top_->IsActive();
}

FocusKeeper::~FocusKeeper() { hq::DropExceptions([this] { Restore(); }); }

void FocusKeeper::Restore() {
    wxWindow* window = window_.get();
    wxTopLevelWindow* top = top_.get();
    window_ = nullptr;
    top_ = nullptr;
    if (!top || !top->IsShownOnScreen() || !top->IsEnabled()) return;
    if (!window || !window->IsShownOnScreen() || !window->IsEnabled()) {
        // The control that had the keyboard can no longer take it (a
        // command disabled or removed it): in a dialog the keyboard goes
        // where it starts, so that its keys (Escape) work as before.
        auto* dialog = dynamic_cast<wxDialog*>(top);
        window = dialog ? FirstFocus(dialog) : nullptr;
        if (!window || !window->IsEnabled()) return;
    }
    if (wasActive_ && !top->IsActive()) top->Raise();
    // Asked again even when the window layer still names it: the display's
    // own focus went with the disabling.  A window that opened minimized
    // (work at start-up) stays so.
    FocusWithoutRestoring(window);
    // The window layer notes the focus only once the window is active
    // again; until then this is where it is.
    if (tracker) tracker->Note(window);
}

void FocusWithoutRestoring(wxWindow* window) {
    const wxWindow* top = wxGetTopLevelParent(window);
    const auto* frame = dynamic_cast<const wxTopLevelWindow*>(top);
    if (!frame || (!frame->IsIconized() && !ShownMinimized(frame))) {
        window->SetFocus();
        return;
    }
    FocusWithoutActivating(window);
    // The window layer hears of the focus only once the window is active.
    if (tracker) tracker->Note(window);
}

// --- where the keyboard starts --------------------------------------------------

namespace {

// Shown and enabled with all its parents up to the dialog: the controls of
// a hidden page or a disabled group are out.
bool Usable(const wxWindow* window) { return window->IsShown() && window->IsThisEnabled(); }

bool TakesFocus(wxWindow* window) { return window->AcceptsFocusFromKeyboard() && window->GetChildren().empty(); }

// A control the user gives input to: an entry field that is not read-only,
// a list (a read-only combo box is one), a check box, the checked button of
// a radio group; not a push button, not a radio button that is not the
// group's choice.
bool TakesInput(wxWindow* window) {
    if (dynamic_cast<wxComboBox*>(window)) return TakesFocus(window);
    if (auto* entry = dynamic_cast<wxTextEntry*>(window)) return entry->IsEditable() && window->AcceptsFocusFromKeyboard();
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue() && TakesFocus(window);
    if (dynamic_cast<wxCheckBox*>(window)) return TakesFocus(window);
    if (dynamic_cast<wxAnyButton*>(window)) return false;
    return TakesFocus(window);
}

// The first control below `parent`, in tab order, that `wanted` accepts.
wxWindow* FirstInTabOrder(wxWindow* parent, bool (*wanted)(wxWindow*)) {
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !Usable(child)) continue;
        if (wanted(child)) return child;
        if (wxWindow* inner = FirstInTabOrder(child, wanted)) return inner;
    }
    return nullptr;
}

}  // namespace

wxWindow* FirstFocus(wxDialog* dialog) {
    if (wxWindow* input = FirstInTabOrder(dialog, TakesInput)) return input;
    if (wxWindow* button = dialog->GetDefaultItem(); button && Usable(button) && button->IsEnabled()) return button;
    return nullptr;
}

wxWindow* DialogOwner(wxWindow* preferred) {
    // The newest modal dialog on the screen holds the user.
    wxWindow* modal = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShown() && !dialog->IsBeingDeleted()) modal = dialog;
    }
    if (modal) return modal;
    if (preferred) {
        wxWindow* top = wxGetTopLevelParent(preferred);
        if (top && top->IsShown() && !top->IsBeingDeleted()) return top;
    }
    if (wxTheApp) {
        wxWindow* main = wxTheApp->GetTopWindow();
        if (main && main->IsShown() && !main->IsBeingDeleted()) return main;
    }
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && !window->IsBeingDeleted()) return window;
    return nullptr;
}

// --- where a window opens -------------------------------------------------------

void CentreWhileSettling::Update() {
    if (!clock_ && MappedOnScreen(window_)) clock_.emplace();
    wxWindow* owner = window_->GetParent();
    const wxSize size = window_->GetSize();
    const wxRect ownerRect = owner ? owner->GetScreenRect() : wxRect();
    // Moved elsewhere than it was put, or resized by its border: the window
    // manager's doing during the first second on the screen, the user's
    // after it.
    const bool settling = !clock_ || clock_->Time() <= 1000;
    const bool moved = window_->GetPosition() != placed_ && settling;
    const bool resized = size != size_ && (settling || !UserResizable(window_));
    if (centred_ && !resized && ownerRect == owner_ && !moved) return;
    centred_ = true;
    size_ = size;
    owner_ = ownerRect;
    window_->Centre();  // over the owner, else on the screen
    placed_ = window_->GetPosition();
}

KeepPlaceWhileSettling::~KeepPlaceWhileSettling() {
    if (settling_) window_->Unbind(wxEVT_IDLE, &KeepPlaceWhileSettling::OnIdle, this);
}

void KeepPlaceWhileSettling::Start() {
    if (settling_ || clock_) return;
    settling_ = true;
    asked_ = window_->GetPosition();
    window_->Bind(wxEVT_IDLE, &KeepPlaceWhileSettling::OnIdle, this);
}

void KeepPlaceWhileSettling::Ask(int x, int y) {
    if (!settling_) return;
    if (x != wxDefaultCoord) asked_.x = x;
    if (y != wxDefaultCoord) asked_.y = y;
}

void KeepPlaceWhileSettling::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!window_->IsShownOnScreen() || !IsLaidOut(window_)) return;
    if (!clock_) clock_.emplace();
    if (clock_->Time() <= 1000) {
        if (!window_->IsIconized() && !window_->IsMaximized() && !window_->IsFullScreen() &&
            window_->GetPosition() != asked_)
            window_->Move(asked_);
        return;
    }
    settling_ = false;
    window_->Unbind(wxEVT_IDLE, &KeepPlaceWhileSettling::OnIdle, this);
}

ToolDialog::ToolDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    PassKeysToOwner(this);
}

bool ToolDialog::Show(bool show) {
    // ShowWithoutActivating() comes back here through Show(true).
    if (!show || IsShown() || showing_) return wxDialog::Show(show);
    showing_ = true;
    ShowWithoutActivating();
    showing_ = false;
    return true;
}

void PlaceToolWindow(wxTopLevelWindow* tool, int shiftDown, std::optional<wxPoint> stored) {
    if (stored) {
        const wxPoint fallback(-1, -1);
        const wxPoint at = ReachablePosition({stored->x, stored->y}, tool->GetSize(), {fallback.x, fallback.y});
        if (at != fallback) {
            tool->Move(at);
            return;
        }
    }
    // Over the middle of the owner, where the window system would otherwise
    // put it anywhere (at the top left corner over the tool bar without a
    // window manager).
    if (tool->GetParent()) tool->CentreOnParent();
    tool->Move(tool->GetPosition() + wxPoint(0, shiftDown));
}

// --- the modal hook -------------------------------------------------------------

namespace {

// Shown by the program, but not yet on the screen (hq/ui/Toolkit.h).  A
// minimised window counts as up: nothing stands above it.
bool StillBeingMapped(wxTopLevelWindow* window) {
    return window->IsShown() && !window->IsIconized() && !MappedOnScreen(window);
}

// How long a dialog waits for the window it belongs to (WaitUntilUp).
constexpr long kLongestMapping = 10000;

// Holds a dialog about to show until the window it belongs to is on the
// screen.  A box shown at start-up, while the program's window is still
// being mapped, would otherwise be mapped first, and the window manager
// stacks the window that comes after it above the box.  Meanwhile the
// windows' own events (their mapping, sizes and paints) are handled; input
// and timers wait.  A window that is not up within kLongestMapping does not
// hold the dialog back any longer.
void WaitUntilUp(wxTopLevelWindow* owner) {
    if (!owner || !StillBeingMapped(owner)) return;
    std::optional<wxEventLoop> startUp;  // before the program's loop runs
    std::optional<wxEventLoopActivator> active;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {
        startUp.emplace();
        active.emplace(&*startUp);
        loop = &*startUp;
    }
    const wxStopWatch waited;
    while (true) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (!StillBeingMapped(owner) || waited.Time() > kLongestMapping) return;
        wxMilliSleep(5);
    }
}

// Places a modal dialog once it and its owner are on the screen, whatever
// the window manager did meanwhile: the first window of a kind is mapped
// only after the window manager has told its frame size, and may be placed
// by it at the corner of the screen.  So, on the first idle turn when both
// are mapped, the dialog is centred on its owner and raised (which also
// gives it the keyboard), and kept centred (CentreWhileSettling).
class Placer {
public:
    Placer(wxDialog* dialog, wxTopLevelWindow* owner) : dialog_(dialog), owner_(owner), centring_(dialog) {
        dialog_->Bind(wxEVT_IDLE, &Placer::OnIdle, this);
    }
    ~Placer() { dialog_->Unbind(wxEVT_IDLE, &Placer::OnIdle, this); }
    Placer(const Placer&) = delete;
    Placer& operator=(const Placer&) = delete;

private:
    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        if (!dialog_->IsShown() || StillBeingMapped(dialog_)) return;
        // The owner's mapping comes as a display event, and an idle turn
        // follows it.
        if (owner_ && StillBeingMapped(owner_.get())) return;
        // A dialog without an owner (a dialog program's main window) stays
        // where it put itself.
        if (dialog_->GetParent()) centring_.Update();
        if (!raised_) {
            raised_ = true;
            dialog_->Raise();
        }
    }

    wxDialog* dialog_;
    wxWeakRef<wxTopLevelWindow> owner_;
    bool raised_ = false;
    CentreWhileSettling centring_;
};

// The title of a file or folder chooser; nullopt for another dialog.
std::optional<wxString> ChooserTitle(const wxDialog* dialog) {
    if (const auto* files = dynamic_cast<const wxFileDialog*>(dialog)) return files->GetMessage();
    if (const auto* folder = dynamic_cast<const wxDirDialog*>(dialog)) return folder->GetMessage();
    return std::nullopt;
}

ChooserAnswer chooserAnswer;
// The answers given to choosers that are still open in their caller.
std::map<const wxDialog*, std::vector<std::string>> answered;

class DialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (const std::optional<wxString> title = ChooserTitle(dialog); title && chooserAnswer) {
            std::optional<std::vector<std::string>> answer = chooserAnswer(title->utf8_string());
            if (!answer) return wxID_CANCEL;
            answered[dialog] = std::move(*answer);
            return wxID_OK;
        }
        answered.erase(dialog);  // the user answers this one
        HideToolTips();  // none of the windows behind stays over the box
        auto* owner = dynamic_cast<wxTopLevelWindow*>(
            dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr);
        WaitUntilUp(owner);
        open_.push_back({dialog, std::make_unique<FocusKeeper>(owner), std::make_unique<Placer>(dialog, owner)});
        dialog->Bind(wxEVT_INIT_DIALOG, &DialogHook::OnInitDialog);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override {
        dialog->Unbind(wxEVT_INIT_DIALOG, &DialogHook::OnInitDialog);
        dialog->Unbind(wxEVT_ACTIVATE, &DialogHook::OnFirstActivation);
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            if (it->dialog != dialog) continue;
            std::unique_ptr<FocusKeeper> keeper = std::move(it->keeper);
            open_.erase(std::next(it).base());
            keeper->Restore();
            return;
        }
    }

private:
    // The keyboard goes to the first input once the dialog's own start-up
    // (its handlers of this event, the controls' values) is done, before
    // the dialog is on the screen.
    static void OnInitDialog(wxInitDialogEvent& event) {
        auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
        if (!dialog) {
            event.Skip();
            return;
        }
        dialog->Unbind(wxEVT_INIT_DIALOG, &DialogHook::OnInitDialog);
        dialog->GetEventHandler()->ProcessEvent(event);
        if (wxWindow* first = FirstFocus(dialog)) first->SetFocus();
        // The toolkit gives the focus to the default button when the dialog
        // is mapped and activated: it goes back to the first input then.
        dialog->Bind(wxEVT_ACTIVATE, &DialogHook::OnFirstActivation);
    }

    static void OnFirstActivation(wxActivateEvent& event) {
        event.Skip();
        auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
        if (!dialog || !event.GetActive()) return;
        dialog->Unbind(wxEVT_ACTIVATE, &DialogHook::OnFirstActivation);
        dialog->CallAfter([dialog] {
            if (!dialog->IsModal() || !dialog->IsShown()) return;  // ended meanwhile
            if (wxWindow* first = FirstFocus(dialog); first && wxWindow::FindFocus() != first) first->SetFocus();
        });
    }

    struct Open {
        wxDialog* dialog;
        std::unique_ptr<FocusKeeper> keeper;
        std::unique_ptr<Placer> placer;
    };
    std::vector<Open> open_;
};

}  // namespace

void AnswerChoosers(ChooserAnswer answer) { chooserAnswer = std::move(answer); }

std::vector<std::string> ChosenPaths(const wxDialog& chooser) {
    if (const auto it = answered.find(&chooser); it != answered.end()) {
        std::vector<std::string> paths = std::move(it->second);
        answered.erase(it);
        return paths;
    }
    wxArrayString paths;
    if (const auto* files = dynamic_cast<const wxFileDialog*>(&chooser)) {
        if (files->HasFlag(wxFD_MULTIPLE))
            files->GetPaths(paths);
        else
            paths.push_back(files->GetPath());
    } else if (const auto* folder = dynamic_cast<const wxDirDialog*>(&chooser)) {
        paths.push_back(folder->GetPath());
    }
    std::vector<std::string> out;
    for (const wxString& p : paths) out.push_back(p.utf8_string());
    return out;
}

void KeepDialogsWithTheirOwner() {
    static DialogHook* hook = [] {
        IgnoreDecorationOfHiddenWindows();
        tracker = new FocusTracker;
        wxEvtHandler::AddFilter(tracker);
        auto* created = new DialogHook;
        created->Register();
        return created;
    }();
    (void)hook;
}

}  // namespace hq::ui
