// The modeless recording dialogs: CMonitoringDlg (dialog 148) for units
// below revision 201 and CMonitoringGainDlg (dialog 154), which adds the
// input and output gain scroll bars sent to the unit while it streams.
// Record posts the start request, Cancel (and Escape, the close box and a
// right click) the cancel or stop request, through the callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <wx/dialog.h>

#include "hq/ui/OutputLevel.h"

class CUnitBoard;
class wxScrollBar;
class wxScrollEvent;
class wxTextCtrl;
namespace hq::ui {
class LevelBarWindow;
}

enum MonitoringIds {
    IDD_MONITORING = 148,
    IDD_MONITORING_GAIN = 154,
    IDC_MON_LEVEL = 1075,
    IDC_MON_MAX = 1076,
    IDC_MON_CURRENT = 1077,
    IDC_MON_REMAINING = 1078,
    IDC_MON_TIME = 1079,
    IDC_MON_IN = 1017,
    IDC_MON_OUT = 1018,
    IDC_MON_IN_TEXT = 1019,
    IDC_MON_OUT_TEXT = 1020,
};

// The remaining-capacity bar: yellow over the share still free.
class RemainingBar : public wxWindow {
public:
    RemainingBar(wxWindow* parent, const wxSize& size);
    void SetRemaining(std::int64_t remaining, std::int64_t capacity);

private:
    void OnPaint(wxPaintEvent& event);
    std::int64_t remaining_ = 0;
    std::int64_t capacity_ = 0;
};

class CMonitoringDlg : public wxDialog {
public:
    CMonitoringDlg(wxWindow* parent, int fs) : CMonitoringDlg(parent, fs, false) {}

    void DrawLevel(int peak);
    void DrawRemaining(std::int64_t remaining);
    void SetLevelTexts(const wxString& current, const wxString& maximum);
    void SetTimeText(const wxString& text);
    void DisableTime() { EnableTime(false); }
    void EnableTime(bool on = true);
    void DisableRecord();

    std::function<void()> onRecord;  // Record button, Enter
    std::function<void()> onCancel;  // Cancel, Escape, close box, right click

    std::int64_t capacity = 0;  // frames, set when the recording phase begins
    int fs = 0;
    hq::ui::LevelBarWindow* levelBar = nullptr;
    RemainingBar* remainingBar = nullptr;
    wxTextCtrl* currentEdit = nullptr;
    wxTextCtrl* maximumEdit = nullptr;
    wxTextCtrl* timeEdit = nullptr;

protected:
    CMonitoringDlg(wxWindow* parent, int fs, bool withGains);
    wxSizer* body = nullptr;  // where the gain dialog adds its rows
};

class CMonitoringGainDlg : public CMonitoringDlg {
public:
    // Gains in dB; `board` receives the changes on its open stream device.
    CMonitoringGainDlg(wxWindow* parent, int fs, CUnitBoard& board, int lineMic, int inGain, int inTop,
                       int inBottom, int outGain, int outTop, int outBottom);

    int InGain() const { return inSlider_.Level(); }
    int OutGain() const { return outSlider_.Level(); }
    // A scroll of either bar, as the scroll events deliver it.
    void Scroll(bool input, hq::ui::ScrollCode code, int reported = 0);

    wxScrollBar* inScroll = nullptr;
    wxScrollBar* outScroll = nullptr;
    wxTextCtrl* inText = nullptr;
    wxTextCtrl* outText = nullptr;

private:
    void OnScroll(wxScrollEvent& event);

    CUnitBoard& board_;
    int lineMic_;
    hq::ui::OutputLevelSlider inSlider_;
    hq::ui::OutputLevelSlider outSlider_;
};
