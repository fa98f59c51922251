// What the window library asks of the toolkit beneath wxWidgets (GTK 3)
// directly, where wxWidgets has no call for it.
#pragma once

#include <functional>

class wxPoint;
class wxRect;
class wxSize;
class wxWindow;

namespace hq::ui {

// The tool bars' buttons as small as the programs' 16 x 15 pictures: the
// desktop theme pads each tool button to about twice that, and the wave
// editor's tool bar then no longer fits a 1024-pixel screen (its last tools
// go behind the overflow arrow).  Once per program, before the first tool
// bar is made.
void CompactToolBars();

// The window is on the screen: the window manager (or, without one, the
// display) has mapped it.  Shown by the program is not enough: the first
// window of a kind is mapped only once the window manager has told its
// frame size, and the window manager maps it later still.
bool MappedOnScreen(const wxWindow* window);

// Gives a top-level window about to be shown for the first time the size
// it is to have in the toolkit.  Otherwise wxWidgets shows the first window
// of a program at a size of two pixels by one (which keeps the toolkit from
// sizing it while wxWidgets learns the window manager's frame size): the
// window's content is laid out at a size it cannot take (the toolkit's
// critical messages about the scroll bars of a view), and the window is
// mapped at its smallest size, which the window manager keeps as the size
// it was first seen at: it puts the window at the corner of the screen, and
// a window mapped maximized un-maximizes to that strip.
void SizeBeforeFirstShow(wxWindow* window);

// The top-level window is minimized by the toolkit's word: a window shown
// minimized is so from its show on, before wxWidgets hears of it
// (IsIconized()).
bool ShownMinimized(const wxWindow* window);

// Makes `window` the one its top-level window gives the keyboard to while
// it is active, as wxWindow::SetFocus() does, and leaves the top-level
// window as it is: wxWidgets also activates a top-level window that is not
// active, which brings a minimized one back.
void FocusWithoutActivating(wxWindow* window);

// Right after a top-level window's first show, waits until the window
// manager has told the size of the frame it puts around the window, for up
// to ten seconds.  wxWidgets holds back the first show of a program's
// window until then, but for one second only: past that, it shows the
// window as though it had no frame, so the window's whole rectangle becomes
// its inside, and the window manager keeps that as the window's size (a
// window restored maximized un-maximizes larger by its frame, or to a size
// of its own).  A window manager on a busy machine can take longer.  The
// window is not on the screen yet meanwhile, so the wait holds up nothing
// the user sees; wxWidgets then finds the answer and shows the window at
// its size.  Returns at once for a window whose show was not held back.
void AwaitFrameSize(wxWindow* window);

// The least room the window's own scroll bars take: the thickness of each
// bar shown and the length it needs along its side, added up; none for a
// window without scroll bars of its own.
wxSize ScrollBarRoom(const wxWindow* window);

// Where the display has the window's frame (the window manager's
// decoration around it, or the window itself without one) now, in screen
// pixels; false when the window is not on the screen.
bool FramePlace(const wxWindow* window, wxPoint& place);

// From the window's next show on, tells `normalFrame` the rectangle of the
// window's frame on the screen (the window manager's decoration included,
// in screen pixels; the window itself when no window manager puts it in a
// frame) each time it moves or changes size while the window is in its
// normal state (shown, neither maximized, minimized nor full screen).  It
// comes from the display's report of the frame itself, in the order of the
// window's own events: a program that gets no turn between a move and a
// maximize (a busy machine) still learns the place the window was moved
// to, where the window's own events tell only the size of its inside and
// then read its place as it is now, maximized.  Nor does the place depend
// on what the window manager has told of any window's decoration, from
// which wxWidgets works out the place of every window decorated alike.
// Where the window manager first puts the frame is told only when the
// program hears late that the window manager framed the window, the frame
// already on the screen (it may have been moved meanwhile); otherwise the
// window asked to be put there.  Once per window, before it is first shown; it
// ends with the window.
void FollowNormalFrame(wxWindow* window, std::function<void(const wxRect&)> normalFrame);

// From now on, the window manager's word that a window of the program
// that is hidden has no decoration (openbox says so of a window it no
// longer manages) is not heard.  wxWidgets keeps the decoration it last
// heard of for every window decorated alike and works each window's place
// out from it: a tool window hidden before it goes (the level meter, a
// progress window) would otherwise make the main window's place the place
// of its inside.  A window hidden before the window manager took it counts
// as hidden also once the window manager has mapped it late (wxWidgets
// then takes it as shown again).  Once per program.
void IgnoreDecorationOfHiddenWindows();

// While one lives, the window manager's requests to close a top-level
// window of the program that is disabled, or that is `held` (enabled, its
// input kept for later), are kept: the close box clicked while long work
// holds the windows.  wxWidgets drops a close request for a disabled
// window, and a program refuses to close while its long work runs.  When
// the last one ends, each window asked for that is still there is asked to
// close at the program's next turn (after the command that ran the work),
// as though the request came then; one disabled by then (under a box the
// command opened) is not.  On the window thread only.
class KeepCloseRequests {
public:
    explicit KeepCloseRequests(wxWindow* held = nullptr);
    ~KeepCloseRequests();
    KeepCloseRequests(const KeepCloseRequests&) = delete;
    KeepCloseRequests& operator=(const KeepCloseRequests&) = delete;

private:
    wxWindow* held_;
};

// The user can resize the window by its border (a file chooser can, the
// programs' own dialogs and boxes cannot).
bool UserResizable(const wxWindow* window);

// Takes down every tool tip on the screen (a modal box opens over it).
void HideToolTips();

// A tool tip shows on the screen.
bool ToolTipShown();

}  // namespace hq::ui
