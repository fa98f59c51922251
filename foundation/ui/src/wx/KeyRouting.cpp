#include "hq/ui/KeyRouting.h"

#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace hq::ui {

namespace {

int Upper(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace

int FindAccelerator(const std::vector<wxAcceleratorEntry>& table, int keyCode, bool ctrl, bool alt, bool shift) {
    for (const wxAcceleratorEntry& entry : table) {
        const int flags = entry.GetFlags();
        if (Upper(entry.GetKeyCode()) == Upper(keyCode) && ((flags & wxACCEL_CTRL) != 0) == ctrl &&
            ((flags & wxACCEL_ALT) != 0) == alt && ((flags & wxACCEL_SHIFT) != 0) == shift)
            return entry.GetCommand();
    }
    return -1;
}

int FindAccelerator(const std::vector<wxAcceleratorEntry>& table, const wxKeyEvent& key) {
    return FindAccelerator(table, key.GetKeyCode(), key.ControlDown(), key.AltDown(), key.ShiftDown());
}

void InstallAccelerators(wxTopLevelWindow* window, std::vector<wxAcceleratorEntry> table) {
    // The key hook of the top-level window sees a key before the focused
    // child, the menu bar's mnemonics and its accelerators.
    window->Bind(wxEVT_CHAR_HOOK, [window, table = std::move(table)](wxKeyEvent& key) {
        const int command = FindAccelerator(table, key);
        if (command == -1) {
            key.Skip();
            return;
        }
        wxUpdateUIEvent update(command);
        update.SetEventObject(window);
        if (window->ProcessWindowEvent(update) && update.GetSetEnabled() && !update.GetEnabled()) return;
        wxCommandEvent menu(wxEVT_MENU, command);
        menu.SetEventObject(window);
        window->ProcessWindowEvent(menu);
    });
}

void PassKeysToOwner(wxTopLevelWindow* tool) {
    tool->Bind(wxEVT_CHAR_HOOK, [tool](wxKeyEvent& key) {
        wxWindow* owner = tool->GetParent() ? wxGetTopLevelParent(tool->GetParent()) : nullptr;
        if (owner && owner->IsEnabled()) {
            wxKeyEvent passed(key);
            passed.SetEventObject(owner);
            if (owner->ProcessWindowEvent(passed)) return;
        }
        key.Skip();
    });
}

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

void TrackFocus() {
    if (tracker) return;
    tracker = new FocusTracker;
    wxEvtHandler::AddFilter(tracker);
}

FocusKeeper::FocusKeeper(wxWindow* owner) : window_(wxWindow::FindFocus()) {
    if (!window_ && tracker) {
        wxWindow* top = owner ? wxGetTopLevelParent(owner) : ActiveOrMainWindow();
        if (top) window_ = tracker->LastIn(top);
    }
    if (!window_) return;
    top_ = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window_.get()));
    wasActive_ = top_ && top_->IsActive();
}

void FocusKeeper::Restore() {
    wxWindow* window = window_.get();
    wxTopLevelWindow* top = top_.get();
    window_ = nullptr;
    if (!window || !top || !window->IsShownOnScreen() || !window->IsEnabled()) return;
    if (wasActive_ && !top->IsActive()) top->Raise();
    // Asked again even when the window layer still names it: the display's
    // own focus went with the disabling.
    window->SetFocus();
    // The window layer notes the focus only once the window is active
    // again; until then this is where it is.
    if (tracker) tracker->Note(window);
}

}  // namespace hq::ui
