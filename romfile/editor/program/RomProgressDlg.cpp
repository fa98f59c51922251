#include "RomProgressDlg.h"

#include <algorithm>

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "hq/ui/WxPrompt.h"

namespace {
constexpr int kSteps = 1000;
}

CRomProgressDlg::CRomProgressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Create ROM File(s)", wxDefaultPosition, wxDefaultSize, wxCAPTION) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    status = new wxStaticText(this, 1071, "Intermediate File Creating !!!", wxDefaultPosition, wxSize(300, -1));
    bar = new wxGauge(this, 1072, kSteps, wxDefaultPosition, wxSize(300, -1));
    column->Add(status, 0, wxALL | wxEXPAND, 10);
    column->Add(bar, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    SetSizerAndFit(column);
    CentreOnParent();
}

void CRomProgressDlg::SetText(const std::string& text) {
    status->SetLabel(wxString::FromUTF8(text));
    Update();
}

void CRomProgressDlg::SetRange(long long total) {
    range_ = std::max(0LL, total);
    bar->SetValue(0);
}

void CRomProgressDlg::SetPos(long long pos) {
    if (range_ <= 0) return;
    const long long clamped = std::clamp(pos, 0LL, range_);
    bar->SetValue(static_cast<int>(clamped * kSteps / range_));
}

bool CRomProgressDlg::Pump() { return hq::ui::PumpMessages(); }
