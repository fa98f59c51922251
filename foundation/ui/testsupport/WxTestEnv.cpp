#include "WxTestEnv.h"

#include <wx/utils.h>

#include <X11/Xlib.h>

namespace hq::ui::test {

void SyncWithDisplay() {
    if (_XDisplay* display = wxGetX11Display()) XSync(display, False);
}

}  // namespace hq::ui::test
