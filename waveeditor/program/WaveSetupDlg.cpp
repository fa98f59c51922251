/*
 * Shows the Setup dialog, which edits a copy of SetupValues. The values are sampling rate, monitor
 * mode, mono or stereo, .wav bit size, memory size and, in the source variant, line or mic input.
 * The protected constructor builds every control into a three-column grid and then loads the copy
 * into them. TransferDataFromWindow writes the controls back into that copy on OK.
 * RunWaveSetupDialog picks the variant and hands the copy back to the caller only when the user
 * accepts.
 */
#include "WaveSetupDlg.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "DialogHooks.h"
#include "hq/wedt/MonitorRebuild.h"
#include "hq/wedt/WaveSetupChecks.h"

using namespace hq::wedt;

// withSource chooses the dialog id and whether the line and mic buttons are created; without it
// they stay null, which TransferDataFromWindow tests.
CWaveSetupDlg::CWaveSetupDlg(wxWindow* parent, const SetupValues& v, bool withSource)
    : wxDialog(parent, withSource ? IDD_WAVE_SETUP_SOURCE : IDD_WAVE_SETUP, "Setup"), values(v) {
    fsChoice = new wxChoice(this, IDC_SETUP_FS);
    for (const SetupRate& r : SetupRates()) fsChoice->Append(r.label);
    monitorChoice = new wxChoice(this, IDC_SETUP_MONITOR);
    for (const char* name : kMonitorModeNames) monitorChoice->Append(name);
    // wxRB_GROUP starts a new group at mono, at 16 bit and at line, so each pair of buttons
    // excludes only its own partner.
    monoRadio = new wxRadioButton(this, IDC_SETUP_MONO, "Monaural", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    stereoRadio = new wxRadioButton(this, IDC_SETUP_STEREO, "Stereo");
    bit16Radio = new wxRadioButton(this, IDC_SETUP_16BIT, "16 bit", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    bit8Radio = new wxRadioButton(this, IDC_SETUP_8BIT, "8 bit");
    memoryEdit = new wxTextCtrl(this, IDC_SETUP_MEMORY, wxEmptyString, wxDefaultPosition,
                                wxSize(ConvertDialogToPixels(wxSize(50, 0)).x, -1));
    if (withSource) {
        lineRadio = new wxRadioButton(this, IDC_SETUP_LINE, "Line", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        micRadio = new wxRadioButton(this, IDC_SETUP_MIC, "Mic");
    }

    // Three columns with an 8-pixel column gap and a 10-pixel row gap: label, control, then a unit
    // text or an empty spacer. Every row must add exactly three items or the later rows shift.
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 10));
    auto label = [&](const char* text) { grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
    // A button pair fills only the control column; the trailing spacer keeps the next label in the
    // first column.
    auto pair = [&](wxWindow* a, wxWindow* b) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(a, 0, wxRIGHT, 14);
        row->Add(b, 0);
        grid->Add(row, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
    };
    label("Fs :");
    grid->Add(fsChoice, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "[kHz]"), 0, wxALIGN_CENTER_VERTICAL);
    label("Monitor mode :");
    grid->Add(monitorChoice, 0, wxEXPAND);
    grid->AddSpacer(0);
    label("Mode :");
    pair(monoRadio, stereoRadio);
    if (withSource) {
        label("Source :");
        pair(lineRadio, micRadio);
    }
    label("Bit size of .wav file");
    pair(bit16Radio, bit8Radio);
    label("Memory Size :");
    grid->Add(memoryEdit, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "[kword]"), 0, wxALIGN_CENTER_VERTICAL);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    hq::ui::DialogKeys(this);

    fsChoice->SetSelection(SetupRateIndex(values.fs));
    // The stored monitor mode is replaced by the index the choice shows, so the copy and the
    // selection agree even if the dialog is cancelled.
    values.monitorMode = SetupMonitorIndex(values.monitorMode);
    monitorChoice->SetSelection(values.monitorMode);
    (values.stMo == 1 ? stereoRadio : monoRadio)->SetValue(true);
    (values.bitSize == 8 ? bit8Radio : bit16Radio)->SetValue(true);
    memoryEdit->SetValue(SetupMemoryText(values.userMemory));
}

bool CWaveSetupDlg::TransferDataFromWindow() {
    // GetSelection gives wxNOT_FOUND (-1) when nothing is chosen; max turns it into 0, so the
    // first rate in the table is taken.
    values.fs = SetupRates()[static_cast<std::size_t>(std::max(0, fsChoice->GetSelection()))].rate;
    values.monitorMode = SetupMonitorIndex(monitorChoice->GetSelection());
    // A stored stMo other than 1 was shown as mono and comes back as 0; likewise a bitSize other
    // than 8 was shown as 16 bit and comes back as 16.
    values.stMo = monoRadio->GetValue() ? 0 : 1;
    values.bitSize = bit8Radio->GetValue() ? 8 : 16;
    values.userMemory = SetupMemoryFromText(memoryEdit->GetValue().utf8_string());
    // Only the source variant has lineRadio, so the plain dialog passes lineMic and inGain through
    // as they came in.
    if (lineRadio) {
        values.lineMic = lineRadio->GetValue() ? 0 : 1;
        // The gain is derived from the previous gain and the source just chosen (0 line, 1 mic).
        values.inGain = SetupInputGain(values.inGain, values.lineMic);
    }
    // No field is rejected here, so OK always closes the dialog.
    return true;
}

CWaveSetupSourceDlg::CWaveSetupSourceDlg(wxWindow* parent, const SetupValues& v) : CWaveSetupDlg(parent, v, true) {
    // The start state follows the stored mode: stereo forces and locks the line source, while mono
    // shows the stored lineMic choice.
    if (values.stMo == 1) {
        OnMode(true);
    } else {
        (values.lineMic == 1 ? micRadio : lineRadio)->SetValue(true);
    }
    monoRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMode(false); });
    stereoRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnMode(true); });
}

// Switching to stereo also resets the source to line. Switching back to mono only re-enables both
// buttons and keeps whatever is selected.
void CWaveSetupSourceDlg::OnMode(bool stereo) {
    if (stereo) {
        lineRadio->SetValue(true);
        micRadio->SetValue(false);
    }
    lineRadio->Enable(!stereo);
    micRadio->Enable(!stereo);
}

namespace hq::wedt {

// Variant 1 shows the source dialog and any other value the plain one. values is overwritten only
// on OK; a false return leaves it untouched.
bool RunWaveSetupDialog(wxWindow* parent, int dialogVariant, SetupValues& values) {
    if (dialogVariant == 1) {
        CWaveSetupSourceDlg dialog(parent, values);
        if (dialog.ShowModal() != wxID_OK) return false;
        values = dialog.values;
        return true;
    }
    CWaveSetupDlg dialog(parent, values);
    if (dialog.ShowModal() != wxID_OK) return false;
    values = dialog.values;
    return true;
}

}  // namespace hq::wedt
