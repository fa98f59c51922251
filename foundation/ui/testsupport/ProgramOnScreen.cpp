/*
 * Drives a program in a process of its own, through a display connection of the test's own.
 * WaitForWindow or WaitForMinimizedWindow sets `window_`, which the window methods need, and
 * WaitForBox sets `box_` for the box methods. The waits poll through LookUntil and count looks in
 * a row that find the same thing. Window manager requests are client messages sent to the root
 * window, and WaitUntilAnswering checks through a _NET_WM_PING that the program's event loop has
 * caught up. Most methods hold an IgnoringXErrors scope while they query the windows, and the
 * destructor kills and reaps the process.
 */
#include "ProgramOnScreen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <wx/fileconf.h>
#include <wx/wfstream.h>

#include "Pictures.h"
#include "X11Windows.h"
#include "hq/RunProgram.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace hq::ui::test {

namespace {

// A window that belongs to another one: a box or a dialog of the program.
bool IsBox(Display* display, Window window) {
    Window owner = 0;
    // A window without the hint leaves `owner` at 0 and is not a box.
    return XGetTransientForHint(display, window, &owner) && owner != 0;
}

// The keyboard is in `window`: the display's input focus is on it or on a
// window inside it (the toolkit keeps the focus on a window of its own
// there).
bool HasKeyboard(Display* display, Window window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Climbs from the focus window through its parents until it reaches `window`, a child of the
    // root (turned into 0), None or PointerRoot.
    while (focus != 0 && focus != PointerRoot && focus != window) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // A window that went away during the climb counts as not having the keyboard.
        if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        focus = parent == root ? 0 : parent;
    }
    // A zero `window` never has the keyboard.
    return focus == window && window != 0;
}

// A message to the window manager about `window`, as its pagers and its
// own controls send them.
void AskWindowManager(Display* display, Window window, const char* type, std::initializer_list<long> data) {
    // Zeroing the event leaves the data slots past `data` at 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    // Sent to the root window with the substructure masks, where the window manager selects them,
    // as EWMH requests are sent.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

}  // namespace

// The settings file is <folder>/QUVO/<program file name>.conf: program /opt/hq/editor gives
// <folder>/QUVO/editor.conf.
ProgramOnScreen::ProgramOnScreen(const std::filesystem::path& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& folder)
    : settingsFile_(folder / "QUVO" / (program.filename().string() + ".conf")),
      errorFile_(folder / "standard-error.txt"),
      display_(XOpenDisplay(nullptr)) {
    // The members are set up first, in declaration order, so `errorFile_` is ready when the
    // program is started.
    const hq::test::StartedProgram started = hq::test::StartOnEmulatedUnit(program, args, folder, folder, errorFile_);
    pid_ = started.pid;
    output_ = started.output;
}

ProgramOnScreen::~ProgramOnScreen() {
    // SIGKILL ends a stopped (paused) process as well, and waitpid reaps it; a program already
    // reaped by WaitForExit has `pid_` at -1 and is left alone.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    if (display_) XCloseDisplay(display_);
}

bool ProgramOnScreen::WaitForWindow(const std::string& titled) {
    if (!display_ || pid_ <= 0) return false;
    IgnoringXErrors ignoring(display_);
    if (!AwaitFirstWindow(display_, pid_)) return false;
    // In its place once its one window is where it was, and titled, over
    // five looks.
    int x = 0, y = 0, unchanged = 0;
    unsigned width = 0, height = 0;
    // The first good look only records the window and its place, so five more like it are needed:
    // about a tenth of a second at 20 ms apart, plus the time the looks take.
    const bool placed = LookUntil([&] {
        const std::vector<Window> shown = ShownWindowsOf(display_, pid_);
        Window root = 0, child = 0;
        int nowX = 0, nowY = 0;
        unsigned nowWidth = 0, nowHeight = 0, border = 0, depth = 0;
        if (shown.size() != 1 || WindowTitle(display_, shown[0]).find(titled) == std::string::npos ||
            !XGetGeometry(display_, shown[0], &root, &nowX, &nowY, &nowWidth, &nowHeight, &border, &depth) ||
            !XTranslateCoordinates(display_, shown[0], root, 0, 0, &nowX, &nowY, &child)) {
            unchanged = 0;
            return false;
        }
        unchanged = shown[0] == window_ && nowX == x && nowY == y && nowWidth == width && nowHeight == height
                        ? unchanged + 1
                        : 0;
        window_ = shown[0];
        x = nowX, y = nowY, width = nowWidth, height = nowHeight;
        return unchanged >= 5;
    });
    // Looked at once more, since a box may have come up after the last look.
    return placed && ShownWindowsOf(display_, pid_).size() == 1;
}

