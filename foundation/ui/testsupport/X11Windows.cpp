/*
 * Xlib queries on the display's top-level windows. Longs reads a property as a list of 32-bit
 * items, and most other helpers build on it: stacking order, the windows of one process found by
 * _NET_WM_PID, minimized state and the frame's decoration. Inside and FrameOnScreen turn geometry
 * into screen rectangles, and AskToClose sends the close-box request. IgnoringXErrors swallows
 * errors from windows that vanish while they are read.
 */
#include "X11Windows.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace hq::ui::test {

namespace {

// Returning 0 drops the error instead of leaving it to Xlib's default handler, which ends the
// program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The handler in place before is kept so the destructor can put it back.
IgnoringXErrors::IgnoringXErrors(Display* display) : display_(display), previous_(XSetErrorHandler(IgnoreXError)) {}

void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes only to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
}

IgnoringXErrors::~IgnoringXErrors() {
    // Syncing first makes errors from requests sent inside the scope arrive while they are still
    // ignored.
    XSync(display_, False);
    XSetErrorHandler(previous_);
}

std::vector<long> Longs(Display* display, Window window, const char* name, Atom type) {
    std::vector<long> values;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 4096 items without deleting the property. A missing property, a failed call,
    // or items of 8 or 16 bits give an empty vector.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // 32-bit items come as longs.
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
}

std::vector<Window> BottomToTop(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    for (long w : Longs(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) windows.push_back(Window(w));
    // Without a window manager's list, the root's children are used.
    if (!windows.empty()) return windows;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree returns the children already in bottom-to-top order.
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

std::vector<Window> ShownWindowsOf(Display* display, pid_t pid) {
    XSync(display, False);
    std::vector<Window> shown;
    for (Window w : BottomToTop(display)) {
        XWindowAttributes attributes;
        // Windows that are unmapped, minimized or already gone are skipped.
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable) continue;
        const std::vector<long> owner = Longs(display, w, "_NET_WM_PID", XA_CARDINAL);
        if (!owner.empty() && owner[0] == pid) shown.push_back(w);
    }
    return shown;
}

std::vector<Window> ListedWindowsOf(Display* display, pid_t pid) {
    XSync(display, False);
    std::vector<Window> listed;
    // There is no mapped check here, so minimized windows count; without a window manager the list
    // is empty.
    for (long w : Longs(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        const std::vector<long> owner = Longs(display, Window(w), "_NET_WM_PID", XA_CARDINAL);
        if (!owner.empty() && owner[0] == pid) listed.push_back(Window(w));
    }
    return listed;
}

bool IsIconic(Display* display, Window window) {
    const std::vector<long> state = Longs(display, window, "WM_STATE", XInternAtom(display, "WM_STATE", False));
    // The first item of WM_STATE is the state.
    return !state.empty() && state[0] == IconicState;
}

bool AwaitFirstWindow(Display* display, pid_t pid) {
    for (;;) {
        if (!ShownWindowsOf(display, pid).empty()) return true;
        siginfo_t ended{};
        // WNOHANG leaves si_pid 0 while the child runs, and WNOWAIT keeps it unreaped. A call
        // error, such as pid not being a child, also gives false.
        if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string WindowTitle(Display* display, Window window) {
    char* name = nullptr;
    XFetchName(display, window, &name);
    std::string title = name ? name : "";
    if (name) XFree(name);
    return title;
}

bool Inside(Display* display, Window window, wxRect& inside) {
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // XTranslateCoordinates replaces the parent-relative x and y, because a window manager
    // reparents the window into its frame.
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return false;
    inside = wxRect(x, y, static_cast<int>(width), static_cast<int>(height));
    return true;
}

wxRect FrameOnScreen(Display* display, Window window) {
    wxRect frame;
    if (!Inside(display, window, frame)) return wxRect();
    // Left, right, top and bottom of the decoration.
    const std::vector<long> extents = Longs(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // With inside (100,50,800,600) and extents {2,2,30,2}, the frame is (98,20,804,632).
    if (extents.size() == 4) {
        frame.x -= static_cast<int>(extents[0]);
        frame.y -= static_cast<int>(extents[2]);
        frame.width += static_cast<int>(extents[0] + extents[1]);
        frame.height += static_cast<int>(extents[2] + extents[3]);
    }
    return frame;
}

}  // namespace hq::ui::test
