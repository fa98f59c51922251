#include "hq/ui/StartUp.h"

#include <wx/app.h>
#include <wx/image.h>

#include "hq/ui/DialogPlacement.h"
#include "hq/ui/Profile.h"

namespace hq::ui {

void StartWindowLibrary(const std::string& programName) {
    const wxString name = wxString::FromUTF8(programName);
    if (wxTheApp) {
        wxTheApp->SetAppName(name);
        wxTheApp->SetAppDisplayName(name);
        wxTheApp->SetVendorName("QUVO");
    }
    wxInitAllImageHandlers();
    InitProfile(programName);
    KeepDialogsWithTheirOwner();
}

}  // namespace hq::ui
