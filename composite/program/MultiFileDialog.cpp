#include "MultiFileDialog.h"

#include "hq/comp/CompEditCommands.h"
#include "hq/ui/WxChooser.h"

CMultiFileDialog::CMultiFileDialog(wxWindow* parent, const std::string& title, const std::string& folder,
                                   bool multiple)
    : wxFileDialog(parent, wxString::FromUTF8(title), wxString::FromUTF8(folder), "",
                   hq::ui::WxChooserWildcard(hq::comp::kVoiceFilesFilter),
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0)) {}

std::vector<std::string> CMultiFileDialog::Paths() const {
    wxArrayString paths;
    if (HasFlag(wxFD_MULTIPLE))
        GetPaths(paths);
    else
        paths.push_back(GetPath());
    std::vector<std::string> out;
    for (const wxString& p : paths) out.push_back(p.utf8_string());
    return out;
}
