// What every program of the suite does first, before it builds a window:
// the program's names, its settings file and the window library's rules for
// every dialog (hq/ui/DialogPlacement.h).
#pragma once

#include <string>

namespace hq::ui {

// Names the program (`programName`, also the name shown in captions and
// message boxes, under the maker "QUVO"), opens its settings
// (InitProfile), loads the image formats and puts the dialog rules in
// force (KeepDialogsWithTheirOwner).  Called once, from the program's
// OnInit.
void StartWindowLibrary(const std::string& programName);

}  // namespace hq::ui
