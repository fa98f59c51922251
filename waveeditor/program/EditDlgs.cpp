/*
 * Builds the five editing dialogs and hands each one's OK to a check function. Each constructor
 * creates its controls, lays them out in sizers, and calls Finish to place the body above OK and
 * Cancel. On OK, wxDialog calls TransferDataFromWindow, which passes the control texts to a check
 * from EditDialogChecks.h. A failed check shows a stop message and returns false, which keeps the
 * dialog open with the entries as typed. A passed check stores its value in a public field
 * (result, rate, lengthText, ratio) for the caller to read after the dialog ends.
 */
#include "EditDlgs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "hq/ui/WxPrompt.h"

using namespace hq::wedt;

namespace {

// The checks work on UTF-8 std::string and the controls on wxString, so every text crosses through
// these two converters.
wxString Wx(const std::string& s) { return wxString::FromUTF8(s); }
std::string Utf8(const wxString& s) { return s.utf8_string(); }

// A stop-icon box with only OK, owned by the dialog, so it shows over the modal dialog and returns
// to it.
void Refuse(wxWindow* parent, const char* text) { hq::ui::MessageBox(text, hq::MsgIcon::Stop, hq::MsgButtons::Ok, parent); }

// A dialog's body above its OK and Cancel buttons.
void Finish(wxDialog* dialog, wxSizer* body) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the body any extra height, and each side gets a 12-pixel margin.
    top->Add(body, 1, wxEXPAND | wxALL, 12);
    top->Add(dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    dialog->SetSizerAndFit(top);
    hq::ui::DialogKeys(dialog);
}

// The width is in dialog units, converted to pixels, so the edit scales with the dialog font; a
// height of -1 keeps the default. The callers pass 40 by default, 60 for the wave fields and 70
// for the silence length.
wxTextCtrl* NumberEdit(wxWindow* parent, int id, int widthDialogUnits = 40) {
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition,
                          wxSize(parent->ConvertDialogToPixels(wxSize(widthDialogUnits, 0)).x, -1));
}

}  // namespace

// --- Amplitude ---

