/*
 * Shows the worksheet open and save dialogs over the parent window, both filtered to ".cmb" files,
 * and returns the chosen path or nothing when the user cancels. Opening requires an existing file;
 * saving lets the dialog itself ask before overwriting.
 */
#include "CompWxSettings.h"

#include <wx/filedlg.h>

#include "hq/ui/Profile.h"
#include "hq/ui/WxChooser.h"

namespace {

constexpr const char* kWorksheetFilter = "Worksheet Files (*.cmb)|*.cmb||";

}  // namespace

std::optional<std::string> WxCompFileChooser::ChooseOpenFile(const std::string& title, const std::string& folder) {
    wxFileDialog dlg(parent_, wxString::FromUTF8(title), wxString::FromUTF8(folder), wxEmptyString,
                     hq::ui::WxChooserWildcard(kWorksheetFilter),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return hq::ui::RunChooser(dlg);
}

std::optional<std::string> WxCompFileChooser::ChooseSaveFile(const std::string& title, const std::string& folder,
                                                             const std::string& fileName) {
    wxFileDialog dlg(parent_, wxString::FromUTF8(title), wxString::FromUTF8(folder), wxString::FromUTF8(fileName),
                     hq::ui::WxChooserWildcard(kWorksheetFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // A cancelled save returns nothing; otherwise SaveChooserPath builds the path from the dialog
    // with the same filter used to show it.
    if (hq::ui::ShowFileChooser(dlg) != wxID_OK) return std::nullopt;
    return hq::ui::SaveChooserPath(dlg, kWorksheetFilter);
}
