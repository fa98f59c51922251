/*
 * Builds three modal batch dialogs for amplitude, silence insertion and renaming. Each constructor
 * lays out its controls with sizers, applies DialogKeys and binds the OK button to its own
 * handler. That handler passes the field texts, converted to UTF-8, to a hq::comp check together
 * with the dialog's ratio or params member. When the check returns an error, the prompt shows it
 * and the dialog stays open; otherwise the dialog ends with wxID_OK.
 */
#include "CompBatchDlgs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"

namespace {

// The check functions take std::string, so every text field goes through this before validation.
std::string Utf8(const wxString& s) { return s.utf8_string(); }

// The stretch spacer pushes both buttons to the right edge. The OK button keeps wxID_OK even under
// another label, such as "Start" in the rename dialog, so the wxID_OK bindings still catch it. The
// Cancel button uses wxID_CANCEL and is left to wxDialog's default handling.
wxSizer* OkCancel(wxWindow* parent, const wxString& okLabel = "OK") {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(parent, wxID_OK, okLabel), 0, wxRIGHT, 8);
    row->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0);
    return row;
}

}  // namespace

// ---- Amplitude - All

CAmplitudeAllDlg::CAmplitudeAllDlg(wxWindow* parent, hq::UserPrompt& prompt, int initial)
    : wxDialog(parent, 139, "Amplitude - All"), ratio(initial), prompt_(prompt) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Ratio:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The field starts with the same initial value that the ratio member holds, written as a plain
    // integer.
    ratioEdit_ = new wxTextCtrl(this, IDC_AMP_RATIO, wxString::Format("%d", initial), wxDefaultPosition,
                                wxSize(80, -1), wxTE_RIGHT);
    row->Add(ratioEdit_, 0, wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "[%]"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxALL, 12);
    top->Add(new wxStaticText(this, wxID_ANY, "[Worning!]  Unable to Undo This Operation."), 0,
             wxLEFT | wxRIGHT, 12);
    top->Add(OkCancel(this), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    hq::ui::DialogKeys(this);
    // OnOK does not call Skip, so wxDialog's default OK handling never runs. The dialog closes
    // only through the EndModal call in OnOK, which happens only after the check passes.
    Bind(wxEVT_BUTTON, &CAmplitudeAllDlg::OnOK, this, wxID_OK);
}

void CAmplitudeAllDlg::OnOK(wxCommandEvent&) {
    // A non-empty optional means the text was rejected; the error is shown and the dialog stays
    // open for correction.
    if (auto error = hq::comp::CheckAmplitude(Utf8(ratioEdit_->GetValue()), ratio)) {
        prompt_.Error(*error);
        return;
    }
    EndModal(wxID_OK);
}

// ---- Insert Silence - All

