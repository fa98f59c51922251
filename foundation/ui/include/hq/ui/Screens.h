// The screens of the display and a window's place on them: a stored
// position that may lie off every screen, and whether the toolkit has laid
// a window out yet.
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

}  // namespace hq::ui
