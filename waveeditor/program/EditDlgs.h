// The five modal dialogs of the editing operations: Amplitude, Sampling Fs,
// Insert Silence, Wave Properties and Pitch.  What they decide is in
// hq/wedt/EditDialogChecks.h; these classes are the windows around it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "hq/wedt/EditDialogChecks.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

enum EditDialogIds {
    IDD_AMPLITUDE = 132,
    IDD_INSERT_SILENCE = 134,
    IDD_PITCH = 139,
    IDD_SAMPLING_FS = 140,
    IDD_WAVE_PROPERTIES = 141,
    IDC_AMP_RATIO = 1004,
    IDC_AMP_RATIO_LABEL = 1060,
    IDC_AMP_INDEPENDENT = 1061,
    IDC_AMP_END_LABEL = 1062,
    IDC_AMP_END_RATIO = 1063,
    IDC_AMP_END_UNIT = 1064,
    IDC_AMP_LIMIT = 1056,
    IDC_SILENCE_TIME = 1007,
    IDC_SILENCE_COUNT = 1008,
    IDC_SILENCE_LENGTH = 1009,
    IDC_SILENCE_UNIT = 1055,
    IDC_WAVE_TYPE = 1044,
    IDC_WAVE_FREQUENCY = 1045,
    IDC_WAVE_LEVEL = 1046,
    IDC_WAVE_TIME = 1007,
    IDC_WAVE_PLUS = 1047,
    IDC_WAVE_MINUS = 1048,
    IDC_PITCH_RATIO = 1032,
};

class CAmplitudeDlg : public wxDialog {
public:
    // The range first..last of the target channel(s); right may be null,
    // and with no buffer at all the limit is unknown.
    CAmplitudeDlg(wxWindow* parent, const std::int16_t* left, const std::int16_t* right, std::int64_t first,
                  std::int64_t last);
    bool TransferDataFromWindow() override;
    void SetIndependent(bool on);

    hq::wedt::AmplitudeParams result;
    int limit = 0;
    wxTextCtrl* ratioEdit = nullptr;
    wxTextCtrl* endEdit = nullptr;
    wxCheckBox* independentCheck = nullptr;
    wxStaticText* ratioLabel = nullptr;
    wxStaticText* endLabel = nullptr;
    wxStaticText* endUnit = nullptr;
    wxStaticText* limitLabel = nullptr;
};

class CSamplingFsDlg : public wxDialog {
public:
    CSamplingFsDlg(wxWindow* parent, int currentRate);
    bool TransferDataFromWindow() override;

    int rate = 0;  // the chosen rate
    std::vector<wxRadioButton*> buttons;
};

class CInsertSilenceDlg : public wxDialog {
public:
    explicit CInsertSilenceDlg(wxWindow* parent);
    void SetUnit(int newUnit);
    bool TransferDataFromWindow() override;

    std::string lengthText;
    int unit = 0;  // 0 seconds, 1 samples
    wxRadioButton* timeRadio = nullptr;
    wxRadioButton* countRadio = nullptr;
    wxTextCtrl* lengthEdit = nullptr;
    wxStaticText* unitLabel = nullptr;
};

class CWavePropertiesDlg : public wxDialog {
public:
    CWavePropertiesDlg(wxWindow* parent, int fs);
    void SelectType(int type);
    bool TransferDataFromWindow() override;

    hq::wedt::WaveParams result;
    int fs;
    wxChoice* typeChoice = nullptr;
    wxTextCtrl* frequencyEdit = nullptr;
    wxTextCtrl* levelEdit = nullptr;
    wxTextCtrl* timeEdit = nullptr;
    wxRadioButton* plusRadio = nullptr;
    wxRadioButton* minusRadio = nullptr;
};

class CPitchDlg : public wxDialog {
public:
    explicit CPitchDlg(wxWindow* parent);
    bool TransferDataFromWindow() override;

    int ratio = 100;
    wxTextCtrl* ratioEdit = nullptr;
};
