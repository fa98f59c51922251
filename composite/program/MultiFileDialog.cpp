/*
 * Opens the voice file dialog with the voice files filter, requiring existing files and allowing
 * several only when multiple is set; Paths returns the chosen files through ChosenPaths.
 */
#include "MultiFileDialog.h"

#include "hq/comp/CompEditCommands.h"
#include "hq/ui/DialogPlacement.h"
#include "hq/ui/WxChooser.h"

CMultiFileDialog::CMultiFileDialog(wxWindow* parent, const std::string& title, const std::string& folder,
                                   bool multiple)
    : wxFileDialog(parent, wxString::FromUTF8(title), wxString::FromUTF8(folder), "",
                   hq::ui::WxChooserWildcard(hq::comp::kVoiceFilesFilter),
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0)) {}

std::vector<std::string> CMultiFileDialog::Paths() const { return hq::ui::ChosenPaths(*this); }
