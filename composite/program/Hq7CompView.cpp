/*
 * Draws one page of the worksheet grid and turns size, scroll and mouse events into changes of the
 * document's view state. Every size change, scroll or ScrollTo ends in OnUpdate, which recomputes
 * the visible geometry, clamps the first column and row, sets both scroll bars in pixels and
 * rewrites the totals and page panes. Painting asks DrawGrid for fills, lines and texts and draws
 * them in that order, while DrawCell repaints only the cell that starts or stops playing. Left
 * clicks and double clicks are ignored while doc_.playing is set; a right click then clears it
 * instead of opening the menu.
 */
#include "Hq7CompView.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "CompIds.h"

namespace {

wxColour Colour(hq::Rgb c) { return wxColour(c.r, c.g, c.b); }

// Made once and kept to the end of the process (never destroyed after the
// window system has gone).
const wxFont& HeaderFont() {
    // Allocated on first use with a height of 16 pixels and never deleted.
    static const wxFont* font =
        new wxFont(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold().Italic());
    return *font;
}

const wxFont& CellFont() {
    static const wxFont* font = new wxFont(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_MODERN));
    return *font;
}

// Fills, then lines, then texts, so lines lie on the fills and texts lie on both.
void Paint(wxDC& dc, const hq::GridDrawing& d) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const hq::GridFill& f : d.fills) {
        // Empty or inverted rectangles are skipped rather than drawn.
        if (f.rect.Width() <= 0 || f.rect.Height() <= 0) continue;
        dc.SetBrush(wxBrush(Colour(f.colour)));
        dc.DrawRectangle(f.rect.left, f.rect.top, f.rect.Width(), f.rect.Height());
    }
    dc.SetPen(*wxBLACK_PEN);
    for (const hq::GridLine& l : d.lines) {
        dc.DrawLine(l.x1, l.y1, l.x2, l.y2);
        // DrawLine leaves out its end point, so the point is drawn to close the line.
        dc.DrawPoint(l.x2, l.y2);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const hq::GridText& t : d.texts) {
        // Blanks of empty cells leave nothing to see.
        const auto last = t.text.find_last_not_of(' ');
        if (last == std::string::npos) continue;
        dc.SetFont(t.font == hq::TextFont::Header ? HeaderFont() : CellFont());
        dc.SetTextForeground(Colour(t.colour));
        // Left-aligned texts lose their trailing blanks so the fit test measures only visible
        // characters; centred and right-aligned texts keep them, as the blanks shift their
        // placement.
        const wxString text = wxString::FromUTF8(t.align == hq::TextAlign::Left ? t.text.substr(0, last + 1) : t.text);
        const wxSize extent = dc.GetTextExtent(text);
        // Left texts start 2 pixels in, right ones end 2 pixels before the right edge, centred
        // ones split the spare width: a 100-pixel cell with a 60-pixel text gives x = left + 20.
        int x = t.rect.left + 2;
        if (t.align == hq::TextAlign::Centre) x = t.rect.left + (t.rect.Width() - extent.x) / 2;
        if (t.align == hq::TextAlign::Right) x = t.rect.right - extent.x - 2;
        const int y = t.rect.top + (t.rect.Height() - extent.y) / 2;
        // A text that fits draws directly; one that would cross the cell's edges is clipped to the
        // cell so it never spills into its neighbours.
        if (x >= t.rect.left && x + extent.x <= t.rect.right) {
            dc.DrawText(text, x, y);
        } else {
            wxDCClipper clip(dc, wxRect(t.rect.left, t.rect.top, t.rect.Width(), t.rect.Height()));
            dc.DrawText(text, x, y);
        }
    }
}

}  // namespace

CHq7CompView::CHq7CompView(wxWindow* parent, hq::CHq7CompDoc& doc)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      doc_(doc) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the view paints its own background
    Bind(wxEVT_PAINT, &CHq7CompView::OnPaint, this);
    Bind(wxEVT_SIZE, &CHq7CompView::OnSize, this);
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                      wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                      wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CHq7CompView::OnScroll, this);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { MouseMove(e.GetX(), e.GetY()); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        LeftDown(e.GetX(), e.GetY(), e.ControlDown(), e.ShiftDown());
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { LeftDoubleClick(e.GetX(), e.GetY()); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { RightDown(e.GetX(), e.GetY()); });
}

