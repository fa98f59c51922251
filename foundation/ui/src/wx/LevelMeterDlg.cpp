/*
 * Builds two level-meter tool dialogs laid out in dialog units. Each has a LevelBarWindow that
 * paints the peak as green, red and grey spans from ComputeLevelBar, plus two read-only edits
 * whose text the caller sets. CLevelMeterOutputDlg adds a horizontal scroll bar and an
 * output-level edit. Scroll events go through slider_, which keeps the real position and may yield
 * a level for unit_. The thumb and text are then redrawn from slider_. Both dialogs ignore Enter,
 * Escape, OK, Cancel and any close request that can be vetoed.
 */
#include "hq/ui/LevelMeterDlg.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include "hq/ui/LevelBar.h"
#include "hq/ui/ScrollCodes.h"

using namespace hq::ui;

namespace {

const wxColour kGreen(0, 255, 0);
const wxColour kRed(255, 0, 0);
const wxColour kGrey(192, 192, 192);

// A rectangle given in dialog units, in pixels of `dlg`.
wxRect Dlu(wxWindow* dlg, int x, int y, int w, int h) {
    // Dialog units follow the dialog's font, so the layout scales with it.
    const wxPoint p = dlg->ConvertDialogToPixels(wxPoint(x, y));
    const wxSize s = dlg->ConvertDialogToPixels(wxSize(w, h));
    return {p, s};
}

wxTextCtrl* ReadOnlyEdit(wxWindow* parent, const wxRect& r) {
    return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, r.GetPosition(), r.GetSize(),
                          wxTE_READONLY | wxTE_RIGHT);
}

// Enter, Escape and the close box do nothing: only the program closes the
// window, when its stream has ended.
void KeepOpen(wxDialog* dlg) {
    dlg->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        switch (e.GetKeyCode()) {
            case WXK_ESCAPE:
            case WXK_RETURN:
            // Returning without Skip swallows the key before the dialog's default handling sees
            // it.
            case WXK_NUMPAD_ENTER: return;
            default: e.Skip();
        }
    });
    // Handlers that don't Skip stop the default OK and Cancel handling, which would end the
    // dialog.
    dlg->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    dlg->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);
    dlg->Bind(wxEVT_CLOSE_WINDOW, [dlg](wxCloseEvent& e) {
        // Only a close that cannot be vetoed gets through, and it destroys the dialog.
        if (e.CanVeto())
            e.Veto();
        else
            dlg->Destroy();
    });
}

void MeasureBar(LevelBarWindow* bar, int& barWidth, int& barHeight, int& markX, int markPercent) {
    const wxSize client = bar->GetClientSize();
    // One pixel past the client size: a 260-pixel client gives barWidth 261, and markPercent 80
    // gives markX 208.
    barWidth = client.x + 1;
    barHeight = client.y + 1;
    markX = barWidth * markPercent / 100;
}

}  // namespace

namespace hq::ui {

LevelBarWindow::LevelBarWindow(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE) {
    // Needed for wxAutoBufferedPaintDC; PaintBar covers the whole client, so no erase is wanted.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &LevelBarWindow::OnPaint, this);
}

void LevelBarWindow::SetPeak(int peak) {
    // An unchanged peak causes no repaint; a changed one repaints without erasing.
    if (peak == peak_) return;
    peak_ = peak;
    Refresh(false);
}

void LevelBarWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintBar(dc, peak_, GetClientSize());
}

void LevelBarWindow::PaintBar(wxDC& dc, int peak, const wxSize& client) {
    const LevelBarSpans s = ComputeLevelBar(peak, client.x);
    dc.SetPen(*wxTRANSPARENT_PEN);
    auto fill = [&](int from, int to, const wxColour& colour) {
        // An empty or reversed span draws nothing, so a bar with no red portion leaves no stray
        // rectangle.
        if (to <= from) return;
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(from, 0, to - from, client.y);
    };
    fill(0, s.greenEnd, kGreen);
    fill(s.redBegin, s.redEnd, kRed);
    fill(s.greyBegin, s.width, kGrey);
}

}  // namespace hq::ui

CLevelMeterDlg::CLevelMeterDlg(wxWindow* parent, bool compositeLayout)
    : ToolDialog(parent, "Level Meter") {
    // The composite layout lifts the edits 2 dialog units and makes the dialog 2 units shorter.
    const int editY = compositeLayout ? 16 : 18;
    SetClientSize(ConvertDialogToPixels(wxSize(135, compositeLayout ? 33 : 35)));
    const wxRect bar = Dlu(this, 2, 3, 130, 11);
    levelBar = new LevelBarWindow(this, bar.GetPosition(), bar.GetSize());
    currentEdit = ReadOnlyEdit(this, Dlu(this, 2, editY, 40, 14));
    maximumEdit = ReadOnlyEdit(this, Dlu(this, 92, editY, 40, 14));
    KeepOpen(this);
    // Measured after the bar has its final size.
    MeasureBar(levelBar, barWidth, barHeight, markX, markPercent);
}

