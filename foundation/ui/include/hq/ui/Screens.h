// The screens of the display, for placing a window where a stored position
// may lie off every screen.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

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

}  // namespace hq::ui