CInsertSilenceAllDlg::CInsertSilenceAllDlg(wxWindow* parent, hq::UserPrompt& prompt)
    : wxDialog(parent, 140, "Insert Silence - All"), prompt_(prompt) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The grid has three columns with 6-pixel gaps. Controls fill it left to right, so each row
    // holds a checkbox, its time field and the "[ms]" label.
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    frontCheck_ = new wxCheckBox(this, IDC_SIL_FRONT_CHECK, "Insert Front");
    frontEdit_ = new wxTextCtrl(this, IDC_SIL_FRONT_TIME, "", wxDefaultPosition, wxSize(80, -1), wxTE_RIGHT);
    rearCheck_ = new wxCheckBox(this, IDC_SIL_REAR_CHECK, "Insert Rear");
    rearEdit_ = new wxTextCtrl(this, IDC_SIL_REAR_TIME, "", wxDefaultPosition, wxSize(80, -1), wxTE_RIGHT);
    grid->Add(frontCheck_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(frontEdit_);
    grid->Add(new wxStaticText(this, wxID_ANY, "[ms]"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(rearCheck_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(rearEdit_);
    grid->Add(new wxStaticText(this, wxID_ANY, "[ms]"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(grid, 0, wxALL, 12);
    top->Add(new wxStaticText(this, wxID_ANY, "[Worning!] Unable to Undo This Operation."), 0, wxLEFT | wxRIGHT,
             12);
    top->Add(OkCancel(this), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    hq::ui::DialogKeys(this);
    // Both time fields start disabled to match their unchecked boxes; OnCheck keeps them in step
    // afterwards.
    frontEdit_->Disable();
    rearEdit_->Disable();
    // The binding has no id, so a click on either checkbox runs OnCheck, and OnCheck resyncs both
    // fields.
    Bind(wxEVT_CHECKBOX, &CInsertSilenceAllDlg::OnCheck, this);
    Bind(wxEVT_BUTTON, &CInsertSilenceAllDlg::OnOK, this, wxID_OK);
}

void CInsertSilenceAllDlg::OnCheck(wxCommandEvent&) {
    frontEdit_->Enable(frontCheck_->GetValue());
    rearEdit_->Enable(rearCheck_->GetValue());
}

void CInsertSilenceAllDlg::OnOK(wxCommandEvent&) {
    // Both texts are passed even when their fields are disabled; the check receives the checkbox
    // states alongside them.
    if (auto error = hq::comp::CheckInsertSilence(frontCheck_->GetValue(), Utf8(frontEdit_->GetValue()),
                                                  rearCheck_->GetValue(), Utf8(rearEdit_->GetValue()), params)) {
        prompt_.Error(*error);
        return;
    }
    EndModal(wxID_OK);
}

// ---- Rename

CRenameDlg::CRenameDlg(wxWindow* parent, hq::UserPrompt& prompt)
    : wxDialog(parent, 138, "Rename"), prompt_(prompt) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* scope = new wxBoxSizer(wxHORIZONTAL);
    scope->Add(new wxStaticText(this, wxID_ANY, "Rename :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    all_ = new wxRadioButton(this, IDC_REN_ALL, "All Files", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    selected_ = new wxRadioButton(this, IDC_REN_SELECTED, "Selected Files");
    scope->Add(all_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    scope->Add(selected_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 20);
    scope->Add(new wxStaticText(this, wxID_ANY, "[ Sample : ABC0001DE.pcm ]"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(scope, 0, wxALL, 12);

    // The grid is three rows of five columns. The first row holds the labels, with blank cells
    // above the "+" signs. The second row holds the three fields. The third row holds the example
    // part under each field, matching the sample name shown above.
    auto* name = new wxFlexGridSizer(3, 5, 6, 6);
    name->Add(new wxStaticText(this, wxID_ANY, "Front String:"));
    name->Add(new wxStaticText(this, wxID_ANY, ""));
    name->Add(new wxStaticText(this, wxID_ANY, "Number Digit:"));
    name->Add(new wxStaticText(this, wxID_ANY, ""));
    name->Add(new wxStaticText(this, wxID_ANY, "Rear String:"));
    front_ = new wxTextCtrl(this, IDC_REN_FRONT, "", wxDefaultPosition, wxSize(130, -1));
    // The digit field starts at "4", which matches the "(4)" example beneath it.
    digits_ = new wxTextCtrl(this, IDC_REN_DIGITS, "4", wxDefaultPosition, wxSize(60, -1), wxTE_RIGHT);
    rear_ = new wxTextCtrl(this, IDC_REN_REAR, "", wxDefaultPosition, wxSize(130, -1));
    // These limits apply to typing only; OnOK still passes the texts to CheckRename.
    front_->SetMaxLength(hq::comp::kRenameStringMax);
    rear_->SetMaxLength(hq::comp::kRenameStringMax);
    name->Add(front_);
    name->Add(new wxStaticText(this, wxID_ANY, "+"), 0, wxALIGN_CENTER);
    name->Add(digits_);
    name->Add(new wxStaticText(this, wxID_ANY, "+"), 0, wxALIGN_CENTER);
    name->Add(rear_);
    name->Add(new wxStaticText(this, wxID_ANY, "(ABC)"), 0, wxALIGN_CENTER_HORIZONTAL);
    name->Add(new wxStaticText(this, wxID_ANY, ""));
    name->Add(new wxStaticText(this, wxID_ANY, "(4)"), 0, wxALIGN_CENTER_HORIZONTAL);
    name->Add(new wxStaticText(this, wxID_ANY, ""));
    name->Add(new wxStaticText(this, wxID_ANY, "(DE)"), 0, wxALIGN_CENTER_HORIZONTAL);
    top->Add(name, 0, wxLEFT | wxRIGHT, 12);

    auto* dest = new wxBoxSizer(wxHORIZONTAL);
    dest->Add(new wxStaticText(this, wxID_ANY, "Destination Folder:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    dest->Add(new wxButton(this, IDC_REN_SELECT, "Select..."), 0, wxRIGHT, 8);
    // The folder field is read-only, so it changes only through SetFolder, called here from
    // OnSelect.
    folder_ = new wxTextCtrl(this, IDC_REN_FOLDER, "", wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
    dest->Add(folder_, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(dest, 0, wxEXPAND | wxALL, 12);

    top->Add(OkCancel(this, "Start"), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    hq::ui::DialogKeys(this);
    // The wxRB_GROUP flag on all_ starts the radio group, and "All Files" is selected by default.
    all_->SetValue(true);
    Bind(wxEVT_BUTTON, &CRenameDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CRenameDlg::OnSelect, this, IDC_REN_SELECT);
}

void CRenameDlg::SetFolder(const std::string& folder) {
    // The stored path always gets a trailing separator, so the text later read in OnOK ends with
    // one.
    folder_->SetValue(wxString::FromUTF8(hq::comp::WithTrailingSeparator(folder)));
}

void CRenameDlg::OnSelect(wxCommandEvent&) {
    // The chooser opens at the folder shown and accepts only an existing directory; on cancel the
    // folder is left unchanged.
    wxDirDialog dialog(this, hq::comp::kSelectFolderTitle, folder_->GetValue(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) SetFolder(Utf8(dialog.GetPath()));
}

void CRenameDlg::OnOK(wxCommandEvent&) {
    // The scope is passed as 1 for "Selected Files" and 0 for "All Files".
    if (auto error = hq::comp::CheckRename(selected_->GetValue() ? 1 : 0, Utf8(front_->GetValue()),
                                           Utf8(digits_->GetValue()), Utf8(rear_->GetValue()),
                                           Utf8(folder_->GetValue()), params)) {
        prompt_.Error(*error);
        return;
    }
    EndModal(wxID_OK);
}
