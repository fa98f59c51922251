/*
 * Builds a status text above a progress bar and forwards the Progress calls to them. SetText
 * relabels the text and repaints at once, SetRange restarts the bar from zero, SetPos moves it,
 * and Pump passes waiting events to the shared message pump.
 */
#include "RomProgressDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "hq/ui/ProgressBar.h"
#include "hq/ui/WxPrompt.h"

CRomProgressDlg::CRomProgressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Create ROM File(s)", wxDefaultPosition, wxDefaultSize, wxCAPTION) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    status = new wxStaticText(this, 1071, "Intermediate File Creating !!!", wxDefaultPosition, wxSize(300, -1));
    bar = new CProgressBar(this, 1072, wxDefaultPosition, wxSize(300, 18));
    column->Add(status, 0, wxALL | wxEXPAND, 10);
    column->Add(bar, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    SetSizerAndFit(column);
    CentreOnParent();
}

void CRomProgressDlg::SetText(const std::string& text) {
    status->SetLabel(wxString::FromUTF8(text));
    // Repaints now, so the new text shows without waiting for the next Pump.
    Update();
}

void CRomProgressDlg::SetRange(long long total) {
    // Setting the value to zero before the new total makes each new stage start from an empty bar,
    // not from the last stage's position.
    bar->SetValue(0);
    bar->SetRange(total);
}

void CRomProgressDlg::SetPos(long long pos) { bar->SetValue(pos); }

bool CRomProgressDlg::Pump() { return hq::ui::PumpMessages(); }