CAmplitudeDlg::CAmplitudeDlg(wxWindow* parent, const std::int16_t* left, const std::int16_t* right,
                             std::int64_t first, std::int64_t last)
    : wxDialog(parent, IDD_AMPLITUDE, "Amplitude") {
    ratioLabel = new wxStaticText(this, IDC_AMP_RATIO_LABEL, "Ratio :");
    ratioEdit = NumberEdit(this, IDC_AMP_RATIO);
    ratioEdit->SetValue("100");
    independentCheck = new wxCheckBox(this, IDC_AMP_INDEPENDENT, "Set independent End Ratio");
    endLabel = new wxStaticText(this, IDC_AMP_END_LABEL, "Ratio at End :");
    endEdit = NumberEdit(this, IDC_AMP_END_RATIO);
    endEdit->SetValue("100");
    endUnit = new wxStaticText(this, IDC_AMP_END_UNIT, "[%]");
    limitLabel = new wxStaticText(this, IDC_AMP_LIMIT, "(Amplification Limit is ... Now Checking !)");

    // Three columns of label, edit and unit, with 6-pixel column gaps and 8-pixel row gaps.
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 8));
    grid->Add(ratioLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ratioEdit, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "[%]"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(endLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(endEdit, 0);
    grid->Add(endUnit, 0, wxALIGN_CENTER_VERTICAL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(grid, 0);
    body->Add(independentCheck, 0, wxTOP, 10);
    body->Add(limitLabel, 0, wxTOP, 10);
    Finish(this, body);

    // The limit over the range; the controls wait until it is known.
    ratioEdit->Disable();
    independentCheck->Disable();
    // Starts in single-ratio mode: the box is unchecked, the ratio label reads for one ratio, and
    // the end-ratio controls are disabled.
    SetIndependent(false);
    // This is false only when both buffers are null, so the label text can tell an unknown limit
    // from a computed one.
    const bool known = left != nullptr || right != nullptr;
    // The limit is computed here in the constructor over first..last, so the dialog appears only
    // after the scan has run.
    limit = AmplitudeLimit(left, right, first, last);
    limitLabel->SetLabel(Wx(AmplitudeLimitText(limit, known)));
    ratioEdit->Enable();
    independentCheck->Enable();
    // The limit label's new text can change width, so the dialog is laid out again and refitted to
    // it.
    Layout();
    GetSizer()->Fit(this);

    // Each toggle of the check box runs SetIndependent with the new state.
    independentCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { SetIndependent(e.IsChecked()); });
}

void CAmplitudeDlg::SetIndependent(bool on) {
    // Setting the box from code keeps it in step when SetIndependent is called directly; SetValue
    // sends no wxEVT_CHECKBOX, so this does not loop.
    independentCheck->SetValue(on);
    ratioLabel->SetLabel(Wx(AmplitudeRatioLabel(on)));
    endLabel->Enable(on);
    endEdit->Enable(on);
    endUnit->Enable(on);
    Layout();
}

bool CAmplitudeDlg::TransferDataFromWindow() {
    // The end text is passed even when the box is unchecked; CheckAmplitude decides from the flag
    // whether to use it, and checks against the limit found in the constructor.
    auto p = CheckAmplitude(Utf8(ratioEdit->GetValue()), Utf8(endEdit->GetValue()), independentCheck->GetValue(),
                            limit);
    if (!p) {
        Refuse(this, kInvalidValueText);
        return false;
    }
    // result is written only when the check passes.
    result = *p;
    return true;
}

// --- Sampling Fs ---

CSamplingFsDlg::CSamplingFsDlg(wxWindow* parent, int currentRate) : wxDialog(parent, IDD_SAMPLING_FS, "Sampling Fs") {
    // The start state gives the rate to check and a rate whose button is disabled.
    const SamplingFsStart start = SamplingFsStartFor(currentRate);
    auto* grid = new wxGridSizer(4, wxSize(14, 8));
    bool first = true;
    for (const RateButton& b : SamplingFsButtons()) {
        // Only the first button carries wxRB_GROUP, so all the buttons form one exclusive group.
        auto* radio = new wxRadioButton(this, b.id, b.label, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
        first = false;
        if (b.rate == start.disabledRate) radio->Disable();
        if (b.rate == start.checkedRate) radio->SetValue(true);
        const int buttonRate = b.rate;
        // Each lambda captures its own button's rate by value, so a click stores that button's
        // rate.
        radio->Bind(wxEVT_RADIOBUTTON, [this, buttonRate](wxCommandEvent&) { rate = buttonRate; });
        buttons.push_back(radio);
        grid->Add(radio, 0);
    }
    // Without a click, rate stays at the start's checked rate.
    rate = start.checkedRate;
    Finish(this, grid);
}

// OK is refused without a message while rate is 0, and the dialog stays open.
bool CSamplingFsDlg::TransferDataFromWindow() { return rate != 0; }

// --- Insert Silence ---

CInsertSilenceDlg::CInsertSilenceDlg(wxWindow* parent) : wxDialog(parent, IDD_INSERT_SILENCE, "Insert Silence") {
    timeRadio = new wxRadioButton(this, IDC_SILENCE_TIME, "Time", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    countRadio = new wxRadioButton(this, IDC_SILENCE_COUNT, "Data Count");
    lengthEdit = NumberEdit(this, IDC_SILENCE_LENGTH, 70);
    unitLabel = new wxStaticText(this, IDC_SILENCE_UNIT, "[samples]");

    auto* units = new wxBoxSizer(wxHORIZONTAL);
    units->Add(new wxStaticText(this, wxID_ANY, "Unit:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    units->Add(timeRadio, 0, wxRIGHT, 12);
    units->Add(countRadio, 0);
    auto* length = new wxBoxSizer(wxHORIZONTAL);
    length->Add(lengthEdit, 0, wxRIGHT, 6);
    length->Add(unitLabel, 0, wxALIGN_CENTER_VERTICAL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(units, 0);
    body->Add(new wxStaticText(this, wxID_ANY, "Time Length / Data Count:"), 0, wxTOP, 10);
    body->Add(length, 0, wxTOP, 4);
    Finish(this, body);

    // The Time unit starts checked, with unit 0 and its label.
    timeRadio->SetValue(true);
    unit = 0;
    unitLabel->SetLabel(SilenceUnitLabel(0));
    timeRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetUnit(0); });
    countRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetUnit(1); });
}

void CInsertSilenceDlg::SetUnit(int newUnit) {
    (newUnit == 0 ? timeRadio : countRadio)->SetValue(true);
    // Reselecting the current unit returns before the clear, so the typed length survives.
    if (newUnit == unit) return;
    unit = newUnit;
    unitLabel->SetLabel(SilenceUnitLabel(unit));
    // A number typed for one unit means nothing in the other, so switching units empties the
    // field.
    lengthEdit->Clear();
}

bool CInsertSilenceDlg::TransferDataFromWindow() {
    // The text is stored unchecked and OK always succeeds; the caller parses lengthText with unit.
    lengthText = Utf8(lengthEdit->GetValue());
    return true;
}

// --- Wave Properties ---

CWavePropertiesDlg::CWavePropertiesDlg(wxWindow* parent, int rate)
    : wxDialog(parent, IDD_WAVE_PROPERTIES, "Wave Properties"), fs(rate) {
    typeChoice = new wxChoice(this, IDC_WAVE_TYPE);
    // The list position of each name is the type index that SelectType and CheckWaveProperties
    // receive.
    for (const char* name : kWaveTypeNames) typeChoice->Append(name);
    frequencyEdit = NumberEdit(this, IDC_WAVE_FREQUENCY, 60);
    levelEdit = NumberEdit(this, IDC_WAVE_LEVEL, 60);
    timeEdit = NumberEdit(this, IDC_WAVE_TIME, 60);
    plusRadio = new wxRadioButton(this, IDC_WAVE_PLUS, "+", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    minusRadio = new wxRadioButton(this, IDC_WAVE_MINUS, "-");

    auto* grid = new wxFlexGridSizer(3, wxSize(6, 8));
    // Each row fills the grid's three columns; the Wave Type row passes an empty unit text.
    auto row = [&](const char* label, wxWindow* control, const char* unitText) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxEXPAND);
        grid->Add(new wxStaticText(this, wxID_ANY, unitText), 0, wxALIGN_CENTER_VERTICAL);
    };
    row("Wave Type:", typeChoice, "");
    row("Frequency:", frequencyEdit, "[Hz]");
    row("Level:", levelEdit, "[%]");
    row("Time:", timeEdit, "[Sec]");
    auto* polarity = new wxBoxSizer(wxHORIZONTAL);
    polarity->Add(plusRadio, 0, wxRIGHT, 12);
    polarity->Add(minusRadio, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Polarity:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(polarity, 0);
    // This fills the third cell so the polarity row completes the grid.
    grid->AddSpacer(0);
    Finish(this, grid);

    plusRadio->SetValue(true);
    // Selects type 0, which disables both polarity buttons.
    SelectType(0);
    typeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { SelectType(e.GetSelection()); });
}

void CWavePropertiesDlg::SelectType(int type) {
    typeChoice->SetSelection(type);
    // Polarity is enabled only for type 2.
    plusRadio->Enable(type == 2);
    minusRadio->Enable(type == 2);
}

bool CWavePropertiesDlg::TransferDataFromWindow() {
    WaveCheck check = CheckWaveProperties(typeChoice->GetSelection(), Utf8(frequencyEdit->GetValue()),
                                          Utf8(levelEdit->GetValue()), Utf8(timeEdit->GetValue()),
                                          plusRadio->GetValue(), fs);
    if (!check.params) {
        // The check supplies its own message for the field that failed.
        Refuse(this, check.message.c_str());
        return false;
    }
    result = *check.params;
    return true;
}

// --- Pitch ---

CPitchDlg::CPitchDlg(wxWindow* parent) : wxDialog(parent, IDD_PITCH, "Pitch") {
    ratioEdit = NumberEdit(this, IDC_PITCH_RATIO);
    ratioEdit->SetValue("100");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Ratio:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(ratioEdit, 0, wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "[%]"), 0, wxALIGN_CENTER_VERTICAL);
    Finish(this, row);
}

bool CPitchDlg::TransferDataFromWindow() {
    auto r = CheckPitch(Utf8(ratioEdit->GetValue()));
    if (!r) {
        Refuse(this, kInvalidRatioText);
        return false;
    }
    // ratio keeps its default of 100 unless the check passes.
    ratio = *r;
    return true;
}
