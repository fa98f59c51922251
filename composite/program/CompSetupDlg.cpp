/*
 * Builds the Setup dialog on a copy of the caller's setup values: interval, monitoring method and
 * buffer size in a three-column grid of label, control and unit. Only when OK passes the buffer
 * check are the edited fields written back into that copy. The caller then reads them through
 * Values() after ShowModal returns wxID_OK.
 */
#include "CompSetupDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/comp/CompMessages.h"
#include "hq/ui/DialogKeys.h"

CCompSetupDlg::CCompSetupDlg(wxWindow* parent, const hq::CompSetupValues& values, hq::UserPrompt& prompt)
    : wxDialog(parent, wxID_ANY, "Setup"), values_(values), prompt_(prompt) {
    // Three cells per row: label, control, unit text; the monitoring row has no unit, so a spacer
    // fills its third cell to keep the buffer row aligned.
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 8));
    grid->AddGrowableCol(1);

    auto* intervalLabel = new wxStaticText(this, wxID_ANY, "Interval:");
    intervalEdit = new wxTextCtrl(this, ID_INTERVAL, wxString::FromUTF8(values.intervalText));
    auto* secLabel = new wxStaticText(this, wxID_ANY, "[Sec]");
    // The interval is kept in worksheets and the profile but has no effect.
    intervalLabel->Disable();
    intervalEdit->Disable();
    secLabel->Disable();
    grid->Add(intervalLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(intervalEdit, 1, wxEXPAND);
    grid->Add(secLabel, 0, wxALIGN_CENTER_VERTICAL);

    grid->Add(new wxStaticText(this, wxID_ANY, "Monitoring:"), 0, wxALIGN_CENTER_VERTICAL);
    monitorCombo = new wxChoice(this, ID_MONITOR);
    for (const char* name : hq::comp::kMonitorNames) monitorCombo->Append(name);
    // A stored monitor value outside 0..9 selects the entry at index 9, so both -1 and 12 open on
    // that entry.
    monitorCombo->SetSelection(values.monitor >= 0 && values.monitor <= 9 ? values.monitor : 9);
    grid->Add(monitorCombo, 1, wxEXPAND);
    grid->AddSpacer(0);

    grid->Add(new wxStaticText(this, wxID_ANY, "Buffer Size :"), 0, wxALIGN_CENTER_VERTICAL);
    bufferEdit = new wxTextCtrl(this, ID_BUFFER, wxString::Format("%d", values.bufferMB));
    grid->Add(bufferEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "[Mbyte]"), 0, wxALIGN_CENTER_VERTICAL);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxALL | wxEXPAND, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(top);
    // The minimum width is set after the first fit, and Fit runs again so the dialog grows to at
    // least 360 pixels.
    SetMinSize(wxSize(360, -1));
    Fit();
    hq::ui::DialogKeys(this);
    // Binding OK here replaces the default OK handling, so the dialog closes with wxID_OK only
    // through the EndModal call in OnOK.
    Bind(wxEVT_BUTTON, &CCompSetupDlg::OnOK, this, wxID_OK);
}

void CCompSetupDlg::OnOK(wxCommandEvent&) {
    const int mb = hq::ParseBufferMB(bufferEdit->GetValue().utf8_string());
    // Sizes of 1,024 MB and more would overflow the buffers' byte counts.
    if (!hq::IsValidBufferMB(mb)) {
        prompt_.Error(hq::comp::kInvalidBufferSize);
        return;
    }
    // The copy is changed only after the size passes; a refused size leaves every field as it was.
    values_.bufferMB = mb;
    values_.intervalText = intervalEdit->GetValue().utf8_string();
    // The choice's index is stored as the monitor number, the same index used to preselect it.
    values_.monitor = monitorCombo->GetSelection();
    EndModal(wxID_OK);
}
