// The programs' progress bar: a framed bar of the height its dialog gives
// it, filled from the left in the highlight colour, over any range a long
// command counts (blocks of a ROM, voices of a worksheet, files of a
// folder).  Drawn by the window itself, since the platform's bar is only a
// thin line on some themes.
#pragma once

#include <wx/window.h>

class CProgressBar : public wxWindow {
public:
    CProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    // A range below 1 counts as 1; the value is kept within 0..range.
    void SetRange(long long range);
    // Repaints at once when the bar moves, also inside a command's loop.
    void SetValue(long long value);
    long long GetRange() const { return range_; }
    // A bar takes no input: the keyboard never lands on it.
    bool AcceptsFocus() const override { return false; }
    long long GetValue() const { return value_; }
    // Width in pixels of the filled part for a bar `width` pixels wide
    // inside its frame (hq::ui::ProgressFilledWidth).
    static int FilledWidth(int width, long long value, long long range);

private:
    void OnPaint(wxPaintEvent& event);

    long long range_ = 1;
    long long value_ = 0;
};
