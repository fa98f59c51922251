/*
 * Draws its own bar: a highlight fill from the left inside a two-pixel margin and a shadow frame.
 * SetRange and SetValue keep value_ within 0 to range_, with range_ at least 1. Only SetValue
 * forces an immediate repaint.
 */
#include "ProgressBar.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CProgressBar::CProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    // The paint style is required for wxAutoBufferedPaintDC in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CProgressBar::OnPaint, this);
}

void CProgressBar::SetRange(int range) {
    range_ = std::max(range, 1);
    value_ = std::clamp(value_, 0, range_);
    Refresh();
}

void CProgressBar::SetValue(int value) {
    const int v = std::clamp(value, 0, range_);
    if (v == value_) return;
    value_ = v;
    Refresh();
    Update();  // shown at once, also inside a long command's loop
}

int CProgressBar::FilledWidth(int width, int value, int range) {
    if (width <= 0 || range <= 0) return 0;
    // width 200, value 3, range 4 gives 150; the long long keeps width * value from overflowing.
    return static_cast<int>(static_cast<long long>(width) * std::clamp(value, 0, range) / range);
}

void CProgressBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    // The fill sits 2 pixels inside each side of the frame.
    const int inner = std::max(size.x - 4, 0);
    const int filled = FilledWidth(inner, value_, range_);
    if (filled > 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(2, 2, filled, std::max(size.y - 4, 0));
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
}
