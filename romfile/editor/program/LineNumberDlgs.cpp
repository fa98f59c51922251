/*
 * Builds the two number dialogs of the worksheet commands. Each one lays out a labelled edit row
 * above OK and Cancel and seeds the edit. On OK it hands the typed text and the dialog's data
 * member to the library's accept function. The add dialog closes on every OK; the input dialog
 * closes only when its accept succeeds, with its messages going through the dialog's prompt.
 */
#include "LineNumberDlgs.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "hq/ui/WxPrompt.h"

namespace {

// The edit row and the OK and Cancel buttons below it.
void Arrange(wxDialog* dialog, wxSizer* row) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALL, 12);
    // The row gets a 12-pixel border above the standard buttons, and SetSizerAndFit then sizes the
    // dialog to that content.
    column->Add(dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    dialog->SetSizerAndFit(column);
    hq::ui::DialogKeys(dialog);
}

}  // namespace

CAddNoDlg::CAddNoDlg(wxWindow* parent, const hq::AddNoData& initial)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(hq::AddNoCaption(initial.Mode))), data(initial) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Add number :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    value = new wxTextCtrl(this, 1056, "", wxDefaultPosition, wxSize(100, -1));
    row->Add(value, 0);
    // The copied initial.Value is overwritten, so the edit always opens showing "1".
    data.Value = 1;
    value->ChangeValue(wxString::Format("%d", data.Value));
    Arrange(this, row);
    // Accept returns nothing, so bad text cannot keep this dialog open; OK always ends it with
    // wxID_OK.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Accept();
        EndModal(wxID_OK);
    }, wxID_OK);
}

void CAddNoDlg::Accept() { hq::AcceptAddNo(data, value->GetValue().utf8_string()); }

CInputNoDlg::CInputNoDlg(wxWindow* parent, const hq::InputNoData& initial, hq::UserPrompt* prompt)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(hq::InputNoCaption(initial.Mode))),
      data(initial),
      prompt_(this, prompt) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    label = new wxStaticText(this, 1002, wxString::FromUTF8(hq::InputNoLabel(data.Mode)));
    value = new wxTextCtrl(this, 1044, "", wxDefaultPosition, wxSize(80, -1));
    range = new wxStaticText(this, 1045, wxString::FromUTF8(hq::HexRangeText(data.First, data.Limit)));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(value, 0, wxRIGHT, 8);
    row->Add(range, 0, wxALIGN_CENTER_VERTICAL);
    char hex[16];
    // Shown as uppercase hex without a prefix, e.g. 255 shows "FF"; eight digits and the
    // terminator fit the buffer.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(data.Value));
    value->ChangeValue(hex);
    Arrange(this, row);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Only a true Accept closes the dialog; otherwise the dialog stays open for another try.
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

bool CInputNoDlg::Accept() {
    return hq::AcceptInputNo(data, value->GetValue().utf8_string(), prompt_);
}
