#include "Toolkit.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <X11/Xatom.h>

#include "hq/DropExceptions.h"

namespace hq::ui {

namespace {

// The windows GTK shows its tool tips in.
template <typename Visit>
void ForEachToolTipWindow(Visit visit) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        auto* widget = static_cast<GtkWidget*>(w->data);
        if (std::strcmp(G_OBJECT_TYPE_NAME(widget), "GtkTooltipWindow") == 0) visit(widget);
    }
    g_list_free(windows);
}

// The display's window the toolkit shows `window` in; 0 before it has one.
Window ShownWindowOf(const wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    return shown && GDK_IS_X11_WINDOW(shown) ? GDK_WINDOW_XID(shown) : 0;
}

// The program's top-level windows that the display mapped after the
// program had hidden them again: a window shown and hidden before the
// window manager took it (the progress window of work that ended at once,
// on a busy machine) is still framed and mapped by the window manager,
// which lets it go only then.  wxWidgets takes that late map as the window
// shown again (IsShown()), though the toolkit keeps it hidden.
std::vector<Window>& MappedWhileHidden() {
    static std::vector<Window> windows;
    return windows;
}

// The program has the window hidden: by its own word, or by the toolkit's
// for a window the display mapped late.  A window whose first show waits
// for the news of its decoration is shown by the program's word though the
// toolkit has not shown it yet.
bool HiddenByProgram(const wxWindow* window, Window shown) {
    if (!window->IsShown()) return true;
    return std::ranges::find(MappedWhileHidden(), shown) != MappedWhileHidden().end() &&
           !gtk_widget_get_visible(window->GetHandle());
}

// Takes out the news of a hidden window's decoration (see
// IgnoreDecorationOfHiddenWindows) before the toolkit hands it on.
GdkFilterReturn DropDecorationOfHiddenWindows(GdkXEvent* native, GdkEvent*, gpointer) {
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type == DestroyNotify) {
        std::erase(MappedWhileHidden(), event->xdestroywindow.window);
        return GDK_FILTER_CONTINUE;
    }
    if (event->type == MapNotify && event->xmap.event == event->xmap.window) {
        std::erase(MappedWhileHidden(), event->xmap.window);
        // Nothing may leave this filter into the toolkit's C code: with no
        // memory for the note, the window's later news is heard as
        // wxWidgets hears it.
        try {
            for (const wxWindow* window : wxTopLevelWindows) {
                if (ShownWindowOf(window) == event->xmap.window && !gtk_widget_get_visible(window->GetHandle()))
                    MappedWhileHidden().push_back(event->xmap.window);
            }
        } catch (const std::bad_alloc&) {
        }
        return GDK_FILTER_CONTINUE;
    }
    if (event->type != PropertyNotify) return GDK_FILTER_CONTINUE;
    if (event->xproperty.atom != gdk_x11_get_xatom_by_name("_NET_FRAME_EXTENTS")) return GDK_FILTER_CONTINUE;
    for (const wxWindow* window : wxTopLevelWindows) {
        if (ShownWindowOf(window) == event->xproperty.window)
            return HiddenByProgram(window, event->xproperty.window) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
    }
    return GDK_FILTER_CONTINUE;
}

// A window whose frame is followed (FollowNormalFrame).
struct FrameFollower {
    const wxWindow* window;
    std::function<void(const wxRect&)> normalFrame;
    // The window that stands on the screen for it: the window manager's
    // frame around it, or the window itself without one; 0 until known.
    Window frame = 0;
};

std::vector<FrameFollower>& FrameFollowers() {
    static std::vector<FrameFollower> followers;
    return followers;
}

// The window is shown and neither maximized, minimized nor full screen, as
// far as the display's events taken so far tell.
bool InNormalState(const wxWindow* window) {
    GdkWindow* shown = gtk_widget_get_window(window->GetHandle());
    constexpr int kNotNormal = GDK_WINDOW_STATE_WITHDRAWN | GDK_WINDOW_STATE_ICONIFIED |
                               GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
    return shown && (gdk_window_get_state(shown) & kNotNormal) == 0;
}

