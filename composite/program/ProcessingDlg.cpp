#include "ProcessingDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "hq/ui/ProgressBar.h"
#include "hq/ui/WxPrompt.h"

CProcessingDlg::CProcessingDlg(wxWindow* parent)
    : wxDialog(parent, 137, "Processing...", wxDefaultPosition, wxDefaultSize, wxCAPTION) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    message1_ = new wxStaticText(this, IDC_PROC_MESSAGE1, "Message 1", wxDefaultPosition, wxSize(320, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    gauge_ = new CProgressBar(this, IDC_PROC_PROGRESS, wxDefaultPosition, wxSize(320, 18));
    message2_ = new wxStaticText(this, IDC_PROC_MESSAGE2, "Message 2", wxDefaultPosition, wxSize(320, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    top->Add(message1_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(gauge_, 0, wxEXPAND | wxALL, 12);
    top->Add(message2_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    CentreOnParent();
    Show();
    // Only this dialog takes input while the work runs.
    disabler_ = std::make_unique<wxWindowDisabler>(this);
    Update();
}

CProcessingDlg::~CProcessingDlg() = default;

void CProcessingDlg::SetMessage1(const wxString& text) {
    message1_->SetLabel(text);
    Update();
}

void CProcessingDlg::SetMessage2(const wxString& text) {
    message2_->SetLabel(text);
    Update();
}

void CProcessingDlg::SetRange(long long total) {
    gauge_->SetValue(0);
    gauge_->SetRange(total);
}

void CProcessingDlg::SetPos(long long pos) { gauge_->SetValue(pos); }

ProcessingProgress::ProcessingProgress(wxWindow* parent) : dialog_(new CProcessingDlg(parent)) {
    dialog_->SetMessage2("");
}

void CProcessingDlg::Finish() {
    disabler_.reset();
    Hide();
    focus_.Restore();
    Destroy();
}

ProcessingProgress::~ProcessingProgress() { dialog_->Finish(); }

void ProcessingProgress::SetText(const std::string& text) { dialog_->SetMessage1(wxString::FromUTF8(text)); }
void ProcessingProgress::SetRange(long long total) { dialog_->SetRange(total); }
void ProcessingProgress::SetPos(long long pos) { dialog_->SetPos(pos); }
bool ProcessingProgress::Pump() { return hq::ui::PumpMessages(); }
