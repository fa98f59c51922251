#include "hq/ui/WxChooser.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <wx/dirdlg.h>
#include <wx/utils.h>

#include "hq/ui/ChooserFilter.h"
#include "hq/ui/DialogPlacement.h"

namespace hq::ui {

wxString WxChooserWildcard(std::string_view filter) { return wxString::FromUTF8(ChooserWildcard(filter)); }

std::string FirstChosenPath(const wxDialog& chooser) {
    std::vector<std::string> paths = ChosenPaths(chooser);
    return paths.empty() ? std::string() : std::move(paths.front());
}

std::optional<std::string> RunChooser(wxDialog& chooser) {
    if (chooser.ShowModal() != wxID_OK) return std::nullopt;
    std::string path = FirstChosenPath(chooser);
    if (path.empty()) return std::nullopt;
    return path;
}

std::string SaveChooserPath(const wxFileDialog& dialog, std::string_view filter) {
    const int choice = dialog.GetFilterIndex();
    return SaveChooserName(FirstChosenPath(dialog), filter, choice > 0 ? static_cast<std::size_t>(choice) : 0);
}

std::optional<std::string> FolderChooser::Choose(wxWindow* owner, const std::string& title,
                                                 const std::string& startFolder) {
    std::string start = !last_.empty() ? last_ : startFolder;
    std::error_code ec;
    if (start.empty() || !std::filesystem::is_directory(start, ec)) start = wxGetHomeDir().utf8_string();
    wxDirDialog dialog(owner, wxString::FromUTF8(title), wxString::FromUTF8(start),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    std::optional<std::string> chosen = RunChooser(dialog);
    if (chosen) last_ = *chosen;
    return chosen;
}

}  // namespace hq::ui
