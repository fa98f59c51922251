// The modeless "Level Meter" windows shown while the unit plays or records:
// a level bar, the current and the maximum level in percent and, for units
// with an output attenuator, an output-level scroll bar.  The programs
// create the window before a stream starts, call DrawLevel with the peaks
// of GetMeter while the stream runs, set the two percent texts themselves
// and destroy the window when the stream has ended.  Enter, Escape and the
// close box leave it open.
#pragma once

#include <wx/dialog.h>

#include "hq/ui/DialogPlacement.h"
#include "hq/ui/OutputLevel.h"

class wxDC;
class wxScrollBar;
class wxScrollEvent;
class wxTextCtrl;

namespace hq::ui {

// The bar itself: painted in its paint handler from the last peak.
class LevelBarWindow : public wxWindow {
public:
    LevelBarWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size);
    void SetPeak(int peak);
    int Peak() const { return peak_; }
    // Paints a bar of `size` for `peak` on `dc`.
    static void PaintBar(wxDC& dc, int peak, const wxSize& size);

private:
    void OnPaint(wxPaintEvent& event);
    int peak_ = 0;
};

}  // namespace hq::ui

class CLevelMeterDlg : public hq::ui::ToolDialog {
public:
    // `compositeLayout` gives composite playback's lower window (both edits
    // two dialog units higher).
    explicit CLevelMeterDlg(wxWindow* parent, bool compositeLayout = false);

    // Paints the bar for a peak on the 0..32767 scale.
    void DrawLevel(int peak);
    void SetCurrentText(const wxString& text);
    void SetMaximumText(const wxString& text);

    hq::ui::LevelBarWindow* levelBar = nullptr;
    wxTextCtrl* currentEdit = nullptr;
    wxTextCtrl* maximumEdit = nullptr;
    int barWidth = 0;   // client width of the bar + 1
    int barHeight = 0;  // client height of the bar + 1
    int markPercent = 80;
    int markX = 0;
};

class CLevelMeterOutputDlg : public hq::ui::ToolDialog {
public:
    // `unit` receives the level: SetOutputLevel(outputLevel) at once, then
    // SendOutputLevel on every scroll step.
    CLevelMeterOutputDlg(wxWindow* parent, hq::ui::OutputLevelTarget& unit, int outputLevel,
                         int outputMax = hq::ui::kOutputMaxDb, int outputMin = hq::ui::kOutputMinDb);

    void DrawLevel(int peak);
    void SetCurrentText(const wxString& text);
    void SetMaximumText(const wxString& text);

    // The level the scroll bar stands at, in dB.
    int OutputLevel() const { return slider_.Level(); }

    hq::ui::LevelBarWindow* levelBar = nullptr;
    wxTextCtrl* currentEdit = nullptr;
    wxTextCtrl* maximumEdit = nullptr;
    wxScrollBar* outputScroll = nullptr;
    wxTextCtrl* outputEdit = nullptr;
    int barWidth = 0;
    int barHeight = 0;
    int markPercent = 80;
    int markX = 0;

private:
    void OnHScroll(wxScrollEvent& event);
    void ShowSliderPosition();

    hq::ui::OutputLevelTarget& unit_;
    hq::ui::OutputLevelSlider slider_;
};
