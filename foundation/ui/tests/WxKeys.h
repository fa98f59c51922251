// Keys typed as a user types them, for window tests: through the display
// server's test extension (wxUIActionSimulator), so that they take the
// whole way a real key takes (key hooks, accelerators, menu mnemonics, the
// focused control).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "WxTestEnv.h"

namespace hq::ui::test {

struct Key {
    int modifiers;  // wxMOD_CONTROL, wxMOD_ALT, wxMOD_SHIFT
    int code;       // 'A'.., WXK_*
};

inline std::string KeyName(const Key& key) {
    std::string name;
    if (key.modifiers & wxMOD_CONTROL) name += "Ctrl+";
    if (key.modifiers & wxMOD_ALT) name += "Alt+";
    if (key.modifiers & wxMOD_SHIFT) name += "Shift+";
    if (key.code >= WXK_F1 && key.code <= WXK_F24) return name + "F" + std::to_string(key.code - WXK_F1 + 1);
    switch (key.code) {
        case WXK_LEFT: return name + "Left";
        case WXK_RIGHT: return name + "Right";
        case WXK_UP: return name + "Up";
        case WXK_DOWN: return name + "Down";
        case WXK_INSERT: return name + "Insert";
        case WXK_DELETE: return name + "Delete";
        case WXK_BACK: return name + "Backspace";
        case WXK_RETURN: return name + "Enter";
        case WXK_NUMPAD_ENTER: return name + "Num Enter";
        case WXK_ESCAPE: return name + "Escape";
        case WXK_NUMPAD_ADD: return name + "Num +";
        default: return name + (key.code < 128 ? std::string(1, static_cast<char>(key.code)) : std::to_string(key.code));
    }
}

// The keyboard is with `top`: the display server gives it the keys (it is
// the active window) and no control of another window holds the focus (a
// drop-down list's button is no window of its own: none then).
inline bool HasFocusIn(wxTopLevelWindow* top) {
    wxWindow* focus = wxWindow::FindFocus();
    return top->IsActive() && (!focus || wxGetTopLevelParent(focus) == top);
}

// Brings `window` to the front with the keyboard focus on `child` (the
// window itself when null) and the pointer over it; false when it never
// got the focus.
inline bool Focus(wxTopLevelWindow* window, wxWindow* child = nullptr) {
    for (int i = 0; i < 100; ++i) {
        window->Raise();
        if (child) child->SetFocus();
        wxUIActionSimulator().MouseMove(window->GetScreenRect().GetPosition() + wxPoint(40, 60));
        Flush();
        if (HasFocusIn(window) && (!child || wxWindow::FindFocus() == child)) return true;
        wxMilliSleep(20);
    }
    return false;
}

// Types one key and lets the windows handle it.
inline void Type(const Key& key) {
    wxUIActionSimulator().Char(key.code, key.modifiers);
    for (int i = 0; i < 3; ++i) {
        Flush();
        wxMilliSleep(10);
    }
    Flush();
}

// Types `keys` into the next modal dialog, one at a time, as soon as it has
// the focus, while the caller runs it (ShowModal, or a command that shows
// one).  A dialog still open after a few seconds is ended with -1.
class TypeIntoModal {
public:
    explicit TypeIntoModal(std::vector<Key> keys, std::function<void(wxDialog&)> first = {})
        : keys_(std::move(keys)), first_(std::move(first)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        timer_.Start(20);
    }
    ~TypeIntoModal() { timer_.Stop(); }
    TypeIntoModal(const TypeIntoModal&) = delete;
    TypeIntoModal& operator=(const TypeIntoModal&) = delete;

    // The dialog the keys went to (null when none opened), and whether it
    // had to be ended by the timeout.
    wxDialog* Dialog() const { return dialog_; }
    bool TimedOut() const { return timedOut_; }
    std::string Title() const { return title_; }

private:
    static wxDialog* NewestModal() {
        wxDialog* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal() && dialog->IsShown()) found = dialog;
        }
        return found;
    }

    void Tick() {
        ++ticks_;
        wxDialog* modal = NewestModal();
        if (!dialog_) {
            if (!modal) return;
            dialog_ = modal;
            title_ = modal->GetTitle().utf8_string();
            ticks_ = 0;
            if (first_) first_(*modal);
        }
        if (ticks_ > 250 && modal) {  // still open: a key went astray
            timedOut_ = true;
            modal->EndModal(-1);
            return;
        }
        if (modal != dialog_) return;  // ended, or a message box over it
        if (next_ < keys_.size()) {
            if (!HasFocusIn(dialog_)) {
                dialog_->Raise();
                wxUIActionSimulator().MouseMove(dialog_->GetScreenRect().GetPosition() + wxPoint(10, 10));
                return;
            }
            wxUIActionSimulator().Char(keys_[next_].code, keys_[next_].modifiers);
            ++next_;
        }
    }

    std::vector<Key> keys_;
    std::function<void(wxDialog&)> first_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    wxTimer timer_;
    wxDialog* dialog_ = nullptr;
    std::string title_;
    bool timedOut_ = false;
};

}  // namespace hq::ui::test
