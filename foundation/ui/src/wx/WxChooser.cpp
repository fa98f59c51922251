/*
 * Runs the toolkit's choosers modally and hands back what was chosen as UTF-8 paths. A file
 * chooser goes through ShowFileChooser, whose OK handler asks TypedPatterns what to do with the
 * names given. TypedPatterns may swap the dialog's filter list and keep the chooser open instead
 * of letting it close. RunChooser keeps only the first path and treats a cancel and an empty
 * answer alike as no choice. FolderChooser starts at the folder last chosen through it.
 */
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

// Empty string when the chooser gave no path.
std::string FirstChosenPath(const wxDialog& chooser) {
    std::vector<std::string> paths = ChosenPaths(chooser);
    return paths.empty() ? std::string() : std::move(paths.front());
}

int ShowFileChooser(wxFileDialog& dialog) {
    TypedPatterns patterns(dialog.GetWildcard().utf8_string());
    // The toolkit's chooser hands its OK (its button, Enter, a double click)
    // to the dialog as this event, which ends the dialog unless it is taken
    // here first.
    const auto onOk = [&](wxCommandEvent& event) {
        wxArrayString given;
        dialog.GetPaths(given);
        std::vector<std::string> paths;
        for (const wxString& path : given) paths.push_back(path.utf8_string());
        const int shown = dialog.GetFilterIndex();
        // Any filter index below one counts as choice 0.
        const TypedPatterns::Step step = patterns.Ok(paths, shown > 0 ? static_cast<std::size_t>(shown) : 0);
        if (step.show) {
            dialog.SetWildcard(wxString::FromUTF8(step.show->wildcard));
            dialog.SetFilterIndex(static_cast<int>(step.show->choice));
        }
        // Skipping lets the dialog's own OK handling end it; otherwise the chooser stays open.
        if (step.close) event.Skip();
    };
    dialog.Bind(wxEVT_BUTTON, onOk, wxID_OK);
    const int result = dialog.ShowModal();
    // Unbound because onOk holds references to this call's locals, which die on return.
    dialog.Unbind(wxEVT_BUTTON, onOk, wxID_OK);
    return result;
}

std::optional<std::string> RunChooser(wxDialog& chooser) {
    auto* files = dynamic_cast<wxFileDialog*>(&chooser);
    if ((files ? ShowFileChooser(*files) : chooser.ShowModal()) != wxID_OK) return std::nullopt;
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
    // The folder last chosen comes first; an empty or missing folder falls back to home.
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
