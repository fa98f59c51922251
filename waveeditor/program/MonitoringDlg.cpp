/*
 * Builds the modeless recording dialogs, which forward their buttons to callbacks instead of
 * closing. The base dialog shows a level bar with current and maximum texts, a remaining-capacity
 * bar and a time text; its owner feeds them through DrawLevel, SetLevelTexts, DrawRemaining and
 * SetTimeText. The gain subclass appends two scroll bars to body. Each scroll bar runs through an
 * OutputLevelSlider, which updates the bar's thumb and text and sends the new level to the board
 * at once. With withGains true, the base constructor leaves sizing to the subclass, because the
 * subclass adds its rows first.
 */
#include "MonitoringDlg.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "hq/UnitBoard.h"
#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/ScrollCodes.h"

namespace {

// Read-only, centred text whose width is given in dialog units.
wxTextCtrl* ReadOnly(wxWindow* parent, int id, int widthDialogUnits) {
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition,
                          wxSize(parent->ConvertDialogToPixels(wxSize(widthDialogUnits, 0)).x, -1),
                          wxTE_READONLY | wxTE_CENTRE);
}

}  // namespace

RemainingBar::RemainingBar(wxWindow* parent, const wxSize& size)
    : wxWindow(parent, IDC_MON_REMAINING, wxDefaultPosition, size, wxBORDER_SUNKEN) {
    // The paint background style is needed for wxAutoBufferedPaintDC; the whole client area is
    // painted, so there is no erase flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &RemainingBar::OnPaint, this);
}

// Refresh(false) skips erasing the background, since OnPaint covers every pixel.
void RemainingBar::SetRemaining(std::int64_t remaining, std::int64_t capacity) {
    remaining_ = remaining;
    capacity_ = capacity;
    Refresh(false);
}

void RemainingBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // With no capacity, only the grey background is drawn, which also avoids dividing by zero.
    if (capacity_ <= 0) return;
    // The multiplication is done in 64 bits before dividing: remaining 500 of 1000 on a 199-pixel
    // client gives 500*200/1000 = 100 pixels. The min below clamps the bar when remaining exceeds
    // capacity.
    const auto w = static_cast<int>(remaining_ * (size.x + 1) / capacity_);
    dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
    dc.DrawRectangle(0, 0, std::min(w, size.x), size.y - 1);
}

