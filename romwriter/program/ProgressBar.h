// The dialog's progress bar: a framed bar of the height the dialog gives
// it, filled from the left in the highlight colour.  Drawn by the window
// itself, since the platform's bar is only a thin line on some themes.
#pragma once

#include <wx/window.h>

class CProgressBar : public wxWindow {
public:
    CProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void SetRange(int range);
    void SetValue(int value);
    int GetRange() const { return range_; }
    int GetValue() const { return value_; }
    // Width in pixels of the filled part for a bar `width` pixels wide
    // inside its frame.
    static int FilledWidth(int width, int value, int range);

private:
    void OnPaint(wxPaintEvent& event);

    int range_ = 1;
    int value_ = 0;
};