// The window that holds `window` and stands on the screen itself (the root
// window is its parent), where its place is a place on the screen: the
// window manager's outermost frame around it, or `window` itself; 0 when
// the window is gone.
Window OnTheScreen(Display* display, Window window) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (window == root) return 0;
        if (parent == root) return window;
        window = parent;
    }
}

// The rectangle of the window manager's frame around `shown` as it is now,
// when the frame is on the screen and the window manager has `shown` in its
// normal state now (its word on the state, _NET_WM_STATE); false otherwise.
// The state is read after the rectangle: a maximize between the two is
// seen.
bool NormalFrameNow(Display* display, Window shown, Window frame, wxRect& rect) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XWindowAttributes attributes;
    if (!XGetGeometry(display, frame, &root, &x, &y, &width, &height, &border, &depth) ||
        !XGetWindowAttributes(display, frame, &attributes) || attributes.map_state != IsViewable)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, shown, gdk_x11_get_xatom_by_name("_NET_WM_STATE"), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    bool normal = true;
    if (data && format == 32) {
        const auto* states = reinterpret_cast<const Atom*>(data);
        for (const char* name : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                 "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN"})
            normal = normal && std::find(states, states + count, gdk_x11_get_xatom_by_name(name)) == states + count;
    }
    if (data) XFree(data);
    rect = wxRect(x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border));
    return normal;
}

// Learns the window that stands on the screen for the follower's window
// (`shown`) and hears of its moves and sizes from then on.  A program that
// hears late that the window manager framed its window (busy starting) may
// have missed moves of the frame already on the screen: its rectangle as it
// is now is told then.
void LearnFrame(FrameFollower& follower, Display* display, Window shown) {
    // The frame may be gone again by the time it is asked about.
    GdkDisplay* gdkDisplay = gdk_x11_lookup_xdisplay(display);
    gdk_x11_display_error_trap_push(gdkDisplay);
    follower.frame = OnTheScreen(display, shown);
    wxRect now;
    bool onScreen = false;
    // The toolkit hears of its own window already.
    if (follower.frame != 0 && follower.frame != shown) {
        XSelectInput(display, follower.frame, StructureNotifyMask);
        onScreen = NormalFrameNow(display, shown, follower.frame, now);
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    if (onScreen) follower.normalFrame(now);
}

// Learns each followed window's frame when the window manager puts the
// window into it (or, without a window manager, the window itself when it
// is first mapped), and hands on the frame's moves and sizes.  A filter
// sees the display's events before the toolkit takes them, so the window's
// state is the one of the events before.
GdkFilterReturn FollowFrames(GdkXEvent* native, GdkEvent*, gpointer) {
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type == ReparentNotify || event->type == MapNotify) {
        const Window window = event->type == ReparentNotify ? event->xreparent.window : event->xmap.window;
        const Window heard = event->type == ReparentNotify ? event->xreparent.event : event->xmap.event;
        if (heard != window) return GDK_FILTER_CONTINUE;
        for (FrameFollower& follower : FrameFollowers()) {
            if (ShownWindowOf(follower.window) != window) continue;
            // A window manager puts the window in its frame before it maps
            // it; a window mapped again keeps the frame it has.
            if (event->type == ReparentNotify || follower.frame == 0) LearnFrame(follower, event->xany.display, window);
        }
    } else if (event->type == ConfigureNotify) {
        const XConfigureEvent& frame = event->xconfigure;
        for (const FrameFollower& follower : FrameFollowers()) {
            if (follower.frame == 0 || frame.window != follower.frame || frame.event != follower.frame ||
                !InNormalState(follower.window))
                continue;
            follower.normalFrame(
                wxRect(frame.x, frame.y, frame.width + 2 * frame.border_width, frame.height + 2 * frame.border_width));
        }
    }
    return GDK_FILTER_CONTINUE;
}

