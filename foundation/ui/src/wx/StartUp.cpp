/*
 * Sets up the window library: the application's name and vendor, image handlers, the settings file
 * and dialog placement. SuiteApp first offers any exception to an out-of-memory prompt, then to
 * wxWidgets' own handling.
 */
#include "hq/ui/StartUp.h"

#include <wx/app.h>
#include <wx/image.h>

#include "hq/ui/DialogPlacement.h"
#include "hq/ui/OutOfMemory.h"
#include "hq/ui/Profile.h"
#include "hq/ui/WxPrompt.h"

namespace hq::ui {

void StartWindowLibrary(const std::string& programName) {
    const wxString name = wxString::FromUTF8(programName);
    // Without an application object yet, the naming is skipped.
    if (wxTheApp) {
        wxTheApp->SetAppName(name);
        wxTheApp->SetAppDisplayName(name);
        wxTheApp->SetVendorName("QUVO");
    }
    wxInitAllImageHandlers();
    InitProfile(programName);
    KeepDialogsWithTheirOwner();
}

bool SuiteApp::OnExceptionInMainLoop() {
    WxUserPrompt prompt(GetTopWindow());
    // When the prompt handled it, true keeps the main loop running.
    return TellOutOfMemory(prompt) || wxApp::OnExceptionInMainLoop();
}

void SuiteApp::OnUnhandledException() {
    WxUserPrompt prompt(GetTopWindow());
    if (!TellOutOfMemory(prompt)) wxApp::OnUnhandledException();
}

}  // namespace hq::ui
