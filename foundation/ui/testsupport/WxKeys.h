// Keys typed as a user types them, for window tests: through the display
// server's test extension (wxUIActionSimulator), so that they take the
// whole way a real key takes (key hooks, accelerators, menu mnemonics, the
// focused control).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textentry.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/DialogPlacement.h"

#include "WxTestEnv.h"

namespace hq::ui::test {

struct Key {
    int modifiers;  // wxMOD_CONTROL, wxMOD_ALT, wxMOD_SHIFT
    int code;       // 'A'.., WXK_*
};

// Short names for the modifiers, so that a table of keys reads as one.
namespace modifiers {
inline constexpr int C = wxMOD_CONTROL, A = wxMOD_ALT, S = wxMOD_SHIFT;
}  // namespace modifiers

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
    // Asked again now and then: a window manager may still be busy with an
    // earlier window.
    auto again = std::chrono::steady_clock::now();
    return PumpUntil([&] {
        if (HasFocusIn(window) && (!child || wxWindow::FindFocus() == child)) return true;
        if (std::chrono::steady_clock::now() >= again) {
            again = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            window->Raise();
            if (child) child->SetFocus();
            wxUIActionSimulator().MouseMove(window->GetScreenRect().GetPosition() + wxPoint(40, 60));
        }
        return false;
    });
}

// Types one key through the display server and brings the events it made
// into the window layer's queue, without handling them yet.
inline void TypeOnly(const Key& key) {
    wxUIActionSimulator().Char(key.code, key.modifiers);
    SyncWithDisplay();
}

// Types one key and lets the windows handle it.
inline void Type(const Key& key) {
    TypeOnly(key);
    Flush();
}

// Types `keys` into the next modal dialog, one at a time, as soon as it is
// in its place (laid out, and still for 60 ms: a window manager may move a
// new window more than once) and has the focus, while the caller runs it
// (ShowModal, or a command that shows one).  A dialog still open after a
// generous wait is ended with -1.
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
    // Where the dialog was on the screen once in its place (empty when it
    // never got there).
    wxRect PlacedRect() const { return placed_; }
    // A modal dialog is still open.
    bool Running() const { return NewestModal() != nullptr; }
    // The control that had the keyboard when the first key was typed.
    const wxWindow* FocusAtFirstKey() const { return focusAtFirstKey_.get(); }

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
        wxDialog* modal = NewestModal();
        if (!dialog_) {
            if (!modal) return;
            dialog_ = modal;
            title_ = modal->GetTitle().utf8_string();
            opened_ = std::chrono::steady_clock::now();
            if (first_) first_(*modal);
        }
        if (modal && std::chrono::steady_clock::now() - opened_ > kPatience) {  // still open: a key went astray
            timedOut_ = true;
            modal->EndModal(-1);
            return;
        }
        if (modal != dialog_) return;  // ended, or a message box over it
        if (!Placed()) return;
        if (next_ < keys_.size()) {
            if (!HasFocusIn(dialog_)) {
                dialog_->Raise();
                wxUIActionSimulator().MouseMove(dialog_->GetScreenRect().GetPosition() + wxPoint(10, 10));
                return;
            }
            if (next_ == 0) focusAtFirstKey_ = wxWindow::FindFocus();
            wxUIActionSimulator().Char(keys_[next_].code, keys_[next_].modifiers);
            ++next_;
        }
    }

    bool Placed() {
        if (!placed_.IsEmpty()) return true;
        const wxRect now = dialog_->GetScreenRect();
        const bool still = dialog_->IsShownOnScreen() && IsLaidOut(dialog_) && now == last_;
        still_ = still ? still_ + 1 : 0;
        last_ = now;
        if (still_ >= 3) placed_ = now;
        return !placed_.IsEmpty();
    }

    std::vector<Key> keys_;
    std::function<void(wxDialog&)> first_;
    wxRect last_, placed_;
    int still_ = 0;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point opened_;
    wxTimer timer_;
    wxDialog* dialog_ = nullptr;
    wxWeakRef<wxWindow> focusAtFirstKey_;
    std::string title_;
    bool timedOut_ = false;
};

// Pushed onto a program's window: takes every menu command instead of
// running it (so that no dialog opens) and answers every command as
// enabled, so that each key of a table shows which command it reached.
class CommandRecorder : public wxEvtHandler {
public:
    CommandRecorder() {
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); });
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent&) { ++menusOpened; });
    }
    std::vector<int> commands;
    int menusOpened = 0;
};

// One key of a program's accelerator table and the command it stands for.
struct KeyCommand {
    Key key;
    int command;
};

