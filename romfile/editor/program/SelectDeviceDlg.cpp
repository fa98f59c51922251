/*
 * The Select Device dialog keeps a copy of the caller's SelectDeviceValues in values and lets
 * SelectDeviceModel's functions decide which controls are enabled, what range and rates are shown,
 * and whether OK may close. Each handler follows the same path: copy the edited text into values,
 * call the model, then push the outcome back through ApplyControls, ShowFrequency and
 * ValidateAndRefresh. The Updating flag is set around the constructor's setup and around each
 * handler that rewrites controls, so a handler entered during such an update returns at once. OK
 * runs Accept, which can keep the dialog open.
 */
#include "SelectDeviceDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "hq/ui/WxPrompt.h"

namespace {

// Each UTF-8 string of the model's list becomes one item in the same order, so a choice's position
// matches the list index.
wxArrayString Strings(const std::vector<std::string>& list) {
    wxArrayString out;
    for (const std::string& s : list) out.Add(wxString::FromUTF8(s));
    return out;
}

wxStaticText* Label(wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, text); }

}  // namespace

CSelectDeviceDlg::CSelectDeviceDlg(wxWindow* parent, const hq::SelectDeviceValues& initial, hq::UserPrompt* prompt)
    : wxDialog(parent, wxID_ANY, "Select Device"), values(initial), prompt_(this, prompt) {
    // Three columns: label, control, and a trailing cell that only the "Fs Available" row fills
    // with its unit. Every other row pads that cell with a spacer so the rows stay aligned, and
    // column 1 grows with the dialog.
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 8));
    grid->AddGrowableCol(1);

    grid->Add(Label(this, "Target Device:"), 0, wxALIGN_CENTER_VERTICAL);
    device = new wxChoice(this, 1000, wxDefaultPosition, wxSize(160, -1), Strings(hq::DeviceChoices()));
    grid->Add(device, 0, wxEXPAND);
    grid->AddSpacer(0);

    serialLabel = Label(this, "Serial ROM:");
    grid->Add(serialLabel, 0, wxALIGN_CENTER_VERTICAL);
    serialRom = new wxChoice(this, 1002, wxDefaultPosition, wxSize(160, -1), Strings(hq::SerialRomChoices()));
    grid->Add(serialRom, 0, wxEXPAND);
    grid->AddSpacer(0);

    grid->Add(Label(this, "Oscillator:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* oscRow = new wxBoxSizer(wxHORIZONTAL);
    const char* const oscNames[3] = {"X'tal", "CR", "X'tal(External)"};
    // Only the first button carries wxRB_GROUP, so the three form one exclusive group. Their ids
    // run 1087, 1088 and 1089, and each passes its index k to OnOscillator.
    for (int k = 0; k < 3; ++k) {
        oscillator[static_cast<std::size_t>(k)] = new wxRadioButton(
            this, 1087 + k, oscNames[k], wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        oscRow->Add(oscillator[static_cast<std::size_t>(k)], 0, wxRIGHT, 10);
        oscillator[static_cast<std::size_t>(k)]->Bind(wxEVT_RADIOBUTTON,
                                                      [this, k](wxCommandEvent&) { OnOscillator(k); });
    }
    grid->Add(oscRow, 0);
    grid->AddSpacer(0);

    // The frequency row has no label of its own and sits in the control column under the
    // oscillator buttons.
    grid->AddSpacer(0);
    auto* freqRow = new wxBoxSizer(wxHORIZONTAL);
    frequency = new wxTextCtrl(this, 1074, "", wxDefaultPosition, wxSize(90, -1));
    freqRow->Add(frequency, 0, wxALIGN_CENTER_VERTICAL);
    freqRow->Add(Label(this, "[kHz]"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    // ShowFrequency replaces this label with the model's range text for the current chip and
    // oscillator before the dialog is shown.
    range = new wxStaticText(this, 1093, "( 4096kHz - 8192kHz )", wxDefaultPosition, wxSize(170, -1));
    freqRow->Add(range, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 12);
    grid->Add(freqRow, 0);
    grid->AddSpacer(0);

    grid->Add(Label(this, "Fs Available:"), 0, wxALIGN_CENTER_VERTICAL);
    rates = new wxTextCtrl(this, 1095, "", wxDefaultPosition, wxSize(380, -1), wxTE_READONLY);
    grid->Add(rates, 1, wxEXPAND);
    grid->Add(Label(this, "[kHz]"), 0, wxALIGN_CENTER_VERTICAL);

    layoutLabel = Label(this, "File Layout:");
    grid->Add(layoutLabel, 0, wxALIGN_CENTER_VERTICAL);
    auto* layoutRow = new wxBoxSizer(wxHORIZONTAL);
    continuous = new wxRadioButton(this, 1008, "Continuous", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    boundary = new wxRadioButton(this, 1107, "Boundary Unit");
    unit = new wxTextCtrl(this, 1108, "", wxDefaultPosition, wxSize(80, -1));
    unitLabel = new wxStaticText(this, 1055, "[byte]");
    layoutRow->Add(continuous, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    layoutRow->Add(boundary, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    layoutRow->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
    layoutRow->Add(unitLabel, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    grid->Add(layoutRow, 0);
    grid->AddSpacer(0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxALL | wxEXPAND, 12);
    // The buttons are added last so that SetSizerAndFit sizes the dialog around every row at once.
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(column);

    device->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDeviceChanged(); });
    frequency->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFrequencyChanged(); });
    continuous->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnLayout(0); });
    boundary->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnLayout(1); });
    // The handler does not call Skip, so the default OK handling is bypassed and the dialog closes
    // with wxID_OK only when Accept returns true.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);

    // Initial state: the chip found by its model name (a chip the list does
    // not offer leaves the list without a selection).
    Updating = 1;
    if (const auto choice = hq::DeviceChoiceOf(values.DeviceIndex)) device->SetSelection(*choice);
    else values.DeviceIndex = -1;
    // Only indexes 0 to 3 are taken as given; any other stored index, such as -1, selects item 3.
    serialRom->SetSelection(values.SerialRomIndex >= 0 && values.SerialRomIndex < 4 ? values.SerialRomIndex : 3);
    frequency->ChangeValue(wxString::FromUTF8(values.FrequencyText));
    unit->ChangeValue(wxString::FromUTF8(values.UnitText));
    // ApplyControls also rewrites the unit box and the radio buttons from values, so it runs after
    // the text boxes are filled. ShowFrequency then sets the frequency text and range label, and
    // ValidateAndRefresh fills the rates box.
    ApplyControls(hq::UpdateDeviceControls(values));
    ShowFrequency();
    ValidateAndRefresh();
    Updating = 0;
    hq::ui::DialogKeys(this);
}