CMonitoringDlg::CMonitoringDlg(wxWindow* parent, int rate, bool withGains)
    : wxDialog(parent, withGains ? IDD_MONITORING_GAIN : IDD_MONITORING, "Monitoring"), fs(rate) {
    // The level bar and the remaining bar share this 110x9 dialog-unit size.
    const wxSize barSize = ConvertDialogToPixels(wxSize(110, 9));
    levelBar = new hq::ui::LevelBarWindow(this, wxDefaultPosition, barSize);
    levelBar->SetMinSize(barSize);
    currentEdit = ReadOnly(this, IDC_MON_CURRENT, 30);
    maximumEdit = ReadOnly(this, IDC_MON_MAX, 40);
    remainingBar = new RemainingBar(this, barSize);
    timeEdit = ReadOnly(this, IDC_MON_TIME, 100);

    auto* level = new wxBoxSizer(wxHORIZONTAL);
    level->Add(currentEdit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    level->Add(levelBar, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    level->Add(maximumEdit, 0, wxALIGN_CENTER_VERTICAL);
    body = new wxBoxSizer(wxVERTICAL);
    body->Add(level, 0, wxEXPAND);
    body->Add(remainingBar, 0, wxEXPAND | wxTOP, 10);
    body->Add(timeEdit, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* record = new wxButton(this, wxID_OK, "Record");
    buttons->Add(record, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(top);
    // Enter is Record, Escape Cancel (a disabled Record takes Enter and
    // does nothing).
    hq::ui::DialogKeys(this);

    auto cancel = [this] {
        if (onCancel) onCancel();
    };
    // These handlers do not call Skip, so the dialog's default OK and Cancel handling never runs
    // and the dialog stays open until its owner destroys it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { if (onRecord) onRecord(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [cancel](wxCommandEvent&) { cancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [cancel](wxCloseEvent& e) {
        e.Veto();  // the recording closes the dialog itself
        cancel();
    });
    // A right click on the dialog's own client area counts as Cancel.
    Bind(wxEVT_RIGHT_DOWN, [cancel](wxMouseEvent&) { cancel(); });
    // The gain dialog sets the size hints itself, after it has added its rows to body.
    if (!withGains) {
        GetSizer()->SetSizeHints(this);
    }
}

void CMonitoringDlg::DrawLevel(int peak) { levelBar->SetPeak(peak); }

void CMonitoringDlg::DrawRemaining(std::int64_t remaining) { remainingBar->SetRemaining(remaining, capacity); }

void CMonitoringDlg::SetLevelTexts(const wxString& current, const wxString& maximum) {
    // Each text is replaced only when it differs, which avoids redundant redraws on frequent
    // calls; ChangeValue sends no text event.
    if (currentEdit->GetValue() != current) currentEdit->ChangeValue(current);
    if (maximumEdit->GetValue() != maximum) maximumEdit->ChangeValue(maximum);
}

void CMonitoringDlg::SetTimeText(const wxString& text) {
    if (timeEdit->GetValue() != text) timeEdit->ChangeValue(text);
}

void CMonitoringDlg::EnableTime(bool on) {
    remainingBar->Enable(on);
    timeEdit->Enable(on);
}

void CMonitoringDlg::DisableRecord() {
    // The Record button has id wxID_OK; the lookup is null-checked.
    if (wxWindow* record = FindWindow(wxID_OK)) record->Disable();
}

CMonitoringGainDlg::CMonitoringGainDlg(wxWindow* parent, int rate, CUnitBoard& board, int lineMic, int inGain,
                                       int inTop, int inBottom, int outGain, int outTop, int outBottom)
    : CMonitoringDlg(parent, rate, true),
      board_(board),
      lineMic_(lineMic),
      inSlider_(inGain, inTop, inBottom),
      outSlider_(outGain, outTop, outBottom) {
    const int width = ConvertDialogToPixels(wxSize(110, 0)).x;
    inScroll = new wxScrollBar(this, IDC_MON_IN, wxDefaultPosition, wxSize(width, -1));
    outScroll = new wxScrollBar(this, IDC_MON_OUT, wxDefaultPosition, wxSize(width, -1));
    inText = ReadOnly(this, IDC_MON_IN_TEXT, 30);
    outText = ReadOnly(this, IDC_MON_OUT_TEXT, 30);
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 6));
    // Column 1 grows, so the scroll bars take any extra width.
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "In :"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(inScroll, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    grid->Add(inText, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Out :"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(outScroll, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    grid->Add(outText, 0);
    body->Add(grid, 0, wxEXPAND | wxTOP, 10);
    GetSizer()->SetSizeHints(this);

    // Steps of 2 dB: the bars count from bottom / 2 to top / 2.
    auto setUp = [](wxScrollBar* bar, wxTextCtrl* text, const hq::ui::OutputLevelSlider& s) {
        // Scroll positions 0..Max()-Min() map to slider positions Min()..Max(), with a thumb of 1
        // and a page of 4 steps. For example, Min -31 and Max 0 give a range of 32.
        bar->SetScrollbar(s.Position() - s.Min(), 1, s.Max() - s.Min() + 1, 4);
        text->ChangeValue(hq::ui::LevelText(s.Level()));
    };
    setUp(inScroll, inText, inSlider_);
    setUp(outScroll, outText, outSlider_);
    for (wxScrollBar* bar : {inScroll, outScroll}) {
        bar->Bind(wxEVT_SCROLL_LINEUP, &CMonitoringGainDlg::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_LINEDOWN, &CMonitoringGainDlg::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_PAGEUP, &CMonitoringGainDlg::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_PAGEDOWN, &CMonitoringGainDlg::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_THUMBTRACK, &CMonitoringGainDlg::OnScroll, this);
        bar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CMonitoringGainDlg::OnScroll, this);
    }
}

void CMonitoringGainDlg::OnScroll(wxScrollEvent& event) {
    // The bar that sent the event is told apart by its event object.
    const bool input = event.GetEventObject() == inScroll;
    const hq::ui::OutputLevelSlider& s = input ? inSlider_ : outSlider_;
    // Adding Min turns the bar position back into a slider position.
    Scroll(input, hq::ui::ScrollCodeOf(event), event.GetPosition() + s.Min());
}

void CMonitoringGainDlg::Scroll(bool input, hq::ui::ScrollCode code, int reported) {
    hq::ui::OutputLevelSlider& s = input ? inSlider_ : outSlider_;
    // No value means the slider did not change, so nothing is redrawn or sent.
    const std::optional<int> level = s.Scroll(code, reported);
    if (!level) return;
    (input ? inScroll : outScroll)->SetThumbPosition(s.Position() - s.Min());
    (input ? inText : outText)->ChangeValue(hq::ui::LevelText(*level));
    // The input gain goes out together with the line/mic selection, and the output level goes out
    // alone.
    if (input)
        board_.SendInputGain(*level, lineMic_);
    else
        board_.SendOutputLevel(*level);
}