bool ProgramOnScreen::WaitForMinimizedWindow(const std::string& titled) {
    if (!display_ || pid_ <= 0) return false;
    IgnoringXErrors ignoring(display_);
    Window last = 0;
    int unchanged = 0;
    const bool minimized = LookUntil([&] {
        const std::vector<Window> listed = ListedWindowsOf(display_, pid_);
        const bool seen = listed.size() == 1 && IsIconic(display_, listed[0]) &&
                          WindowTitle(display_, listed[0]).find(titled) != std::string::npos &&
                          ShownWindowsOf(display_, pid_).empty();
        // `last` keeps only a window that matched, so a look that fails starts the count again.
        unchanged = seen && listed[0] == last ? unchanged + 1 : 0;
        last = seen ? listed[0] : 0;
        return unchanged >= 5;
    });
    if (!minimized) return false;
    window_ = last;
    // Only after a minimized window is found does `window_` take it, so the ping goes to that
    // window.
    return WaitUntilAnswering() && IsMinimized();
}

std::string ProgramOnScreen::Windows() {
    std::string list;
    if (!display_) return "no display";
    IgnoringXErrors ignoring(display_);
    // Each title quoted and followed by "; "; "none" when the program shows nothing.
    for (Window w : ShownWindowsOf(display_, pid_)) list += "\"" + WindowTitle(display_, w) + "\"; ";
    return list.empty() ? "none" : list;
}

void ProgramOnScreen::PressCloseBox() {
    if (!window_) return;
    IgnoringXErrors ignoring(display_);
    AskToClose(display_, window_);
}

bool ProgramOnScreen::TakeKeyboard() {
    if (!window_) return false;
    IgnoringXErrors ignoring(display_);
    XRaiseWindow(display_, window_);
    // Raised first, then given the focus, which goes back to its parent if it goes away.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    return LookUntil([this] { return HasKeyboard(display_, window_); });
}

void ProgramOnScreen::PointAt(const wxPoint& at) {
    if (!window_) return;
    IgnoringXErrors ignoring(display_);
    Window child = 0;
    int x = 0, y = 0;
    // Turns `at` from the window's top left corner into root window coordinates for the test
    // extension.
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), at.x, at.y, &x, &y, &child);
    // Through the display's test extension, as the pointer moves under a
    // user's hand.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

void ProgramOnScreen::Click(const wxPoint& at) {
    if (!window_) return;
    PointAt(at);
    IgnoringXErrors ignoring(display_);
    // Press and release come right after one another, at the point PointAt has just moved to.
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XFlush(display_);
}

bool ProgramOnScreen::WaitUntilAnswering() {
    if (!window_) return false;
    IgnoringXErrors ignoring(display_);
    // The answer goes to the root window, where the window manager hears it.
    const Window root = DefaultRootWindow(display_);
    // Without this selection the connection would not receive the answer the program sends to the
    // root window.
    XSelectInput(display_, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
    static long pings = 0;
    // The counter is shared by all instances, so answers to earlier pings, which carry older
    // stamps, are never taken for this one.
    const long stamp = ++pings;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window_);
    // With no event mask the message goes to the client that made the window, the program itself.
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
    const bool answered = LookUntil([&] {
        // Every pending event is read; those that are not the answer are dropped.
        while (XPending(display_) > 0) {
            XEvent seen;
            XNextEvent(display_, &seen);
            if (seen.type == ClientMessage && seen.xclient.message_type == protocols &&
                seen.xclient.data.l[0] == static_cast<long>(ping) && seen.xclient.data.l[1] == stamp)
                return true;
        }
        return false;
    });
    // The root window's events are no longer selected, so events that come later do not pile up on
    // the connection.
    XSelectInput(display_, root, NoEventMask);
    return answered;
}

// Needs no window found before; a count of 0 waits until the program shows nothing for five looks.
bool ProgramOnScreen::WaitUntilShowing(std::size_t count) {
    IgnoringXErrors ignoring(display_);
    std::vector<Window> last;
    int unchanged = 0;
    return LookUntil([&] {
        const std::vector<Window> shown = ShownWindowsOf(display_, pid_);
        unchanged = shown.size() == count && shown == last ? unchanged + 1 : 0;
        last = shown;
        return unchanged >= 5;
    });
}

bool ProgramOnScreen::WaitForKeyboard() {
    if (!window_) return false;
    IgnoringXErrors ignoring(display_);
    return LookUntil([this] { return HasKeyboard(display_, window_); });
}

