#include "hq/ui/WxChooser.h"

#include "hq/ui/ChooserFilter.h"

namespace hq::ui {

wxString WxChooserWildcard(std::string_view filter) { return wxString::FromUTF8(ChooserWildcard(filter)); }

std::string SaveChooserPath(const wxFileDialog& dialog, std::string_view filter) {
    const int choice = dialog.GetFilterIndex();
    return SaveChooserName(dialog.GetPath().utf8_string(), filter, choice > 0 ? static_cast<std::size_t>(choice) : 0);
}

}  // namespace hq::ui
