/*
 * Draws a borderless progress bar whose highlight fill grows with value over range, inside a
 * 2-pixel inset, under a 1-pixel shadow-coloured outline. The range is kept at 1 or more and the
 * value clamped into 0..range. SetValue repaints at once only when the filled width in pixels
 * changes.
 */
#include "hq/ui/ProgressBar.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "hq/ui/ProgressFill.h"

CProgressBar::CProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // With no height given, the bar asks for 18 pixels of height.
    if (size.y < 0) SetMinSize(wxSize(size.x, 18));
    Bind(wxEVT_PAINT, &CProgressBar::OnPaint, this);
}

void CProgressBar::SetRange(long long range) {
    // A range of at least 1 keeps the fill's division defined. A value of 80 under a new range of
    // 50 is clamped to 50.
    range_ = std::max(range, 1LL);
    value_ = std::clamp(value_, 0LL, range_);
    Refresh();
}

void CProgressBar::SetValue(long long value) {
    const long long v = std::clamp(value, 0LL, range_);
    if (v == value_) return;
    const wxSize size = GetClientSize();
    // Old and new value are compared as filled pixel widths over the inner width. When both give
    // the same width, the new value is stored without a repaint.
    const bool moves = FilledWidth(size.x - 4, v, range_) != FilledWidth(size.x - 4, value_, range_);
    value_ = v;
    if (!moves) return;
    Refresh();
    Update();  // shown at once, also inside a long command's loop
}

int CProgressBar::FilledWidth(int width, long long value, long long range) {
    return hq::ui::ProgressFilledWidth(width, value, range);
}

void CProgressBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    // A bar narrower than 4 pixels gets an inner width of 0 and no fill.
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