// The close requests kept (KeepCloseRequests).
struct KeptCloses {
    std::vector<const wxWindow*> held;  // one entry per keeper; null when it holds none
    gulong hook = 0;
    std::vector<wxWeakRef<wxTopLevelWindow>> asked;
};

KeptCloses& Kept() {
    static KeptCloses kept;
    return kept;
}

// Kept from closing while the work runs: disabled, or held by a keeper.
bool Held(const wxTopLevelWindow* window) {
    return !window->IsEnabled() || std::ranges::find(Kept().held, window) != Kept().held.end();
}

void Keep(wxTopLevelWindow* window) {
    for (const wxWeakRef<wxTopLevelWindow>& asked : Kept().asked)
        if (asked.get() == window) return;
    Kept().asked.emplace_back(window);
}

// Runs as the toolkit hands a close request to a window, ahead of the
// window library's own handler.
gboolean NoteCloseRequest(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count == 0) return TRUE;
    const auto* widget = static_cast<const GtkWidget*>(g_value_get_object(&params[0]));
    for (wxWindow* window : wxTopLevelWindows) {
        auto* frame = dynamic_cast<wxTopLevelWindow*>(window);
        if (frame && frame->GetHandle() == widget && !frame->IsBeingDeleted() && Held(frame)) Keep(frame);
    }
    return TRUE;  // stays until removed
}

void CloseAsked(const wxWeakRef<wxTopLevelWindow>& asked) {
    wxTopLevelWindow* window = asked.get();
    // A box the command opened after its work stands over the window: the
    // request goes, as the toolkit drops one for a window under a box.
    if (!window || window->IsBeingDeleted() || !window->IsEnabled()) return;
    window->Close();
}

}  // namespace

KeepCloseRequests::KeepCloseRequests(wxWindow* held) : held_(held ? wxGetTopLevelParent(held) : nullptr) {
    Kept().held.push_back(held_);
    if (Kept().held.size() > 1) return;
    const guint deleteEvent = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
    Kept().hook = g_signal_add_emission_hook(deleteEvent, 0, NoteCloseRequest, nullptr, nullptr);
}

KeepCloseRequests::~KeepCloseRequests() {
    Kept().held.erase(std::ranges::find(Kept().held, held_));
    if (!Kept().held.empty()) return;
    g_signal_remove_emission_hook(g_signal_lookup("delete-event", GTK_TYPE_WIDGET), Kept().hook);
    Kept().hook = 0;
    // Nothing may leave a destructor: a request that memory runs out for as
    // it is put off to the next turn is dropped, and the window stays open.
    for (const wxWeakRef<wxTopLevelWindow>& asked : std::exchange(Kept().asked, {}))
        if (wxTopLevelWindow* window = asked.get())
            hq::DropExceptions([&] { window->CallAfter([asked] { CloseAsked(asked); }); });
}

void FollowNormalFrame(wxWindow* window, std::function<void(const wxRect&)> normalFrame) {
    static const bool installed = [] {
        gdk_window_add_filter(nullptr, FollowFrames, nullptr);
        return true;
    }();
    (void)installed;
    FrameFollowers().push_back({window, std::move(normalFrame)});
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == window)
            std::erase_if(FrameFollowers(), [window](const FrameFollower& follower) { return follower.window == window; });
        event.Skip();
    });
}

void IgnoreDecorationOfHiddenWindows() {
    static const bool installed = [] {
        gdk_window_add_filter(nullptr, DropDecorationOfHiddenWindows, nullptr);
        return true;
    }();
    (void)installed;
}

void CompactToolBars() {
    static const bool done = [] {
        GdkScreen* screen = gdk_screen_get_default();
        if (!screen) return false;
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(
            provider, "toolbar { padding: 0; } toolbar button { padding: 2px; min-width: 0; min-height: 0; }", -1,
            nullptr);
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(provider);
        return true;
    }();
    (void)done;
}

