#include "WxTestEnv.h"

#include <algorithm>
#include <vector>

#include <wx/utils.h>

#include <gtk/gtk.h>

#include <gdk/gdkx.h>

#include "X11Windows.h"

#include <X11/Xatom.h>

namespace hq::ui::test {

void SyncWithDisplay() {
    if (_XDisplay* display = wxGetX11Display()) XSync(display, False);
}

namespace {

// The display's window the toolkit shows the top-level window in; 0
// before it has one.
Window ShownWindowOf(const wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    return shown && GDK_IS_X11_WINDOW(shown) ? GDK_WINDOW_XID(shown) : 0;
}

// Runs `request` on a connection of its own to the display, as another
// program does, and waits until the display has handled it: what it
// returns.
template <typename Request>
auto AsAnotherProgram(Request request) {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return decltype(request(other))();
    decltype(request(other)) result;
    {
        IgnoringXErrors ignoring(other);
        result = request(other);
    }
    XCloseDisplay(other);
    return result;
}

}  // namespace

void PressCloseBox(wxWindow* frame) {
    Display* display = wxGetX11Display();
    const Window shown = ShownWindowOf(frame);
    if (!display || !shown) return;
    AskToClose(display, shown);
    // The request comes back to this connection, behind the answer.
    SyncWithDisplay();
}

void CloseThroughWindowManager(const wxWindow* window) {
    Display* display = wxGetX11Display();
    const Window shown = ShownWindowOf(window);
    if (!display || !shown) return;
    const Window root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    const std::vector<long> supported = Longs(display, root, "_NET_SUPPORTED", XA_ATOM);
    if (std::ranges::find(supported, static_cast<long>(request)) == supported.end()) {
        AskToClose(display, shown);
    } else {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = shown;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // from the user (a pager or a task bar)
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    SyncWithDisplay();
}

bool HintsAllowClose(const wxWindow* window) {
    Display* display = wxGetX11Display();
    const Window shown = ShownWindowOf(window);
    if (!display || !shown) return true;
    // Flags, functions, decorations, input mode, status.
    const std::vector<long> hints = Longs(display, shown, "_MOTIF_WM_HINTS", AnyPropertyType);
    constexpr long kFunctionsGiven = 1, kAll = 1, kClose = 32;
    if (hints.size() < 2 || !(hints[0] & kFunctionsGiven)) return true;
    // With "all", the functions named are the ones taken away.
    const bool named = (hints[1] & kClose) != 0;
    return (hints[1] & kAll) ? !named : named;
}

wxRect FrameOnScreen(const wxWindow* window) {
    Display* display = wxGetX11Display();
    const Window shown = ShownWindowOf(window);
    return display && shown ? FrameOnScreen(display, shown) : wxRect();
}

void MoveFromOutside(const wxWindow* window, const wxPoint& place) {
    const Window shown = ShownWindowOf(window);
    if (!shown) return;
    AsAnotherProgram([&](Display* other) { return XMoveWindow(other, shown, place.x, place.y); });
}

bool WaitUntilMappedUnseen(const wxWindow* window) {
    const Window shown = ShownWindowOf(window);
    // The program's requests so far (to map the window) go out.
    if (Display* display = wxGetX11Display()) XFlush(display);
    return shown && AsAnotherProgram([&](Display* other) {
               return LookUntil([&] {
                   XWindowAttributes attributes;
                   return XGetWindowAttributes(other, shown, &attributes) && attributes.map_state == IsViewable;
               });
           });
}

void TellDecoration(const wxWindow* window, long left, long right, long top, long bottom) {
    const Window shown = ShownWindowOf(window);
    if (!shown) return;
    AsAnotherProgram([&](Display* other) {
        const long extents[] = {left, right, top, bottom};
        return XChangeProperty(other, shown, XInternAtom(other, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                               PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    });
    // The news of the change went to this connection before the answer.
    SyncWithDisplay();
}

}  // namespace hq::ui::test
