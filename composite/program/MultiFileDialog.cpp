#include "MultiFileDialog.h"

namespace {

// The voice-file filter; the patterns also take upper-case extensions,
// which the dialog would otherwise hide.
const char* const kVoiceWildcard = "Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm;*.WAV;*.PCM";

}  // namespace

CMultiFileDialog::CMultiFileDialog(wxWindow* parent, const std::string& title, const std::string& folder,
                                   bool multiple)
    : wxFileDialog(parent, wxString::FromUTF8(title), wxString::FromUTF8(folder), "", kVoiceWildcard,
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