bool MappedOnScreen(const wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    GdkWindow* shown = widget && gtk_widget_get_mapped(widget) ? gtk_widget_get_window(widget) : nullptr;
    // The display's word that it is mapped clears the withdrawn state.
    return shown && !(gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN);
}

bool ShownMinimized(const wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    return shown && (gdk_window_get_state(shown) & GDK_WINDOW_STATE_ICONIFIED);
}

void FocusWithoutActivating(wxWindow* window) {
    // The widget wxWidgets gives the focus to: the inside of a window that
    // draws itself, else the control's own.
    GtkWidget* widget = window->m_wxwindow ? window->m_wxwindow : window->m_focusWidget;
    if (!widget) return;
    if (GTK_IS_CONTAINER(widget) && !gtk_widget_get_can_focus(widget))
        gtk_widget_child_focus(widget, GTK_DIR_TAB_FORWARD);
    else
        gtk_widget_grab_focus(widget);
}

void SizeBeforeFirstShow(wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget)) return;
    // The size the toolkit will ask the window manager for.
    GtkAllocation allocation{0, 0, 0, 0};
    gtk_window_get_size(GTK_WINDOW(widget), &allocation.width, &allocation.height);
    gtk_widget_set_allocation(widget, &allocation);
}

void AwaitFrameSize(wxWindow* window) {
    using namespace std::chrono;
    GtkWidget* widget = window->GetHandle();
    // A held-back show: the window is made on the display, and its request
    // for the frame size sent, but it is not shown yet.
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_realized(widget) || gtk_widget_get_visible(widget)) return;
    GdkWindow* shown = gtk_widget_get_window(widget);
    if (!shown || !GDK_IS_X11_WINDOW(shown)) return;
    Display* display = GDK_WINDOW_XDISPLAY(shown);
    const Window xid = GDK_WINDOW_XID(shown);
    const Atom extents = gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(shown), "_NET_FRAME_EXTENTS");
    const auto until = steady_clock::now() + seconds(10);
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool told = XGetWindowProperty(display, xid, extents, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                                             &after, &data) == Success &&
                          items == 4;
        if (data) XFree(data);
        const auto left = duration_cast<milliseconds>(until - steady_clock::now());
        if (told || left.count() <= 0) return;
        // The answer changes the window's property, which the window is
        // told of; a look at least every 50 ms as well, for news the
        // display library has already read in with an earlier reply.
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::min<milliseconds::rep>(left.count(), 50)));
    }
}

wxSize ScrollBarRoom(const wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return {0, 0};
    auto* scrolled = GTK_SCROLLED_WINDOW(widget);
    wxSize room(0, 0);
    for (GtkWidget* bar : {gtk_scrolled_window_get_hscrollbar(scrolled), gtk_scrolled_window_get_vscrollbar(scrolled)}) {
        if (!bar || !gtk_widget_get_visible(bar)) continue;
        GtkRequisition least{0, 0};
        gtk_widget_get_preferred_size(bar, &least, nullptr);
        room += wxSize(least.width, least.height);
    }
    return room;
}

bool FramePlace(const wxWindow* window, wxPoint& place) {
    if (!MappedOnScreen(window)) return false;
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(window->GetHandle()), &frame);
    place = wxPoint(frame.x, frame.y);
    return true;
}

bool UserResizable(const wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    return widget && GTK_IS_WINDOW(widget) && gtk_window_get_resizable(GTK_WINDOW(widget));
}

void HideToolTips() {
    ForEachToolTipWindow([](GtkWidget* window) { gtk_widget_hide(window); });
}

bool ToolTipShown() {
    bool shown = false;
    ForEachToolTipWindow([&](GtkWidget* window) { shown = shown || gtk_widget_get_visible(window); });
    return shown;
}

}  // namespace hq::ui
