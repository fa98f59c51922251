// The dialogs of the silence and beep lines of edit-ROM sequences: "Insert
// Silence" (a length, and on RomFamily 8 the channel) and "Insert Beep"
// (frequency, type, length and level by family).
#pragma once

#include <array>

#include <wx/dialog.h>

#include "DialogPrompt.h"
#include "hq/romf/LineDialogs.h"

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class CSilenceLineDlg : public wxDialog {
public:
    CSilenceLineDlg(wxWindow* parent, const hq::SilenceDialogData& data, hq::UserPrompt* prompt = nullptr);

    hq::SilenceDialogData data;
    wxTextCtrl* length = nullptr;  // 1004
    std::array<wxRadioButton*, 2> channel{};  // 1013, 1014

    // OK: false (after the message) keeps the dialog open.
    bool Accept();

private:
    DialogPrompt prompt_;
};

class CBeepLineDlg : public wxDialog {
public:
    CBeepLineDlg(wxWindow* parent, const hq::BeepDialogData& data, hq::UserPrompt* prompt = nullptr);

    hq::BeepDialogData data;
    wxChoice* frequency = nullptr;  // 1083
    wxChoice* type = nullptr;       // 1036
    wxTextCtrl* length = nullptr;   // 1004
    wxChoice* level = nullptr;      // 1023

    bool Accept();

private:
    DialogPrompt prompt_;
};
