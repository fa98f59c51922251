// A program's main window closed maximized and opened again, as a user does
// it: the window is given a normal place and size, maximized through the
// window manager and closed; opened again and un-maximized; closed again.
#pragma once

#include <functional>
#include <string>

#include <wx/gdicmn.h>

class CPersistentFrame;

namespace hq::ui::test {

// From a first run (no placement saved), checks that the window saves
// `normal` with the maximized state, opens maximized again, un-maximizes to
// `normal` and saves it once more.  `open` makes and shows the program's
// window; `close` closes it (the window saves its placement) and ends what
// `open` made.  Each step waits (kPatience at most) for the window manager
// to carry out the request.  The window opened again maximized, and then
// un-maximized, is kept as pictures `pictureName`-... (HQ_TEST_PICTURES).
void ExpectMaximizedRoundTrip(const std::function<CPersistentFrame*()>& open, const std::function<void()>& close,
                              const wxRect& normal, const std::string& pictureName);

}  // namespace hq::ui::test