bool ProgramOnScreen::WaitForBox() {
    // Cleared first, so a wait that fails leaves no box for the box methods.
    box_ = 0;
    if (!window_) return false;
    IgnoringXErrors ignoring(display_);
    Window box = 0;
    wxRect place;
    int unchanged = 0;
    const bool up = LookUntil([&] {
        const std::vector<Window> shown = ShownWindowsOf(display_, pid_);
        wxRect now;
        // The box must be the topmost of the program's windows, not its main window, belong to
        // another window, have the keyboard and have an inside on the screen.
        const bool seen = !shown.empty() && shown.back() != window_ && IsBox(display_, shown.back()) &&
                          HasKeyboard(display_, shown.back()) && Inside(display_, shown.back(), now);
        unchanged = seen && shown.back() == box && now == place ? unchanged + 1 : 0;
        box = seen ? shown.back() : 0;
        place = now;
        return unchanged >= 5;
    });
    if (up) box_ = box;
    return up;
}

bool ProgramOnScreen::WaitUntilBoxCloses() {
    if (!box_) return false;
    IgnoringXErrors ignoring(display_);
    const bool closed = LookUntil([this] {
        const std::vector<Window> shown = ShownWindowsOf(display_, pid_);
        // Done once `box_` is no longer among the windows shown; only then is `box_` cleared.
        return std::find(shown.begin(), shown.end(), box_) == shown.end();
    });
    if (closed) box_ = 0;
    return closed;
}

wxRect ProgramOnScreen::ClientRect() {
    wxRect inside;
    if (!window_) return inside;
    IgnoringXErrors ignoring(display_);
    return Inside(display_, window_, inside) ? inside : wxRect();
}

wxRect ProgramOnScreen::BoxRect() {
    wxRect inside;
    if (!box_) return inside;
    IgnoringXErrors ignoring(display_);
    return Inside(display_, box_, inside) ? inside : wxRect();
}

wxRect ProgramOnScreen::FrameRect() {
    if (!window_) return wxRect();
    IgnoringXErrors ignoring(display_);
    return FrameOnScreen(display_, window_);
}