void CLevelMeterDlg::DrawLevel(int peak) { levelBar->SetPeak(peak); }
void CLevelMeterDlg::SetCurrentText(const wxString& text) { currentEdit->ChangeValue(text); }
void CLevelMeterDlg::SetMaximumText(const wxString& text) { maximumEdit->ChangeValue(text); }

CLevelMeterOutputDlg::CLevelMeterOutputDlg(wxWindow* parent, OutputLevelTarget& unit,
                                           int outputLevel, int outputMax, int outputMin)
    : ToolDialog(parent, "Level Meter"),
      unit_(unit),
      slider_(outputLevel, outputMax, outputMin) {
    SetClientSize(ConvertDialogToPixels(wxSize(135, 55)));
    const wxRect bar = Dlu(this, 2, 3, 130, 11);
    levelBar = new LevelBarWindow(this, bar.GetPosition(), bar.GetSize());
    currentEdit = ReadOnlyEdit(this, Dlu(this, 2, 19, 40, 14));
    maximumEdit = ReadOnlyEdit(this, Dlu(this, 92, 19, 40, 14));
    // The level edit keeps its right edge and grows when the font needs
    // more room for "-62dB"; the scroll bar gives way.
    wxRect level = Dlu(this, 107, 38, 25, 14);
    outputEdit = ReadOnlyEdit(this, level);
    // Adds the control's own borders to the text width of the widest expected level.
    const int need = outputEdit->GetSizeFromTextSize(outputEdit->GetTextExtent("-62dB").x).x;
    if (need > level.width) {
        // Grows leftwards so the right edge stays put: x 100 and width 50 (right 149), with need
        // 60, give x 90 and width 60.
        level.x = level.GetRight() + 1 - need;
        level.width = need;
        outputEdit->SetSize(level);
    }
    wxRect scroll = Dlu(this, 2, 39, 102, 11);
    const int gap = ConvertDialogToPixels(wxSize(3, 0)).x;
    // The scroll bar ends a gap before the level edit. With level.x 90, gap 6 and scroll.x 4, its
    // width is at most 80.
    scroll.width = std::min(scroll.width, level.x - gap - scroll.x);
    outputScroll = new wxScrollBar(this, wxID_ANY, scroll.GetPosition(), scroll.GetSize(),
                                   wxSB_HORIZONTAL);
    // Created after the edit, but it comes first when tabbing.
    outputScroll->MoveBeforeInTabOrder(outputEdit);
    KeepOpen(this);
    MeasureBar(levelBar, barWidth, barHeight, markX, markPercent);

    // The scroll bar counts from zero, so Min maps to 0. For Min -62 and Max 0 it has 63 positions
    // with page size 1, and level -20 sits at thumb 42.
    outputScroll->SetScrollbar(slider_.Position() - slider_.Min(), 1,
                               slider_.Max() - slider_.Min() + 1, 1);
    outputEdit->ChangeValue(LevelText(outputLevel));
    // Each kind of scroll event goes to one handler, which tells them apart by ScrollCodeOf.
    outputScroll->Bind(wxEVT_SCROLL_LINEUP, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_LINEDOWN, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_PAGEUP, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_PAGEDOWN, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_THUMBTRACK, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_THUMBRELEASE, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_TOP, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_BOTTOM, &CLevelMeterOutputDlg::OnHScroll, this);
    outputScroll->Bind(wxEVT_SCROLL_CHANGED, &CLevelMeterOutputDlg::OnHScroll, this);
    // No stream runs yet: the unit is opened for this one request.
    unit_.SetOutputLevel(outputLevel);
}

void CLevelMeterOutputDlg::DrawLevel(int peak) { levelBar->SetPeak(peak); }
void CLevelMeterOutputDlg::SetCurrentText(const wxString& text) { currentEdit->ChangeValue(text); }
void CLevelMeterOutputDlg::SetMaximumText(const wxString& text) { maximumEdit->ChangeValue(text); }

void CLevelMeterOutputDlg::ShowSliderPosition() {
    // Thumb and text both come from slider_, never from the scroll bar's own position.
    outputScroll->SetThumbPosition(slider_.Position() - slider_.Min());
    outputEdit->ChangeValue(LevelText(slider_.Level()));
}

void CLevelMeterOutputDlg::OnHScroll(wxScrollEvent& event) {
    // The scroll bar may already have moved itself; the control keeps its
    // own position and puts the thumb back where that says.
    if (const auto level = slider_.Scroll(ScrollCodeOf(event), event.GetPosition() + slider_.Min())) {
        unit_.SendOutputLevel(*level);
    }
    ShowSliderPosition();
    // Lets the scroll bar's default handling go on.
    event.Skip();
}
