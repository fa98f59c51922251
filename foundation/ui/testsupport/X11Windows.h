// Top-level windows of the display as Xlib sees them, for the window test
// support that looks at programs running in processes of their own.  Only
// the support's own sources include this (Xlib's names clash with the
// window library's).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "Patience.h"

#include <X11/Xlib.h>

namespace hq::ui::test {

// While it lives, errors about windows that came and went while they were
// looked at (as when their program ends) are no fault of the test; the
// window library's own handler comes back after.
class IgnoringXErrors {
public:
    explicit IgnoringXErrors(Display* display);
    ~IgnoringXErrors();
    IgnoringXErrors(const IgnoringXErrors&) = delete;
    IgnoringXErrors& operator=(const IgnoringXErrors&) = delete;

private:
    Display* display_;
    XErrorHandler previous_;
};

// Asks `window` to close as the window manager does when its close box is
// clicked (the WM_DELETE_WINDOW protocol).
void AskToClose(Display* display, Window window);

// A property of 32-bit items (windows, atoms, cardinals) of `window`.
std::vector<long> Longs(Display* display, Window window, const char* name, Atom type);

// The top-level windows of the display from the bottom to the top: the
// window manager's list when there is one, else the root's children.
std::vector<Window> BottomToTop(Display* display);

// The windows of the process `pid` that are shown, bottom to top.
std::vector<Window> ShownWindowsOf(Display* display, pid_t pid);

// The windows of the process `pid` that the window manager has in its
// list, shown or minimized, bottom to top.
std::vector<Window> ListedWindowsOf(Display* display, pid_t pid);

// The window manager keeps `window` minimized, off the screen (its
// WM_STATE is IconicState).
bool IsIconic(Display* display, Window window);

// Waits, for as long as the program `pid` (a child of this process) runs,
// until it shows a window: its start-up takes what the machine gives it.
// False when it ended first (it is not reaped).
bool AwaitFirstWindow(Display* display, pid_t pid);

// The title of `window` ("" without one).
std::string WindowTitle(Display* display, Window window);

// The inside of the top-level window `window` on the screen; false when it
// is gone.
bool Inside(Display* display, Window window, wxRect& inside);

// The frame of the top-level window `window` on the screen: its inside
// with the decoration the window manager tells it has around it
// (_NET_FRAME_EXTENTS); empty when it is gone.
wxRect FrameOnScreen(Display* display, Window window);

}  // namespace hq::ui::test
