#include "Toolkit.h"

#include <cstring>

#include <gtk/gtk.h>

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gdk/gdkx.h>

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

// Takes out the news of a hidden window's decoration (see
// IgnoreDecorationOfHiddenWindows) before the toolkit hands it on.
GdkFilterReturn DropDecorationOfHiddenWindows(GdkXEvent* native, GdkEvent*, gpointer) {
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != PropertyNotify) return GDK_FILTER_CONTINUE;
    if (event->xproperty.atom != gdk_x11_get_xatom_by_name("_NET_FRAME_EXTENTS")) return GDK_FILTER_CONTINUE;
    for (const wxWindow* window : wxTopLevelWindows) {
        GtkWidget* widget = window->GetHandle();
        GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
        if (shown && GDK_IS_X11_WINDOW(shown) && GDK_WINDOW_XID(shown) == event->xproperty.window)
            return window->IsShown() ? GDK_FILTER_CONTINUE : GDK_FILTER_REMOVE;
    }
    return GDK_FILTER_CONTINUE;
}

}  // namespace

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

void SizeBeforeFirstShow(wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget)) return;
    // The size the toolkit will ask the window manager for.
    GtkAllocation allocation{0, 0, 0, 0};
    gtk_window_get_size(GTK_WINDOW(widget), &allocation.width, &allocation.height);
    gtk_widget_set_allocation(widget, &allocation);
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
