// A program's main window closed maximized and opened again, as a user does
// it: the window is given a normal place and size, maximized through the
// window manager and closed; opened again and un-maximized; closed again.
// And a program's window sized by the user every way the window manager
// lets it be.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class CPersistentFrame;

namespace hq::ui::test {

// The "Rect" setting a frame saves for its rectangle `frame`.
std::string SavedRect(const wxRect& frame);

// From a first run (no placement saved), checks that the window saves
// `normal` with the maximized state, opens maximized again, un-maximizes to
// `normal` and saves it once more.  `open` makes and shows the program's
// window; `close` closes it (the window saves its placement) and ends what
// `open` made.  Each step waits (kPatience at most) for the window manager
// to carry out the request.  The window opened again maximized, and then
// un-maximized, is kept as pictures `pictureName`-... (HQ_TEST_PICTURES).
void ExpectMaximizedRoundTrip(const std::function<CPersistentFrame*()>& open, const std::function<void()>& close,
                              const wxRect& normal, const std::string& pictureName);

// The same round trip with the program itself, started as a user starts it
// (with `args`, its settings in `folder`): its frame put at `normal` and
// maximized through the window manager while the program gets no turn (it
// takes both at once, as a program on a busy machine does), and closed by
// its close box; started again, un-maximized through the window manager;
// closed again, and started once more where it was.
void ExpectProgramMaximizedRoundTrip(const std::filesystem::path& program, const std::vector<std::string>& args,
                                     const std::filesystem::path& folder, const wxRect& normal,
                                     const std::string& pictureName);

// The same with the window minimized after it was maximized, before it
// is closed: it saves the minimized and the maximized state, opens
// minimized (nothing of it on the screen), comes back maximized when the
// user brings it back, un-maximizes to `normal` and saves it.  The screen
// while it is minimized, and the window brought back and then
// un-maximized, are kept as pictures `pictureName`-... (HQ_TEST_PICTURES).
void ExpectProgramMinimizedFromMaximizedRoundTrip(const std::filesystem::path& program,
                                                  const std::vector<std::string>& args,
                                                  const std::filesystem::path& folder, const wxRect& normal,
                                                  const std::string& pictureName);

// The program closed maximized as in the round trip above, then started
// again while the window manager answers late (LateWindowManager): it
// still opens maximized, un-maximizes to `normal` and saves it.
void ExpectProgramReopenedMaximizedWithALateWindowManager(const std::filesystem::path& program,
                                                          const std::vector<std::string>& args,
                                                          const std::filesystem::path& folder, const wxRect& normal);

// The program started as a user starts it (with `args`, its settings in
// `folder`), its frame put at `normal`, made as small as the window
// manager lets it be, put back, maximized and un-maximized, and closed: it
// ends normally, and the toolkit has had nothing to complain of (no
// "Gtk-CRITICAL" on standard error: no widget was given a size it cannot
// take).
void ExpectProgramSizedQuietly(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::filesystem::path& folder, const wxRect& normal);

}  // namespace hq::ui::test
