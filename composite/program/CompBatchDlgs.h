// The dialogs of the batch operations on the cells' voice files:
// "Amplitude - All", "Insert Silence - All" and "Rename".  Their checks are
// those of hq/comp/BatchDialogs.h; a wrong entry shows its message through
// the prompt and the dialog stays open.
#pragma once

#include <wx/dialog.h>

#include "hq/Prompt.h"
#include "hq/comp/BatchDialogs.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

// Control ids, as the program's resources number them.
enum {
    IDC_AMP_RATIO = 1007,
    IDC_SIL_FRONT_CHECK = 1024,
    IDC_SIL_FRONT_TIME = 1025,
    IDC_SIL_REAR_CHECK = 1026,
    IDC_SIL_REAR_TIME = 1027,
    IDC_REN_ALL = 1014,
    IDC_REN_SELECTED = 1015,
    IDC_REN_FRONT = 1016,
    IDC_REN_DIGITS = 1018,
    IDC_REN_REAR = 1019,
    IDC_REN_SELECT = 1020,
    IDC_REN_FOLDER = 1021,
};

class CAmplitudeAllDlg : public wxDialog {
public:
    CAmplitudeAllDlg(wxWindow* parent, hq::UserPrompt& prompt, int ratio);
    int ratio;

private:
    void OnOK(wxCommandEvent& event);
    hq::UserPrompt& prompt_;
    wxTextCtrl* ratioEdit_;
};

class CInsertSilenceAllDlg : public wxDialog {
public:
    CInsertSilenceAllDlg(wxWindow* parent, hq::UserPrompt& prompt);
    hq::comp::InsertSilenceParams params;

private:
    void OnOK(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    hq::UserPrompt& prompt_;
    wxCheckBox* frontCheck_;
    wxCheckBox* rearCheck_;
    wxTextCtrl* frontEdit_;
    wxTextCtrl* rearEdit_;
};

class CRenameDlg : public wxDialog {
public:
    CRenameDlg(wxWindow* parent, hq::UserPrompt& prompt);
    hq::comp::RenameParams params;
    // Sets the destination as the folder browser would (tests, and the
    // "Select..." button).
    void SetFolder(const std::string& folder);

private:
    void OnOK(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);
    hq::UserPrompt& prompt_;
    wxRadioButton* all_;
    wxRadioButton* selected_;
    wxTextCtrl* front_;
    wxTextCtrl* digits_;
    wxTextCtrl* rear_;
    wxTextCtrl* folder_;
};
