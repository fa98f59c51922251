// "Granular Noise Reduction": the sine added to "4bit ADPCM" and "3bit
// ADPCM" voices, asked for the whole ROM (with Enable/Disable and
// Global/Individual) or for one voice.
#pragma once

#include <wx/dialog.h>

#include "DialogPrompt.h"
#include "hq/romf/NoiseReductionForm.h"
#include "hq/Prompt.h"

class wxRadioButton;
class wxTextCtrl;

class CNoiseReductionDlg : public wxDialog {
public:
    // prompt: where its messages go (null: message boxes over the dialog).
    CNoiseReductionDlg(wxWindow* parent, const hq::NoiseReductionForm& form, hq::UserPrompt* prompt = nullptr);

    hq::NoiseReductionForm form;

    wxRadioButton* enable = nullptr;
    wxRadioButton* disable = nullptr;
    wxRadioButton* global = nullptr;
    wxRadioButton* individual = nullptr;
    wxTextCtrl* frequency = nullptr;
    wxTextCtrl* level = nullptr;

    // The radios as the user clicks them.
    void OnEnable(bool enabled);
    void OnGlobal(bool global);
    // OK: false (after the message) keeps the dialog open.
    bool Accept();

private:
    // A pair of radios set to `on`: the edits show the values that now apply.
    void Choose(std::int32_t& choice, bool on);
    // The radios and fields as the form has them.
    void ShowForm();
    DialogPrompt prompt_;
};
