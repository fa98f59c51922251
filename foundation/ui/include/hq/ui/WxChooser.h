// The programs' file choosers on wxWidgets: every chooser takes its filter
// as the programs write it ("HEX Files (*.hex)|*.hex||") through
// WxChooserWildcard, every file chooser shows through ShowFileChooser (or
// RunChooser), every chooser gives its paths through ChosenPaths
// (hq/ui/DialogPlacement.h, where tests answer them) and every save chooser
// through SaveChooserPath.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <wx/filedlg.h>
#include <wx/string.h>

#include "hq/ui/DialogPlacement.h"

namespace hq::ui {

// ChooserWildcard as the chooser takes it.
wxString WxChooserWildcard(std::string_view filter);

// The first path the closed chooser gave ("" when it gave none).
std::string FirstChosenPath(const wxDialog& chooser);

// Shows a file chooser until the user cancels it or chooses: a name with
// wildcard characters ("*.hex") is no file (TypedPatterns), so the chooser
// shows the files it matches and stays open.  wxID_OK or wxID_CANCEL.
int ShowFileChooser(wxFileDialog& dialog);

// Runs an open chooser (a file, through ShowFileChooser, or a folder): the
// path chosen, or nullopt when the user cancelled or it gave none.
std::optional<std::string> RunChooser(wxDialog& chooser);

// A folder chooser that opens in a folder, never on the desktop's recent
// places: the folder chosen last with it, else `startFolder` (the
// document's), else the user's home folder.
class FolderChooser {
public:
    std::optional<std::string> Choose(wxWindow* owner, const std::string& title, const std::string& startFolder);

private:
    std::string last_;
};

// The path the closed chooser gave, named as the user typed it
// (SaveChooserName with the chooser's chosen filter).
std::string SaveChooserPath(const wxFileDialog& dialog, std::string_view filter);

}  // namespace hq::ui
