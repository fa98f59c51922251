/*
 * Shows and edits a NoiseReductionForm through two radio pairs (Enable/Disable, Global/Individual)
 * and the frequency and level edits. A radio click stores 1 or 0 in the form. It refills the edits
 * from the form when the form allows editing, then ShowForm sets every radio's check and every
 * control's enabled state from the form. As a result, what is checked and what is editable is
 * decided by the form, not kept in the controls. On OK the form checks the two texts; a fault is
 * shown through the prompt and keeps the dialog open.
 */
#include "NoiseReductionDlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "hq/ui/WxPrompt.h"

CNoiseReductionDlg::CNoiseReductionDlg(wxWindow* parent, const hq::NoiseReductionForm& initial, hq::UserPrompt* prompt)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(initial.Caption())), form(initial), prompt_(this, prompt) {
    // Three columns per row: a label, then either two radios or an edit followed by its unit.
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 8));
    grid->Add(new wxStaticText(this, wxID_ANY, "Granular Noise Reduction:"), 0, wxALIGN_CENTER_VERTICAL);
    // wxRB_GROUP here and again on global starts two separate groups, so the Enable pair and the
    // Global pair switch independently.
    enable = new wxRadioButton(this, 1079, "Enable", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    disable = new wxRadioButton(this, 1080, "Disable");
    grid->Add(enable, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(disable, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, "Parameter Set:"), 0, wxALIGN_CENTER_VERTICAL);
    global = new wxRadioButton(this, 1081, "Global", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    individual = new wxRadioButton(this, 1082, "Individual");
    grid->Add(global, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(individual, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, "Sine Wave Frequency:"), 0, wxALIGN_CENTER_VERTICAL);
    frequency = new wxTextCtrl(this, 1083, "", wxDefaultPosition, wxSize(90, -1));
    grid->Add(frequency, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "[Hz]"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, "Sine Wave Level:"), 0, wxALIGN_CENTER_VERTICAL);
    level = new wxTextCtrl(this, 1023, "", wxDefaultPosition, wxSize(90, -1));
    grid->Add(level, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "[%]"), 0, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 12);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(column);

    enable->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnEnable(true); });
    disable->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnEnable(false); });
    global->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnGlobal(true); });
    individual->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnGlobal(false); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);

    // The edits are filled only when the form allows editing; otherwise they open empty and are
    // disabled by ShowForm.
    if (form.EditsEnabled()) {
        frequency->ChangeValue(wxString::FromUTF8(form.FrequencyText()));
        level->ChangeValue(wxString::FromUTF8(form.LevelText()));
    }
    ShowForm();
    hq::ui::DialogKeys(this);
}

void CNoiseReductionDlg::ShowForm() {
    // Setting a radio by program sends no click, so nothing here runs twice.
    enable->SetValue(form.Enabled == 1);
    // Any value other than 1 checks the second radio, so exactly one radio of each pair is
    // checked.
    disable->SetValue(form.Enabled != 1);
    global->SetValue(form.Global == 1);
    individual->SetValue(form.Global != 1);
    // The enabled states are asked of the form each time, because a new choice can change which
    // controls apply.
    enable->Enable(form.RadiosEnabled());
    disable->Enable(form.RadiosEnabled());
    global->Enable(form.ParameterSetEnabled());
    individual->Enable(form.ParameterSetEnabled());
    frequency->Enable(form.EditsEnabled());
    level->Enable(form.EditsEnabled());
}

void CNoiseReductionDlg::OnEnable(bool enabled) { Choose(form.Enabled, enabled); }

void CNoiseReductionDlg::OnGlobal(bool isGlobal) { Choose(form.Global, isGlobal); }

void CNoiseReductionDlg::Choose(std::int32_t& choice, bool on) {
    // choice is a reference to form.Enabled or form.Global, so the form itself is changed.
    choice = on ? 1 : 0;
    // When editing is not allowed, the edits keep their previous text but stay disabled;
    // ChangeValue raises no text event.
    if (form.EditsEnabled()) {
        frequency->ChangeValue(wxString::FromUTF8(form.FrequencyText()));
        level->ChangeValue(wxString::FromUTF8(form.LevelText()));
    }
    ShowForm();
}

bool CNoiseReductionDlg::Accept() {
    // An empty optional means the form accepted both texts; otherwise it holds the message to
    // show.
    const auto fault = form.Accept(frequency->GetValue().utf8_string(), level->GetValue().utf8_string());
    if (!fault) return true;
    prompt_.Error(*fault);
    return false;
}
