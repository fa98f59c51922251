// Paints the worksheet view's computed picture (fills, then texts) on a
// device context: the view's paint handler, and the benchmark on a bitmap.
#pragma once

#include <string>
#include <unordered_map>

#include <wx/font.h>

#include "hq/romf/WorksheetPicture.h"

class wxDC;
class wxRegion;

namespace romf {

// The view's three fonts, 16 pixels high: the bold italic header, the
// cells, and a gothic face with Japanese glyphs for Shift-JIS names.
struct ViewFonts {
    wxFont header;
    wxFont cell;
    wxFont japanese;
    static ViewFonts Make();
    const wxFont& For(hq::ViewFont font) const;
};

// Paints pictures with the view's fonts.  The widths of the texts are kept
// between paints (a table repeats the same few texts on every row), so a
// repaint measures only what it has not seen before.
class ViewPainter {
public:
    ViewPainter() : fonts_(ViewFonts::Make()) {}

    // Texts whose box lies outside `update` (when given) are passed over;
    // a text wider than its box is clipped to it.
    void Paint(wxDC& dc, const hq::ViewPicture& picture, const wxRegion* update = nullptr);

private:
    int TextWidth(wxDC& dc, hq::ViewFont font, const std::string& bytes, const wxString& text);

    ViewFonts fonts_;
    std::unordered_map<std::string, int> widths_;
};

}  // namespace romf
