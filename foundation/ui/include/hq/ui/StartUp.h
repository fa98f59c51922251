// What every program of the suite does first, before it builds a window:
// the program's names, its settings file and the window library's rules for
// every dialog (hq/ui/DialogPlacement.h); and the application object every
// program is.
#pragma once

#include <string>

#include <wx/app.h>

namespace hq::ui {

// The application object of every program: an event handler that runs out
// of memory (std::bad_alloc) does not end the program; the user is told
// "The system is out of memory." and the program goes on.  Memory that
// runs out while the program starts (OnInit) is told the same way, and the
// program ends.  Any other exception takes the window library's way.
class SuiteApp : public wxApp {
public:
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;
};

// Names the program (`programName`, also the name shown in captions and
// message boxes, under the maker "QUVO"), opens its settings
// (InitProfile), loads the image formats and puts the dialog rules in
// force (KeepDialogsWithTheirOwner).  Called once, from the program's
// OnInit.
void StartWindowLibrary(const std::string& programName);

}  // namespace hq::ui
