// Where the programs' dialogs and tool windows open, and where the keyboard
// is while they show and after they close, as on the original platform,
// with or without a window manager.
//
// Every modal dialog (the programs' own dialogs, message boxes, file
// choosers) goes through one hook, KeepDialogsWithTheirOwner():
// - it belongs to the window it was opened over, is centred on it once
//   both are on the screen and stays above it; no dialog places itself;
// - a box opened while that window is still being mapped (at start-up)
//   shows once the window is up, so that the window manager stacks it
//   above the window, however slowly the machine maps it;
// - it opens with the keyboard on FirstFocus;
// - no tool tip of the windows behind it stays up while it shows;
// - when it closes, the keyboard goes back where it was before it opened
//   (the view or the control that had it), so that the program's keys work
//   again at once, without a click.
// Tool windows beside a program's window (the level meter) are ToolDialogs
// placed by PlaceToolWindow.  A dialog or tool window that closes leaves
// the program's other windows where they are taken to be (their place is
// what a main window saves).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/weakref.h>

class wxTopLevelWindow;

namespace hq::ui {

// Puts the rules above in force for every modal dialog and tool window the
// program shows from now on (once; later calls do nothing).
// StartWindowLibrary calls it.
void KeepDialogsWithTheirOwner();

// The paths a file or folder chooser ended with, once its ShowModal()
// returned wxID_OK (a single path unless it takes several): what the user
// chose, or the answer given through AnswerChoosers.
std::vector<std::string> ChosenPaths(const wxDialog& chooser);

// Window tests answer the file and folder choosers in place of the user:
// while an answer is set, a chooser about to show (wxFileDialog,
// wxDirDialog) does not show; ShowModal() returns wxID_OK with the paths
// `answer` gives for it, asked with the chooser's title (ChosenPaths), or
// wxID_CANCEL for nullopt.  An empty function gives the choosers back to
// the user.
using ChooserAnswer = std::function<std::optional<std::vector<std::string>>(const std::string& title)>;
void AnswerChoosers(ChooserAnswer answer);

// Where the keyboard starts in `dialog`, as Windows gives the first tab stop
// the focus: the first control in tab order that takes input (an entry
// field, a list, a check box, or the checked button of a radio group, so
// that the arrows change the choice); without one the default button.
// Null without either: the toolkit's own choice stands (a window of
// drawn buttons, such as the launcher).
wxWindow* FirstFocus(wxDialog* dialog);

// The window a dialog or message box opened now should belong to: the
// modal dialog the user is working in, else the top-level window of
// `preferred` when it is shown, else the program's main window; null when
// no window is shown.
wxWindow* DialogOwner(wxWindow* preferred = nullptr);

// Gives `window` the keyboard, as wxWindow::SetFocus() does, without
// bringing its top-level window back when that is minimized (wxWidgets
// activates the top-level window, and a minimized one comes back): a main
// window restored minimized stays so, and `window` has the keyboard once
// the user brings it back.
void FocusWithoutRestoring(wxWindow* window);

// Disabling the windows for a while (work that takes no input, a progress
// window over them, a command that disables a dialog's controls while it
// runs) takes the keyboard focus from them, and a window left without a
// focused child gives its keys to the menu bar's mnemonics and none to its
// accelerator table (a dialog's Escape goes nowhere).  Made before the
// windows are disabled, a keeper gives the focus back where it was once
// they take input again, and the activation to its window if that window
// had it.  When the control that had it can take it no more (it stays
// disabled, or has gone), the keeper gives a dialog's focus to where it
// starts (FirstFocus).
//
// A window left without a focused child (the focus is on its way back from
// a dialog, or the disabling took it) counts as focused where its focus
// was last (noted from KeepDialogsWithTheirOwner() on).
class FocusKeeper {
public:
    // `owner`: the window whose focus to keep when no window has the focus
    // now (default: the active top-level window, else the program's).
    explicit FocusKeeper(wxWindow* owner = nullptr);
    // Restore(); a focus that cannot be given back (memory ran out) stays
    // where it is.
    ~FocusKeeper();
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;
    // Gives the focus back (once; the windows must take input again).
    void Restore();

private:
    wxWeakRef<wxWindow> window_;
    wxWeakRef<wxTopLevelWindow> top_;
    bool wasActive_ = false;
};

// Keeps a new window centred over its owner (on the screen when it has
// none).  A window just mapped learns its real size late on a loaded
// machine (the toolkit reports the bare frame first), and so may its
// owner, which the window manager may also still move; however late that
// comes, the window is centred again whenever its size or its owner's
// place or size changes.  The window manager may also map it elsewhere
// than it asked: during its first second on the screen it is put back.
// After that a window elsewhere, or resized by its border (a file
// chooser), is the user's doing and stays as it is.
class CentreWhileSettling {
public:
    explicit CentreWhileSettling(wxWindow* window) : window_(window) {}
    // Centres the window the first time, and again as told above; called
    // while it shows.
    void Update();

private:
    wxWindow* window_;
    bool centred_ = false;
    wxSize size_;
    wxRect owner_;
    wxPoint placed_;
    std::optional<wxStopWatch> clock_;  // from when it is on the screen
};

// Keeps a program's first window where it asked to be while it settles.
// Such a window is mapped only once the window manager has told its frame
// size, and may then be put at the corner of the screen instead of where
// it asked; so during its first second on the screen (shown and laid out)
// it is moved back whenever it is elsewhere than it last asked (a normal
// window only: not minimised, maximised or full screen).  After that it
// stays where the user puts it.
class KeepPlaceWhileSettling {
public:
    explicit KeepPlaceWhileSettling(wxTopLevelWindow* window) : window_(window) {}
    ~KeepPlaceWhileSettling();
    KeepPlaceWhileSettling(const KeepPlaceWhileSettling&) = delete;
    KeepPlaceWhileSettling& operator=(const KeepPlaceWhileSettling&) = delete;

    // From now until the first second on the screen is over, the window is
    // held where it asks to be (Ask).
    void Start();
    // The window asks for a place (from its DoSetSize; wxDefaultCoord
    // keeps that coordinate); noted only while it settles.
    void Ask(int x, int y);

private:
    void OnIdle(wxIdleEvent& event);

    wxTopLevelWindow* window_;
    bool settling_ = false;
    wxPoint asked_;
    std::optional<wxStopWatch> clock_;
};

// A modeless tool window beside a program's window: it shows without
// taking the keyboard from that window and passes the program's keys on to
// it (PassKeysToOwner), so that Stop and the other keys of the program
// work while it shows, even after a click into it.
class ToolDialog : public wxDialog {
public:
    ToolDialog(wxWindow* parent, const wxString& title);
    bool Show(bool show = true) override;

private:
    bool showing_ = false;
};

// Puts a tool window where it opens: at `stored` (where the user left it)
// when that lies on a screen, else centred over its owner and `shiftDown`
// pixels lower, so that it leaves the owner's tool bar free.
void PlaceToolWindow(wxTopLevelWindow* tool, int shiftDown, std::optional<wxPoint> stored = std::nullopt);

}  // namespace hq::ui
