/*
 * Builds a modal dialog that asks which channel of a stereo file to read. Its two radio buttons
 * form one group, with L-channel checked at start. On OK, channel is set from the buttons; on
 * Cancel, it keeps its default of 0.
 */
#include "SelectChannelDlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "hq/ui/DialogKeys.h"

CSelectChannelDlg::CSelectChannelDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select Channel", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "This File is 'Stereo'."), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(new wxStaticText(this, wxID_ANY, "Please select channel for read."), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP on the first button makes the two buttons exclusive.
    left_ = new wxRadioButton(this, IDC_L_CHANNEL, "L-channel", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    right_ = new wxRadioButton(this, IDC_R_CHANNEL, "R-channel");
    left_->SetValue(true);
    radios->Add(left_, 0, wxRIGHT, 24);
    radios->Add(right_);
    top->Add(radios, 0, wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(top);
    hq::ui::DialogKeys(this);
}

bool CSelectChannelDlg::TransferDataFromWindow() {
    // Any state other than L checked reads as 1.
    channel = left_->GetValue() ? 0 : 1;
    return true;
}