// Types every key of `table` wherever the keyboard is now and expects each
// to reach its command in `window`, and no menu to open.
inline void ExpectTypedKeysReachCommands(wxTopLevelWindow* window, const std::vector<KeyCommand>& table) {
    CommandRecorder recorder;
    window->PushEventHandler(&recorder);
    for (const KeyCommand& entry : table) {
        SCOPED_TRACE(KeyName(entry.key));
        recorder.commands.clear();
        Type(entry.key);
        EXPECT_EQ(recorder.commands, std::vector<int>{entry.command});
    }
    EXPECT_EQ(recorder.menusOpened, 0);
    window->RemoveEventHandler(&recorder);
}

// The same with the keyboard put in `view` of `window` first.
inline void ExpectKeysReachCommands(wxTopLevelWindow* window, wxWindow* view, const std::vector<KeyCommand>& table) {
    ASSERT_TRUE(Focus(window, view));
    ExpectTypedKeysReachCommands(window, table);
}

// A dialog or message box of a program as the user meets it: `open` opens
// it (a key typed, a command run), `first` fills it in once it shows, and
// `answer` are the keys typed into it that close it.
struct DialogVisit {
    const char* name;
    std::function<void()> open;
    std::vector<Key> answer;
    std::function<void(wxDialog&)> first = {};
};

// With the keyboard in `view` of `window`, each dialog of `visits` opens and
// is closed by its keys; right after (once the window manager has given the
// keyboard back, no click, nothing of the test's that gives it back) every key of `keys` reaches its
// command, and no menu opens.
inline void ExpectKeysBackAfterDialogs(wxTopLevelWindow* window, wxWindow* view,
                                       const std::vector<DialogVisit>& visits, const std::vector<KeyCommand>& keys) {
    ASSERT_TRUE(Focus(window, view));
    for (const DialogVisit& visit : visits) {
        SCOPED_TRACE(visit.name);
        {
            TypeIntoModal typing(visit.answer, visit.first);
            visit.open();
            // A dialog run at once has ended here already (and may be gone).
            PumpUntil([&] { return typing.Dialog() && !typing.Running(); });
            EXPECT_NE(typing.Dialog(), nullptr);
            EXPECT_FALSE(typing.TimedOut()) << typing.Title();
        }
        // The window manager gives the keyboard back to the window.
        EXPECT_TRUE(PumpUntil([&] { return HasFocusIn(window); }));
        ExpectTypedKeysReachCommands(window, keys);
    }
}

// Types `start`, a key that runs a stream with a tool window beside the
// program's window (playback with the level meter), and `stop` once the
// tool window is in its place, without a click; expects the stream to end
// by it (else `forceStop` ends it after a generous wait).
inline void ExpectStopWhileToolWindowShows(const Key& start, const Key& stop, const std::function<void()>& forceStop) {
    SCOPED_TRACE(KeyName(start) + " then " + KeyName(stop));
    bool typed = false, forced = false;
    wxRect last;
    int still = 0;
    auto until = std::chrono::steady_clock::now() + kPatience;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxWindow* tool = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<ToolDialog*>(w) && w->IsShownOnScreen()) tool = w;
        if (!typed && tool) {
            // In its place: laid out, and where it was over a few rounds.
            const wxRect now = tool->GetScreenRect();
            still = IsLaidOut(tool) && now == last ? still + 1 : 0;
            last = now;
        }
        if (!typed && still >= 3) {
            Shot("tool-window-" + KeyName(start));
            wxUIActionSimulator().Char(stop.code, stop.modifiers);
            typed = true;
            until = std::chrono::steady_clock::now() + kPatience;
        } else if (!forced && std::chrono::steady_clock::now() > until) {
            forced = true;  // the stream did not end, or the tool window never showed
            forceStop();
        }
    });
    timer.Start(20);
    Type(start);
    PumpUntil([&] { return typed || forced; });
    timer.Stop();
    EXPECT_TRUE(typed) << "no tool window showed";
    EXPECT_FALSE(forced) << KeyName(stop) << " did not end the stream";
}

// Types `key` and expects it to open the modal dialog `title`, which
// Escape then leaves.
inline void ExpectKeyOpensDialog(const Key& key, const std::string& title) {
    SCOPED_TRACE(KeyName(key));
    TypeIntoModal escape({{0, WXK_ESCAPE}});
    Type(key);
    PumpUntil([&] { return escape.Dialog() != nullptr; });
    EXPECT_EQ(escape.Title(), title);
    EXPECT_FALSE(escape.TimedOut());
}

// Runs `dialog` modally, types `keys` into it and destroys it; expects it to
// belong to `owner`, to open centred on it and to end by the keys.
// Returns its modal result.
inline int RunWithKeys(wxDialog* dialog, wxWindow* owner, const std::vector<Key>& keys) {
    EXPECT_EQ(dialog->GetParent(), owner);
    TypeIntoModal typing(keys);
    const int result = dialog->ShowModal();
    EXPECT_FALSE(typing.TimedOut());
    const wxRect placed = typing.PlacedRect();
    const wxPoint centre = placed.GetPosition() + placed.GetSize() / 2;
    const wxPoint ownerCentre = owner->GetScreenRect().GetPosition() + owner->GetSize() / 2;
    EXPECT_NEAR(centre.x, ownerCentre.x, 40);
    EXPECT_NEAR(centre.y, ownerCentre.y, 40);
    dialog->Destroy();
    Flush();
    return result;
}

