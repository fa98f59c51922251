// Names, titles and paths are kept as the bytes the worksheet holds.  For
// the screen they are read as UTF-8 when they are valid UTF-8, else as
// Shift-JIS (code page 932, the worksheets of older versions).
#pragma once

#include <string_view>

#include <wx/string.h>

namespace romf {

wxString DisplayText(std::string_view bytes);

}  // namespace romf
