/*
 * Handles pending events and idle work once, then sleeps 2 ms. It returns false once the top
 * window is gone or being deleted.
 */
#include "hq/ui/StreamPump.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/window.h>

namespace hq::ui {

bool PumpStreamWindows() {
    if (!wxTheApp) return true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    wxWindow* top = wxTheApp->GetTopWindow();
    return top && !top->IsBeingDeleted();
}

}  // namespace hq::ui
