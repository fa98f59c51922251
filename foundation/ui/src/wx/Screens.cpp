/*
 * Lists each display's geometry as left, top, right, bottom rectangles for the WindowRect helpers.
 * It also answers whether a window is laid out and whether it stands where wxWidgets thinks it
 * does.
 */
#include "hq/ui/Screens.h"

#include <wx/display.h>

#include "Toolkit.h"

namespace hq::ui {

std::vector<WindowRect> ScreenRects() {
    std::vector<WindowRect> screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect r = wxDisplay(i).GetGeometry();
        screens.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    return screens;
}

wxPoint ReachablePosition(const WindowPos& stored, const wxSize& size, const WindowPos& fallback) {
    // ReachablePosOr chooses between the stored and fallback position for this size on the screens
    // as they are now.
    const WindowPos pos = ReachablePosOr(stored, size.x, size.y, fallback, ScreenRects());
    return {pos.left, pos.top};
}

bool IsLaidOut(const wxWindow* window) {
    const wxSize client = window->GetClientSize();
    // A client size of 0 or 1 in either direction counts as not laid out yet.
    return client.x > 1 && client.y > 1;
}

bool IsOnScreenInPlace(const wxWindow* window) {
    wxPoint place;
    return FramePlace(window, place) && place == window->GetPosition();
}

}  // namespace hq::ui
