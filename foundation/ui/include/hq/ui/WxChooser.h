// The programs' file choosers on wxWidgets: every chooser takes its filter
// as the programs write it ("HEX Files (*.hex)|*.hex||") through
// WxChooserWildcard, and every save chooser gives its path through
// SaveChooserPath.
#pragma once

#include <string>
#include <string_view>

#include <wx/filedlg.h>
#include <wx/string.h>

namespace hq::ui {

// ChooserWildcard as the chooser takes it.
wxString WxChooserWildcard(std::string_view filter);

// The path the closed chooser gave, named as the user typed it
// (SaveChooserName with the chooser's chosen filter).
std::string SaveChooserPath(const wxFileDialog& dialog, std::string_view filter);

}  // namespace hq::ui
