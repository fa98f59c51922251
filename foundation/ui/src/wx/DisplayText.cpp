#include "hq/ui/DisplayText.h"

#include <wx/strconv.h>

namespace hq::ui {

wxString DisplayText(std::string_view bytes) {
    if (bytes.empty()) return {};
    const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!utf8.empty()) return utf8;
    static const wxCSConv cp932("CP932");
    wxString sjis(bytes.data(), cp932, bytes.size());
    if (!sjis.empty()) return sjis;
    // Neither: show what can be shown, byte by byte.
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

}  // namespace hq::ui
