#include "CompWxSettings.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "hq/ui/ChooserFilter.h"
#include "hq/ui/Profile.h"

namespace {

wxString Wildcard() { return wxString::FromUTF8(hq::ui::ChooserWildcard("Worksheet Files (*.cmb)|*.cmb||")); }

}  // namespace

std::optional<std::string> WxCompFileChooser::ChooseOpenFile(const std::string& title, const std::string& folder) {
    wxFileDialog dlg(parent_, wxString::FromUTF8(title), wxString::FromUTF8(folder), wxEmptyString, Wildcard(),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return dlg.GetPath().utf8_string();
}

std::optional<std::string> WxCompFileChooser::ChooseSaveFile(const std::string& title, const std::string& folder,
                                                             const std::string& fileName) {
    wxFileDialog dlg(parent_, wxString::FromUTF8(title), wxString::FromUTF8(folder), wxString::FromUTF8(fileName),
                     Wildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    std::string path = dlg.GetPath().utf8_string();
    // The default extension.
    if (wxFileName(dlg.GetPath()).GetExt().empty()) path += ".cmb";
    return path;
}