void CHq7CompView::ClampFirst() {
    // Keeps the first shown cell inside the grid, for example a first column of -3 becomes 0.
    doc_.view.firstColumn = std::clamp(doc_.view.firstColumn, 0, hq::kCompColumns - 1);
    doc_.view.firstRow = std::clamp(doc_.view.firstRow, 0, hq::kCompRows - 1);
}

void CHq7CompView::OnUpdate() {
    const wxSize size = GetClientSize();
    geometry_ = hq::CalcVisible(size.x, size.y);
    ClampFirst();
    // A page step is half the visible cells less one, but at least one cell: 9 visible columns
    // give 4 pitches per page.
    const int pageX = std::max((geometry_.visibleColumns - 1) / 2, 1) * hq::kGridPitchX;
    const int pageY = std::max((geometry_.visibleRows - 1) / 2, 1) * hq::kGridPitchY;
    // Scroll bar positions and ranges are in pixels: the first column times the pitch, out of the
    // whole grid width.
    SetScrollbar(wxHORIZONTAL, doc_.view.firstColumn * hq::kGridPitchX, pageX, hq::kGridTotalWidth);
    SetScrollbar(wxVERTICAL, doc_.view.firstRow * hq::kGridPitchY, pageY, hq::kGridTotalHeight);
    Refresh(false);
    ShowTotals();
    ShowPage();
}

void CHq7CompView::ScrollTo(int firstColumn, int firstRow) {
    doc_.view.firstColumn = firstColumn;
    doc_.view.firstRow = firstRow;
    OnUpdate();
}

void CHq7CompView::OnSize(wxSizeEvent& event) {
    OnUpdate();
    event.Skip();
}

void CHq7CompView::OnScroll(wxScrollWinEvent& event) {
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const int pitch = horizontal ? hq::kGridPitchX : hq::kGridPitchY;
    const int page = GetScrollThumb(event.GetOrientation());
    const int range = GetScrollRange(event.GetOrientation());
    int pos = GetScrollPos(event.GetOrientation());
    const auto type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_LINEUP) pos -= pitch;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) pos += pitch;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) pos -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) pos += page;
    else if (type == wxEVT_SCROLLWIN_TOP) pos = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) pos = range;
    else pos = event.GetPosition();
    // The position stays between 0 and range minus thumb, so Bottom, which sets the full range,
    // lands on the last full page.
    pos = std::clamp(pos, 0, std::max(range - page, 0));
    // Whole cells only.
    if (horizontal) doc_.view.firstColumn = pos / pitch;
    else doc_.view.firstRow = pos / pitch;
    OnUpdate();
}

void CHq7CompView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // An empty client area has nothing to paint.
    if (size.x <= 0 || size.y <= 0) return;
    // The geometry is taken from the current size here too, so a paint that comes before OnUpdate
    // still matches the window.
    geometry_ = hq::CalcVisible(size.x, size.y);
    Paint(dc, hq::DrawGrid(doc_, geometry_, playing_));
}

void CHq7CompView::DrawCell(int column, int row, bool highlight) {
    // The playing cell is remembered so full repaints keep its highlight; clearing forgets it only
    // when it is the same cell.
    if (highlight) playing_ = hq::CellPos{column, row};
    else if (playing_ && playing_->column == column && playing_->row == row) playing_.reset();
    // A cell scrolled out of view is not repainted, though playing_ has been updated above.
    if (!hq::IsCellShown(geometry_, doc_.view.firstColumn, doc_.view.firstRow, column, row)) return;
    const hq::GridRect r = hq::CellRect(doc_.view.firstColumn, doc_.view.firstRow, column, row);
    RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), false);
}

