/*
 * Shows a miniature of the whole worksheet over which a frame the size of the view follows the
 * mouse. A left click ends the dialog with OK and a right click with Cancel; the frame's first
 * column and row are left in firstColumn and firstRow for the caller. The layout is recomputed
 * from the inner window's client size at each use, so painting, mouse positions and the frame
 * always agree.
 */
#include "PageMapDlg.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

#include "hq/ui/DialogKeys.h"

namespace {

wxColour Colour(hq::Rgb c) { return wxColour(c.r, c.g, c.b); }

}  // namespace

CPageMapDlg::CPageMapDlg(wxWindow* parent, const hq::CHq7CompDoc& doc, int column, int row, int columns, int rows)
    : wxDialog(parent, wxID_ANY, "Page Map"),
      firstColumn(column),
      firstRow(row),
      doc_(doc),
      columns_(std::clamp(columns, 1, hq::kCompColumns)),
      rows_(std::clamp(rows, 1, hq::kCompRows)) {
    // The static frame that fills the dialog; the miniature is painted in it.
    frameWindow_ = new wxWindow(this, 1002, wxDefaultPosition, wxSize(31 * 16 + 4, 31 * 12 + 4));
    frameWindow_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(frameWindow_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    // Enter takes the frame where it is, Escape leaves the view as it was.
    hq::ui::DialogKeys(this);
    frameWindow_->Bind(wxEVT_PAINT, &CPageMapDlg::OnPaint, this);
    frameWindow_->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { MouseMove(e.GetX(), e.GetY()); });
    frameWindow_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { LeftDown(); });
    frameWindow_->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { RightDown(); });
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown()) return;
        // The pointer starts in the middle of the frame around the view's part.
        const hq::GridRect f = hq::PageMapFrame(Geometry(), firstColumn, firstRow, columns_, rows_);
        // Warping the pointer onto the frame's centre means the first mouse move places the frame
        // near the current view rather than jumping elsewhere.
        frameWindow_->WarpPointer((f.left + f.right) / 2, (f.top + f.bottom) / 2);
    });
}

hq::PageMapGeometry CPageMapDlg::Geometry() const {
    const wxSize size = frameWindow_->GetClientSize();
    return hq::PageMapLayout(size.x, size.y);
}

std::optional<hq::GridRect> CPageMapDlg::Frame() const {
    // No frame is drawn until the mouse has first moved over the map.
    if (!tracking_) return std::nullopt;
    return hq::PageMapFrame(Geometry(), firstColumn, firstRow, columns_, rows_);
}

void CPageMapDlg::MouseMove(int px, int py) {
    const auto [column, row] = hq::PageMapPosition(Geometry(), px, py, columns_, rows_);
    // The map is repainted only on the first move or when the frame's cell changes.
    if (!tracking_ || column != firstColumn || row != firstRow) {
        tracking_ = true;
        firstColumn = column;
        firstRow = row;
        frameWindow_->Refresh(false);
    }
}

void CPageMapDlg::LeftDown() {
    tracking_ = false;
    EndModal(wxID_OK);
}

void CPageMapDlg::RightDown() {
    tracking_ = false;
    EndModal(wxID_CANCEL);
}

void CPageMapDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(frameWindow_);
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const hq::GridFill& box : hq::PageMapBoxes(doc_, Geometry())) {
        dc.SetBrush(wxBrush(Colour(box.colour)));
        dc.DrawRectangle(box.rect.left, box.rect.top, box.rect.Width(), box.rect.Height());
    }
    if (auto f = Frame()) {
        dc.SetPen(wxPen(Colour(hq::kMapFrame), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The frame's right and bottom are inclusive, hence the + 1: a frame from 10 to 20 is 11
        // pixels wide.
        dc.DrawRectangle(f->left, f->top, f->right - f->left + 1, f->bottom - f->top + 1);
    }
}
