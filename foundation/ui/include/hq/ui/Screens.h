// The screens of the display and a window's place on them: a stored
// position that may lie off every screen, whether the toolkit has laid a
// window out yet and whether the display has it where the window layer
// does.
#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/window.h>

#include "hq/ui/Placement.h"

namespace hq::ui {

// Every screen's rectangle in screen pixels.
std::vector<WindowRect> ScreenRects();

// `stored` for a window of `size`, or `fallback` when the window would lie
// off every screen there.
wxPoint ReachablePosition(const WindowPos& stored, const wxSize& size, const WindowPos& fallback);

// The toolkit has laid the window out.  Right after a window is mapped, on
// a loaded machine, it may report the bare frame around a one-pixel client
// area instead, which is not where the window is.
bool IsLaidOut(const wxWindow* window);

// The top-level window is on the screen where the window layer has it: the
// window manager (or, without one, the display) has mapped it, and the
// display has it at the window's position.  A window just shown or moved
// is there only once the window manager has done it, which on a loaded
// machine is a while later.
bool IsOnScreenInPlace(const wxWindow* window);

}  // namespace hq::ui