void CHq7CompView::SetPane(int pane, const std::string& text, int charWidth) {
    auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    // Panes beyond the status bar's count are ignored.
    if (!bar || pane >= bar->GetFieldsCount()) return;
    const int count = bar->GetFieldsCount();
    std::vector<int> widths(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) widths[static_cast<std::size_t>(i)] = bar->GetStatusWidth(i);
    // Pane 0 also carries the menu prompts and takes the room left.
    // A pane is as wide as its text: the program's character width, or
    // more when the status bar's font needs it.
    if (pane > 0) {
        // The measured width is the text's width plus a quarter plus 24 pixels: 80 pixels of text
        // give 124; the largest of that, characters times charWidth, and 8 wins.
        const int measured = bar->GetTextExtent(wxString::FromUTF8(text)).x * 5 / 4 + 24;
        widths[static_cast<std::size_t>(pane)] =
            std::max({static_cast<int>(text.size()) * charWidth, measured, 8});
    }
    // A width of -1 lets pane 0 take whatever the other panes leave.
    widths[0] = -1;
    bar->SetStatusWidths(count, widths.data());
    bar->SetStatusText(wxString::FromUTF8(text), pane);
}

void CHq7CompView::ShowCellInfo() {
    // During playback the panes are left as they are.
    if (doc_.playing) return;
    const auto texts = hq::CellInfoTexts(hq::CellUnderMouse(doc_, hitColumn, hitRow));
    // Panes 0 to 3 take the four cell texts; pane 4 holds the totals and pane 5 the page.
    for (int i = 0; i < 4; ++i) SetPane(i, texts[static_cast<std::size_t>(i)]);
}

void CHq7CompView::ShowTotals() { SetPane(4, hq::TotalsText(doc_.selectedSamples, doc_.selectedSeconds), 7); }

void CHq7CompView::ShowPage() { SetPane(5, hq::PageText(doc_.view.page)); }

void CHq7CompView::HitTest(int px, int py) {
    hitColumn = hq::HitColumn(px, doc_.view.firstColumn);
    hitRow = hq::HitRow(py, doc_.view.firstRow);
}

void CHq7CompView::MouseMove(int px, int py) {
    mousePoint_ = wxPoint(px, py);
    HitTest(px, py);
    ShowCellInfo();
}

void CHq7CompView::LeftDown(int px, int py, bool ctrl, bool shift) {
    if (doc_.playing) return;
    HitTest(px, py);
    // The clicked cell and page stay in the public click fields after the click.
    clickColumn = hitColumn;
    clickRow = hitRow;
    clickPage = doc_.view.page;
    hq::ClickCell(doc_, hitColumn, hitRow, ctrl, shift);
    Refresh(false);
    ShowTotals();
}

void CHq7CompView::LeftDoubleClick(int px, int py) {
    if (doc_.playing) return;
    HitTest(px, py);
    clickColumn = hitColumn;
    clickRow = hitRow;
    clickPage = doc_.view.page;
    // The double click is sent as the Register menu command through this window's event handling,
    // so it reaches the same handler as the menu item.
    wxCommandEvent event(wxEVT_MENU, ID_COMP_REGISTER);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CHq7CompView::RightDown(int px, int py) {
    // While playing a right click is the Stop request.
    if (doc_.playing) {
        doc_.playing = 0;
        return;
    }
    mousePoint_ = wxPoint(px, py);
    wxMenu menu;
    menu.Append(wxID_UNDO, "&Undo\tCtrl+Z");
    menu.AppendSeparator();
    menu.Append(wxID_CUT, "Cu&t\tCtrl+X");
    menu.Append(wxID_COPY, "&Copy\tCtrl+C");
    menu.Append(wxID_PASTE, "&Paste\tCtrl+V");
    menu.Append(ID_COMP_DELETE, "&Delete\tCtrl+D");
    menu.Append(ID_COMP_SELECT_ALL, "&Select All\tCtrl+A");
    menu.Append(ID_COMP_CLEAR_ALL, "Clear All\tCtrl+Alt+A");
    menu.AppendSeparator();
    menu.Append(ID_COMP_REGISTER, "&Register\tCtrl+R");
    // The owner may add items and set their enable state here; with no callback the menu is shown
    // as built.
    if (preparePopup) preparePopup(menu);
    PopupMenu(&menu, mousePoint_);
}
