// The screens of the display and a window's place on them: a stored
// position that may lie off every screen, whether the toolkit has laid a
// window out yet, and a new window kept centred over its owner while the
// two settle.
#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/stopwatch.h>
#include <wx/window.h>

#include "hq/ui/Placement.h"

namespace hq::ui {

// Every screen's rectangle in screen pixels.
std::vector<WindowRect> ScreenRects();

// The work area of the first screen (without panels where the window
// system tells them); empty when no screen is known.
WindowRect PrimaryWorkArea();

// `stored` for a window of `size`, or `fallback` when the window would lie
// off every screen there.
wxPoint ReachablePosition(const WindowPos& stored, const wxSize& size, const WindowPos& fallback);

// The toolkit has laid the window out.  Right after a window is mapped, on
// a loaded machine, it may report the bare frame around a one-pixel client
// area instead, which is not where the window is.
bool IsLaidOut(const wxWindow* window);

// Keeps a new window centred over its owner while the two settle.  A window
// just mapped learns its real size late on a loaded machine (the toolkit
// reports the bare frame first), and an owner just shown may still be moved
// and sized by the window manager; so during its first second on the
// screen the window is centred again whenever its size or its owner's place
// changes.  After that it is left where the user puts it.
class CentreWhileSettling {
public:
    explicit CentreWhileSettling(wxWindow* window) : window_(window) {}
    // Centres the window the first time, and again when its size or its
    // owner's place has changed since; false once the first second is over.
    bool Update();

private:
    wxWindow* window_;
    bool centred_ = false;
    wxSize size_;
    wxRect owner_;
    wxStopWatch clock_;
};

}  // namespace hq::ui
