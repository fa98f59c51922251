// The Setup dialogs: CWaveSetupDlg (dialog 133) for units below revision
// 201 and CWaveSetupSourceDlg (dialog 155), which adds the input source.
#pragma once

#include <wx/dialog.h>

#include "hq/wedt/WedtFileCommands.h"

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

enum WaveSetupIds {
    IDD_WAVE_SETUP = 133,
    IDD_WAVE_SETUP_SOURCE = 155,
    IDC_SETUP_MONO = 1000,
    IDC_SETUP_STEREO = 1001,
    IDC_SETUP_FS = 1003,
    IDC_SETUP_16BIT = 1006,
    IDC_SETUP_8BIT = 1007,
    IDC_SETUP_MONITOR = 1011,
    IDC_SETUP_MEMORY = 1012,
    IDC_SETUP_LINE = 1020,
    IDC_SETUP_MIC = 1021,
};

class CWaveSetupDlg : public wxDialog {
public:
    CWaveSetupDlg(wxWindow* parent, const hq::wedt::SetupValues& values) : CWaveSetupDlg(parent, values, false) {}
    bool TransferDataFromWindow() override;

    hq::wedt::SetupValues values;  // the caller's values in, the chosen ones out
    wxChoice* fsChoice = nullptr;
    wxChoice* monitorChoice = nullptr;
    wxRadioButton* monoRadio = nullptr;
    wxRadioButton* stereoRadio = nullptr;
    wxRadioButton* bit16Radio = nullptr;
    wxRadioButton* bit8Radio = nullptr;
    wxTextCtrl* memoryEdit = nullptr;
    wxRadioButton* lineRadio = nullptr;  // dialog 155 only
    wxRadioButton* micRadio = nullptr;

protected:
    CWaveSetupDlg(wxWindow* parent, const hq::wedt::SetupValues& values, bool withSource);
};

class CWaveSetupSourceDlg : public CWaveSetupDlg {
public:
    CWaveSetupSourceDlg(wxWindow* parent, const hq::wedt::SetupValues& values);
    // The channel-mode buttons: mono lets the source be chosen, stereo
    // records from the line input only.
    void OnMode(bool stereo);
};
