// Names, titles, paths and the messages that carry them are kept as the
// bytes the files hold.  For the screen they are read as UTF-8 when they are
// valid UTF-8, else as Shift-JIS (code page 932, the files of older
// versions), else byte by byte, so that nothing shows as an empty text.
#pragma once

#include <string_view>

#include <wx/string.h>

namespace hq::ui {

wxString DisplayText(std::string_view bytes);

}  // namespace hq::ui
