// The number dialogs of the worksheet commands: "Add User No." / "Add
// Phrase No." (a signed decimal added to the selected lines) and "Input
// User Address" / "Input Phrase No." (one hexadecimal number in a range).
#pragma once

#include <wx/dialog.h>

#include "DialogPrompt.h"
#include "hq/romf/LineDialogs.h"

class wxStaticText;
class wxTextCtrl;

class CAddNoDlg : public wxDialog {
public:
    CAddNoDlg(wxWindow* parent, const hq::AddNoData& data);

    hq::AddNoData data;
    wxTextCtrl* value = nullptr;  // 1056

    void Accept();
};

class CInputNoDlg : public wxDialog {
public:
    CInputNoDlg(wxWindow* parent, const hq::InputNoData& data, hq::UserPrompt* prompt = nullptr);

    hq::InputNoData data;
    wxTextCtrl* value = nullptr;   // 1044
    wxStaticText* label = nullptr; // 1002
    wxStaticText* range = nullptr; // 1045

    // OK: false (after the message) keeps the dialog open.
    bool Accept();

private:
    DialogPrompt prompt_;
};