// Enables controls from the model's state but takes the checked oscillator, the checked layout and
// the unit text from values, so values must be current before this is called.
void CSelectDeviceDlg::ApplyControls(const hq::DeviceControlState& s) {
    serialRom->Enable(s.companion);
    serialLabel->Enable(s.companion);
    for (std::size_t k = 0; k < 3; ++k) {
        oscillator[k]->Enable(s.oscillator[k]);
        oscillator[k]->SetValue(static_cast<int>(k) == values.OscillatorKind);
    }
    layoutLabel->Enable(s.layoutChoice);
    continuous->Enable(s.continuous);
    boundary->Enable(s.boundary);
    // Any LayoutMode other than 1 shows as Continuous.
    continuous->SetValue(values.LayoutMode != 1);
    boundary->SetValue(values.LayoutMode == 1);
    unit->Enable(s.unitEdit);
    unitLabel->Enable(s.unitEdit);
    unit->ChangeValue(wxString::FromUTF8(values.UnitText));
}

// Rewrites the frequency box from values.FrequencyText and discards what is typed there, so a
// caller that must keep typed text reads it into values first.
void CSelectDeviceDlg::ShowFrequency() {
    frequency->ChangeValue(wxString::FromUTF8(values.FrequencyText));
    range->SetLabel(wxString::FromUTF8(hq::RangeText(values.DeviceIndex, values.OscillatorKind)));
}

// The typed frequency is stored in values before the model sees it. When RefreshRatesText returns
// nothing, the rates box keeps its previous text.
void CSelectDeviceDlg::ValidateAndRefresh() {
    values.FrequencyText = frequency->GetValue().utf8_string();
    if (const auto text = hq::RefreshRatesText(values.DeviceIndex, values.OscillatorKind, values.FrequencyText))
        rates->ChangeValue(wxString::FromUTF8(*text));
}

void CSelectDeviceDlg::OnDeviceChanged() {
    if (Updating) return;
    Updating = 1;
    // The unit text is saved first because ApplyControls overwrites the unit box from
    // values.UnitText; without this step a typed unit would be lost on a device change.
    values.UnitText = unit->GetValue().utf8_string();
    const int sel = device->GetSelection();
    // With no selection, the chip index given to ChooseDevice is -1; otherwise the chosen item's
    // text is mapped back to its chip index.
    const std::int32_t chip =
        sel == wxNOT_FOUND ? -1 : hq::DeviceIndexOfChoice(device->GetString(static_cast<unsigned>(sel)).utf8_string());
    ApplyControls(hq::ChooseDevice(values, chip));
    ShowFrequency();
    ValidateAndRefresh();
    Updating = 0;
}

void CSelectDeviceDlg::OnOscillator(int kind) {
    if (Updating) return;
    Updating = 1;
    // All three buttons are set explicitly so the checked one matches kind even when this is
    // called directly rather than from a click.
    for (std::size_t k = 0; k < 3; ++k) oscillator[k]->SetValue(static_cast<int>(k) == kind);
    // Choosing the oscillator that is already active keeps the frequency text and range as they
    // are; only the rates are checked again.
    if (kind != values.OscillatorKind) {
        hq::ChooseOscillator(values, kind);
        ShowFrequency();
    }
    ValidateAndRefresh();
    Updating = 0;
}

// Only the layout mode and the unit box's enabled state change here. ApplyControls is not run, so
// the unit box follows mode directly: enabled for Boundary Unit (1), disabled for Continuous (0).
void CSelectDeviceDlg::OnLayout(int mode) {
    if (Updating) return;
    values.LayoutMode = mode;
    continuous->SetValue(mode == 0);
    boundary->SetValue(mode == 1);
    unit->Enable(mode == 1);
    unitLabel->Enable(mode == 1);
}

void CSelectDeviceDlg::OnFrequencyChanged() {
    if (Updating) return;
    ValidateAndRefresh();
}

// Reads both text boxes into values, then asks CheckDeviceOk. Its result has three outcomes: no
// value accepts, an empty string refuses without a message, and any other string is shown as a
// message before refusing.
bool CSelectDeviceDlg::Accept() {
    values.FrequencyText = frequency->GetValue().utf8_string();
    values.UnitText = unit->GetValue().utf8_string();
    const int companion = serialRom->IsEnabled() ? serialRom->GetSelection() : -1;
    // When the serial ROM list is disabled, 0 is passed in place of a companion index; otherwise
    // the list's current selection is passed.
    const auto fault = hq::CheckDeviceOk(values, serialRom->IsEnabled() ? companion : 0);
    if (!fault) return true;
    if (fault->empty()) return false;
    prompt_.Show(*fault, hq::MsgIcon::None, hq::MsgButtons::Ok);
    return false;
}