// A dialog of `make` (built over `owner` with inputs its OK accepts) is
// titled `name` and ends with OK on Enter, a second one with Cancel on
// Escape.
inline void ExpectEnterAndEscape(wxWindow* owner, const std::string& name,
                                 const std::function<wxDialog*(wxWindow*)>& make) {
    SCOPED_TRACE(name);
    for (const auto& [key, result] : {std::pair{WXK_RETURN, wxID_OK}, std::pair{WXK_ESCAPE, wxID_CANCEL}}) {
        wxDialog* dialog = make(owner);
        EXPECT_EQ(dialog->GetTitle().utf8_string(), name);
        EXPECT_EQ(RunWithKeys(dialog, owner, {{0, key}}), result) << (key == WXK_RETURN ? "Enter" : "Escape");
    }
}

// One dialog of a program's table: its title, and how to build it over an
// owner with inputs that its OK accepts.
struct DialogCase {
    const char* name;
    std::function<wxDialog*(wxWindow*)> make;
};

// ExpectEnterAndEscape for each dialog of `cases`.
inline void ExpectEnterAndEscape(wxWindow* owner, const std::vector<DialogCase>& cases) {
    for (const DialogCase& c : cases) ExpectEnterAndEscape(owner, c.name, c.make);
}

// A dialog of a table and the control (by id) where the keyboard starts.
struct FirstFocusCase {
    const char* dialog;
    int control;
};

// Each dialog of `starts` (built by its case of `cases`) opens with the
// keyboard on its control; where that is an entry field, digits typed as
// soon as the dialog shows land in it, in place of what it held.
inline void ExpectKeyboardStartsOn(wxWindow* owner, const std::vector<DialogCase>& cases,
                                   const std::vector<FirstFocusCase>& starts) {
    for (const FirstFocusCase& f : starts) {
        SCOPED_TRACE(f.dialog);
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const DialogCase& d) { return std::string(d.name) == f.dialog; });
        ASSERT_NE(c, cases.end());
        wxDialog* dialog = c->make(owner);
        auto* entry = dynamic_cast<wxTextEntry*>(dialog->FindWindow(f.control));
        const bool typed = entry && entry->IsEditable();
        std::vector<Key> keys{{0, WXK_ESCAPE}};
        if (typed) keys.insert(keys.begin(), {{0, '7'}, {0, '3'}});
        TypeIntoModal typing(keys);
        dialog->ShowModal();
        EXPECT_FALSE(typing.TimedOut());
        const wxWindow* focus = typing.FocusAtFirstKey();
        EXPECT_EQ(focus ? focus->GetId() : wxID_NONE, f.control)
            << "keyboard on " << (focus ? focus->GetClassInfo()->GetClassName() : L"nothing") << " "
            << (focus ? focus->GetLabel().utf8_string() : "");
        if (typed) {
            EXPECT_EQ(entry->GetValue().utf8_string(), "73");
        }
        dialog->Destroy();
        Flush();
    }
}

// Runs `dialog` (a group of radio buttons with OK) over `owner` and types
// `arrow` then Enter into it, as soon as it shows; expects the keyboard to
// start on the checked button and the arrow to check another one, which OK
// takes.  Returns the button checked at the end (null when none).
inline wxRadioButton* ChooseWithArrow(wxDialog* dialog, wxWindow* owner, int arrow) {
    EXPECT_EQ(dialog->GetParent(), owner);
    wxRadioButton* before = nullptr;
    wxRadioButton* after = nullptr;
    auto checked = [dialog] {
        for (wxWindow* child : dialog->GetChildren())
            if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && radio->GetValue()) return radio;
        return static_cast<wxRadioButton*>(nullptr);
    };
    {
        TypeIntoModal typing({{0, arrow}, {0, WXK_RETURN}});
        dialog->Bind(wxEVT_SHOW, [&](wxShowEvent& e) {
            e.Skip();
            if (e.IsShown()) before = checked();
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        EXPECT_FALSE(typing.TimedOut());
        EXPECT_EQ(typing.FocusAtFirstKey(), before);
        after = checked();
    }
    EXPECT_NE(before, nullptr);
    EXPECT_NE(after, before);
    return after;
}

// A shown stand-in for a program's main window, titled `title`, for the
// dialogs of a table to open over.
inline wxFrame* ShowOwnerFrame(const char* title) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(120, 80), wxSize(900, 640));
    frame->Show();
    WaitUntilPlaced(frame);
    return frame;
}

}  // namespace hq::ui::test
