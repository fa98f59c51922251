#include "WxTestEnv.h"

#include <wx/utils.h>

#include <gtk/gtk.h>

#include <gdk/gdkx.h>

#include "X11Windows.h"

namespace hq::ui::test {

void SyncWithDisplay() {
    if (_XDisplay* display = wxGetX11Display()) XSync(display, False);
}

void PressCloseBox(wxWindow* frame) {
    Display* display = wxGetX11Display();
    GdkWindow* shown = gtk_widget_get_window(frame->GetHandle());
    if (!display || !shown || !GDK_IS_X11_WINDOW(shown)) return;
    AskToClose(display, GDK_WINDOW_XID(shown));
    // The request comes back to this connection, behind the answer.
    SyncWithDisplay();
}

}  // namespace hq::ui::test