bool ProgramOnScreen::IsMaximized() {
    if (!window_) return false;
    IgnoringXErrors ignoring(display_);
    const std::vector<long> state = Longs(display_, window_, "_NET_WM_STATE", XA_ATOM);
    auto has = [&](const char* name) {
        return std::find(state.begin(), state.end(), long(XInternAtom(display_, name, False))) != state.end();
    };
    // Both states must be set; a window maximized only one way counts as not maximized.
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool ProgramOnScreen::WaitUntilStill(const std::function<bool()>& done) {
    wxRect last;
    int unchanged = 0;
    return LookUntil([&] {
        const wxRect now = FrameRect();
        // The first look compares against an empty rectangle, and a window off the screen keeps an
        // empty frame, which counts as unchanged while `done` holds.
        unchanged = done() && now == last ? unchanged + 1 : 0;
        last = now;
        return unchanged >= 5;
    });
}

bool ProgramOnScreen::IsMinimized() {
    if (!window_) return false;
    IgnoringXErrors ignoring(display_);
    return IsIconic(display_, window_);
}

void ProgramOnScreen::AskFrameAt(const wxRect& frame) {
    if (!window_) return;
    IgnoringXErrors ignoring(display_);
    // The size asked for is the inside's, as the window manager takes it.
    const wxSize decoration = FrameRect().GetSize() - ClientRect().GetSize();
    // EWMH flags: gravity in the low byte, bits 8 to 11 saying x, y, width and height are given,
    // and source 2, a pager, in bits 12 and 13.
    constexpr long kNorthWest = 1, kPositionAndSize = 0xF << 8, kFromPager = 2 << 12;
    AskWindowManager(display_, window_, "_NET_MOVERESIZE_WINDOW",
                     {kNorthWest | kPositionAndSize | kFromPager, frame.x, frame.y, frame.width - decoration.x,
                      frame.height - decoration.y});
}

bool ProgramOnScreen::MoveFrameTo(const wxRect& frame) {
    if (!window_) return false;
    AskFrameAt(frame);
    // A paused program cannot answer a ping, so that step is skipped.
    return WaitUntilStill([&] { return FrameRect() == frame; }) && (paused_ || WaitUntilAnswering());
}

bool ProgramOnScreen::Maximize(bool maximize) {
    if (!window_) return false;
    {
        IgnoringXErrors ignoring(display_);
        // Action 1 adds the two states and 0 removes them; the last value names a pager as the
        // source.
        AskWindowManager(display_, window_, "_NET_WM_STATE",
                         {maximize ? 1 : 0, long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                          long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
    }
    return WaitUntilStill([&] { return IsMaximized() == maximize; }) && (paused_ || WaitUntilAnswering());
}

bool ProgramOnScreen::Minimize(bool minimize) {
    if (!window_) return false;
    {
        IgnoringXErrors ignoring(display_);
        if (minimize) {
            // The ICCCM request to make a window iconic.
            AskWindowManager(display_, window_, "WM_CHANGE_STATE", {IconicState});
        } else {
            constexpr long kFromPager = 2;
            // Source, timestamp and the window active now (0 for none): a request to activate the
            // window, which brings it back from minimized.
            AskWindowManager(display_, window_, "_NET_ACTIVE_WINDOW", {kFromPager, CurrentTime, 0});
        }
    }
    return WaitUntilStill([&] { return IsMinimized() == minimize; }) && (paused_ || WaitUntilAnswering());
}

void ProgramOnScreen::Pause() {
    // `paused_` is set only when the signal was sent, and Resume checks it, so SIGCONT goes only
    // to a program paused here.
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0) paused_ = true;
}

void ProgramOnScreen::Resume() {
    if (pid_ > 0 && paused_ && ::kill(pid_, SIGCONT) == 0) paused_ = false;
}

namespace {

bool Alike(const wxImage& a, const wxImage& b) {
    // Two pictures that are not Ok are never alike, so failed pictures never make a wait end.
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

}  // namespace

wxImage ProgramOnScreen::Picture(const wxRect& area, bool ofBox) {
    const wxRect inside = ofBox ? BoxRect() : ClientRect();
    // `area` is taken from the inside's top left corner; an area of no size turns into an empty
    // rectangle, which ScreenPicture takes as the whole screen.
    return inside.IsEmpty() ? wxImage() : ScreenPicture(wxRect(inside.GetPosition() + area.GetPosition(), area.GetSize()));
}

wxImage ProgramOnScreen::SteadyPicture(const wxRect& area) {
    // Every picture is wanted, but Alike still needs two Ok pictures in a row.
    return SteadyPictureWhere(area, [](const wxImage&) { return true; });
}

wxImage ProgramOnScreen::SteadyBoxPicture(const wxRect& area, const wxImage& unlike) {
    if (!box_) return wxImage();
    // With `unlike` left not Ok, Alike is always false, so any Ok picture of the box is wanted.
    return SteadyPictureWhere(
        area, [&](const wxImage& now) { return now.IsOk() && !Alike(now, unlike); }, true);
}

wxImage ProgramOnScreen::SteadyPictureWhere(const wxRect& area, const std::function<bool(const wxImage&)>& wanted,
                                            bool ofBox) {
    wxImage last;
    int unchanged = 0;
    const bool steady = LookUntil([&] {
        const wxImage now = Picture(area, ofBox);
        unchanged = wanted(now) && Alike(now, last) ? unchanged + 1 : 0;
        last = now;
        return unchanged >= 5;
    });
    // Not Ok when five alike pictures in a row never came within the patience.
    return steady ? last : wxImage();
}

bool ProgramOnScreen::WaitUntilPainted() {
    // Unpainted, every pixel is the first one's colour.
    const auto painted = [](const wxImage& picture) {
        if (!picture.IsOk()) return false;
        const unsigned char* data = picture.GetData();
        const std::size_t bytes = 3u * picture.GetWidth() * picture.GetHeight();
        // Compares every pixel from the second on with the first: any other colour means painted,
        // so a one-pixel inside never counts.
        for (std::size_t i = 3; i < bytes; i += 3)
            if (!std::equal(data, data + 3, data + i)) return true;
        return false;
    };
    // The whole inside, from its own top left corner.
    return SteadyPictureWhere(wxRect(ClientRect().GetSize()), painted).IsOk();
}

bool ProgramOnScreen::WaitUntilLooks(const wxRect& area, const wxImage& look) {
    // Returns at the first look that matches, without waiting for it to stand still.
    return LookUntil([&] { return Alike(Picture(area), look); });
}

std::string ProgramOnScreen::Setting(const std::string& section, const std::string& key) const {
    // The file is read again at each call, so settings the program has saved since show up; no
    // file gives "".
    if (!std::filesystem::exists(settingsFile_)) return {};
    wxFileInputStream in(settingsFile_.string());
    wxFileConfig settings(in);
    // wxFileConfig keys are paths, "/section/key".
    return settings.Read("/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key), wxString()).utf8_string();
}

std::string ProgramOnScreen::ErrorOutput() const {
    // The whole file as it stands at this call.
    std::ifstream in(errorFile_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int ProgramOnScreen::WaitForExit() {
    if (pid_ <= 0) return -1;
    int status = 0;
    // WNOHANG lets LookUntil poll without blocking; on a timeout `pid_` is kept, so the process is
    // still killed and reaped later.
    if (!LookUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;  // ended by the destructor
    // Reaped, so the destructor does not signal a number that may belong to another process by
    // then.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hq::ui::test
