#include "ViewPainter.h"

#include <wx/dc.h>
#include <wx/region.h>

#include "hq/ui/DisplayText.h"

namespace romf {
namespace {

wxColour FromColorRef(std::uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// "Arial" is found by the font configuration as a metric-compatible face.
wxFont MakeFont(const char* face, bool header) {
    wxFontInfo info(wxSize(0, 16));
    info.FaceName(face).Family(wxFONTFAMILY_SWISS);
    if (header) info.Bold().Italic();
    return wxFont(info);
}

}  // namespace

ViewFonts ViewFonts::Make() { return {MakeFont("Arial", true), MakeFont("Arial", false), MakeFont("IPAGothic", false)}; }

const wxFont& ViewFonts::For(hq::ViewFont font) const {
    switch (font) {
        case hq::ViewFont::Header: return header;
        case hq::ViewFont::Japanese: return japanese;
        case hq::ViewFont::Cell: break;
    }
    return cell;
}

int ViewPainter::TextWidth(wxDC& dc, hq::ViewFont font, const std::string& bytes, const wxString& text) {
    std::string key(1, static_cast<char>(font));
    key += bytes;
    if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
    // Names and titles are many and each is seen once per row: the cache
    // is emptied now and then rather than let it grow.
    if (widths_.size() > 8192) widths_.clear();
    const int width = dc.GetTextExtent(text).x;
    widths_.emplace(std::move(key), width);
    return width;
}

void ViewPainter::Paint(wxDC& dc, const hq::ViewPicture& picture, const wxRegion* update) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const hq::FillItem& fill : picture.fills) {
        // An empty or inverted rectangle (a table without columns) fills
        // nothing, as the window system's rectangle fill does.
        if (fill.rect.right <= fill.rect.left || fill.rect.bottom <= fill.rect.top) continue;
        dc.SetBrush(wxBrush(FromColorRef(fill.colour)));
        dc.DrawRectangle(fill.rect.left, fill.rect.top, fill.rect.right - fill.rect.left,
                         fill.rect.bottom - fill.rect.top);
    }

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const hq::TextItem& item : picture.texts) {
        const wxRect box(item.box.left, item.box.top, item.box.right - item.box.left, item.box.bottom - item.box.top);
        if (box.width <= 0 || box.height <= 0) continue;
        if (update && update->Contains(box) == wxOutRegion) continue;
        dc.SetFont(fonts_.For(item.font));
        dc.SetTextForeground(FromColorRef(item.colour));
        const wxString text = hq::ui::DisplayText(item.text);
        const int width = TextWidth(dc, item.font, item.text, text);
        const int x = item.align == hq::TextAlign::Centre ? box.x + (box.width - width) / 2 : box.x;
        if (width <= box.width) {
            dc.DrawText(text, x, box.y);
        } else {
            wxDCClipper clip(dc, box);
            dc.DrawText(text, x, box.y);
        }
    }
}

}  // namespace romf
