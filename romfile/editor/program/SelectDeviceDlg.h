// "Select Device": the voice chip, its serial-ROM companion, the oscillator
// with its frequency and the file layout.  The tables and checks are
// SelectDeviceModel's; this window shows them.
#pragma once

#include <array>

#include <wx/dialog.h>

#include "DialogPrompt.h"
#include "hq/Prompt.h"
#include "hq/romf/SelectDeviceModel.h"

class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CSelectDeviceDlg : public wxDialog {
public:
    // prompt: where its messages go (null: message boxes over the dialog).
    CSelectDeviceDlg(wxWindow* parent, const hq::SelectDeviceValues& values, hq::UserPrompt* prompt = nullptr);

    hq::SelectDeviceValues values;
    int Updating = 0;

    wxChoice* device = nullptr;      // 1000
    wxChoice* serialRom = nullptr;   // 1002
    wxStaticText* serialLabel = nullptr;
    wxTextCtrl* frequency = nullptr; // 1074
    wxStaticText* range = nullptr;   // 1093
    wxTextCtrl* rates = nullptr;     // 1095
    std::array<wxRadioButton*, 3> oscillator{};  // 1087..1089
    wxRadioButton* continuous = nullptr;  // 1008
    wxRadioButton* boundary = nullptr;    // 1107
    wxStaticText* layoutLabel = nullptr;
    wxTextCtrl* unit = nullptr;           // 1108
    wxStaticText* unitLabel = nullptr;    // 1055

    // The handlers, callable by tests.
    void OnDeviceChanged();
    void OnOscillator(int kind);
    void OnLayout(int mode);
    void OnFrequencyChanged();
    // OK: false keeps the dialog open (after the message, if any).
    bool Accept();

private:
    void ApplyControls(const hq::DeviceControlState& state);
    void ShowFrequency();
    void ValidateAndRefresh();
    DialogPrompt prompt_;
};
