/*
 * Draws the wave view from WaveViewModel and feeds mouse, scroll and size events into it. The full
 * picture of overview bands, lanes, grid, waveform and time labels is rendered into a backing
 * bitmap only when backingValid_ is false. Every paint copies that bitmap and draws the selection
 * and play cursor on top, so a change that touches only the overlays skips the full render.
 * HoldPicture blanks the window and makes scrolling and the mouse do nothing. After each change to
 * the model, onModelChanged lets the owner update its state, and onPopup receives right clicks
 * that ask for the popup menu.
 */
#include "WedtViewWindow.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

using namespace hq::wedt;

namespace {

wxColour Colour(const hq::Rgb& c) { return wxColour(c.r, c.g, c.b); }

}  // namespace

CHq7WedtView::CHq7WedtView(wxWindow* parent, WaveViewModel& m)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      model(m) {
    // Every pixel is painted from the backing bitmap: no background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CHq7WedtView::OnPaint, this);
    Bind(wxEVT_SIZE, &CHq7WedtView::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CHq7WedtView::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CHq7WedtView::OnRightDown, this);
    Bind(wxEVT_MOTION, &CHq7WedtView::OnMotion, this);
    Bind(wxEVT_SET_CURSOR, &CHq7WedtView::OnSetCursor, this);
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                      wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                      wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CHq7WedtView::OnScroll, this);
}

// Marks the bitmap stale and brings the scroll bar in line with the model; Refresh(false) skips
// erasing because the paint covers every pixel.
void CHq7WedtView::Redraw() {
    backingValid_ = false;
    SyncScrollBar();
    Refresh(false);
}

void CHq7WedtView::HoldPicture(bool hold) {
    held_ = hold;
    // The held picture was blank, so releasing the hold forces a full render.
    if (!hold) Redraw();
}

void CHq7WedtView::SyncScrollBar() {
    // Page and range are kept at least 1, so an empty model with scrollTotal 0 still sets a
    // positive range.
    SetScrollbar(wxHORIZONTAL, model.scrollPos, std::max(model.scrollPage, 1), std::max(model.scrollTotal, 1), true);
}

void CHq7WedtView::OnSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    // The model must know the new size before the redraw, since ComputeFrame lays the frame out
    // from it.
    model.SetClientSize(size.x, size.y);
    Redraw();
    if (onModelChanged) onModelChanged();
    event.Skip();
}

void CHq7WedtView::OnScroll(wxScrollWinEvent& event) {
    if (held_) return;
    // One line step is 100 / scrollScale positions, but at least 1: a scale of 25 gives 4, and a
    // scale of 200 gives 0, raised to 1.
    const int line = std::max(100 / model.scrollScale, 1);
    int pos = model.scrollPos;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_LINEUP)
        pos -= line;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        pos += line;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        pos -= model.scrollPage;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        pos += model.scrollPage;
    else if (type == wxEVT_SCROLLWIN_TOP)
        pos = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        pos = model.scrollTotal;
    else
        pos = event.GetPosition();
    // Clamps to 0 through total minus page. With total 1000 and page 300, positions run 0..700, so
    // BOTTOM's 1000 ends at 700; a page wider than the total always gives 0.
    model.ApplyScrollPosition(std::clamp(pos, 0, std::max(model.scrollTotal - model.scrollPage, 0)));
    Redraw();
    if (onModelChanged) onModelChanged();
}

void CHq7WedtView::PaintBacking() {
    const wxSize size = GetClientSize();
    // A window with no area paints nothing and leaves backingValid_ false, so the next paint tries
    // again.
    if (size.x <= 0 || size.y <= 0) return;
    // The 24-bit bitmap is recreated only when the client size changes.
    if (!backing_.IsOk() || backing_.GetWidth() != size.x || backing_.GetHeight() != size.y)
        backing_.Create(size.x, size.y, 24);
    // As every paint: the origin follows the scroll position, on a
    // multiple of 100 pixels within the voice.
    model.ApplyScrollPosition(model.scrollPos);
    const ViewFrame frame = model.ComputeFrame();
    wxMemoryDC dc(backing_);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();

    // Overview bands.
    for (const OverviewBand& band : frame.bands) {
        dc.SetPen(wxPen(Colour(kFrameGreen), 1));
        dc.SetBrush(wxBrush(Colour(band.background)));
        dc.DrawRectangle(0, band.top, frame.width, kBandHeight);
        dc.SetPen(wxPen(Colour(band.wave), 2));
        for (const ColumnLine& c : band.columns) dc.DrawLine(c.x, c.y0, c.x, c.y1 + 1);
        if (band.hasWindow) {
            dc.SetPen(wxPen(Colour(kRed), 1));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            // Outline edges are inclusive, hence the +1 on width and height.
            dc.DrawRectangle(band.window.left, band.window.top, band.window.right - band.window.left + 1,
                             band.window.bottom - band.window.top + 1);
        }
    }
    // Lanes: margin, background, frame, grid, waveform.
    for (const Lane& lane : frame.lanes) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(Colour(lane.margin)));
        dc.DrawRectangle(0, lane.top, kMargin, lane.height);
        dc.SetBrush(wxBrush(Colour(lane.background)));
        // The background starts one pixel inside the margin so that the two rectangles' borders
        // overlap.
        dc.DrawRectangle(kMargin - 1, lane.top, frame.width - kMargin + 1, lane.height);
        wxPen dotted(*wxBLACK, 1, wxPENSTYLE_DOT);
        dc.SetPen(dotted);
        for (int y : lane.gridY) dc.DrawLine(kMargin, y, frame.width, y);
        for (int x : frame.gridX) dc.DrawLine(x, lane.top + 1, x, lane.top + lane.height - 1);
        dc.SetPen(wxPen(Colour(lane.wave), 2));
        for (const ColumnLine& c : lane.columns) dc.DrawLine(c.x, c.y0, c.x, c.y1 + 1);
        // Consecutive step points are joined by straight lines, so fewer than two points draw
        // nothing.
        for (std::size_t i = 1; i < lane.steps.size(); ++i)
            dc.DrawLine(lane.steps[i - 1].x, lane.steps[i - 1].y, lane.steps[i].x, lane.steps[i].y);
    }
    // Time labels.
    wxFont font(wxFontInfo(wxSize(0, frame.labelFontHeight)).Family(wxFONTFAMILY_MODERN));
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    for (const TextItem& t : frame.labels) dc.DrawText(wxString::FromUTF8(t.text), t.x, t.y);
    // The bitmap is deselected from the memory DC before OnPaint draws it to the screen.
    dc.SelectObject(wxNullBitmap);
    backingValid_ = true;
}

void CHq7WedtView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // While held, the window is cleared to black and the backing is not re-rendered.
    if (held_) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    } else if (!backingValid_) {
        PaintBacking();
    }
    if (backing_.IsOk()) dc.DrawBitmap(backing_, 0, 0);

    // Selection: teal outline, inside filled with a see-through dark red in
    // the lanes; dark red outline and teal inside in the overview.
    for (const SelectionMark& m : model.SelectionOverlay()) {
        const wxColour outline = m.overview ? Colour(kDarkRed) : Colour(kTeal);
        const wxColour inside = m.overview ? wxColour(0, 128, 128, 90) : wxColour(128, 0, 0, 70);
        const wxRect r(m.outline.left, m.outline.top, m.outline.right - m.outline.left + 1,
                       m.outline.bottom - m.outline.top + 1);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(inside, wxBRUSHSTYLE_CROSSDIAG_HATCH));
        // The hatched fill goes one pixel inside the outline and only when the mark is wider than
        // 2 pixels; a mark 1 pixel wide or less is drawn as a single vertical line.
        if (r.width > 2) dc.DrawRectangle(wxRect(r).Deflate(1));
        dc.SetPen(wxPen(outline, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if (r.width <= 1)
            dc.DrawLine(r.x, r.y, r.x, r.y + r.height);
        else
            dc.DrawRectangle(r);
    }
    // Play cursor.
    const PlayCursorLines cursor = model.PlayCursorOverlay();
    dc.SetPen(wxPen(Colour(kTeal), 1));
    for (const ColumnLine& c : cursor.lane) dc.DrawLine(c.x, c.y0, c.x, c.y1 + 1);
    dc.SetPen(wxPen(Colour(kTeal), 2));
    for (const ColumnLine& c : cursor.overview) dc.DrawLine(c.x, c.y0, c.x, c.y1 + 1);
}

void CHq7WedtView::OnLeftDown(wxMouseEvent& event) {
    if (held_) return;  // long work writes the voice: the mouse does nothing
    SetFocus();
    // Scroll position, both origins and the active channel are saved so that their change after
    // LeftDown decides between a full redraw and an overlay-only redraw.
    const int before = model.scrollPos;
    const int originL = model.originL, originR = model.originR;
    const int active = model.doc.editing.activeChannel;
    model.LeftDown(event.GetX(), event.GetY());
    // Scrolling and a change of the active channel redraw everything; a
    // selection only the overlays.
    if (model.scrollPos != before || model.originL != originL || model.originR != originR ||
        model.doc.editing.activeChannel != active)
        Redraw();
    else
        RedrawOverlays();
    if (onModelChanged) onModelChanged();
}

void CHq7WedtView::OnMotion(wxMouseEvent& event) {
    if (held_) return;
    // A true result means the model changed something shown on top of the bitmap, so only the
    // overlays are redrawn; Skip lets default handling go on.
    if (model.MouseMove(event.GetX(), event.GetY())) {
        RedrawOverlays();
        if (onModelChanged) onModelChanged();
    }
    event.Skip();
}

void CHq7WedtView::OnRightDown(wxMouseEvent& event) {
    if (held_) return;
    // The model decides the outcome: Handled needs no drawing, Repaint redraws the overlays, and
    // Popup hands the click position to onPopup.
    switch (model.RightDown(event.GetX(), event.GetY())) {
        case RightClick::Handled:
            break;
        case RightClick::Repaint:
            RedrawOverlays();
            if (onModelChanged) onModelChanged();
            break;
        case RightClick::Popup:
            if (onPopup) onPopup(event.GetPosition());
            break;
    }
}

void CHq7WedtView::OnSetCursor(wxSetCursorEvent& event) {
    if (held_) {
        event.Skip();
        return;
    }
    // The model is given the position before UpdateCursor decides. Over the scroll areas a left or
    // right pointing cursor is set; everywhere else Skip keeps the default cursor.
    model.mouseX = event.GetX();
    model.mouseY = event.GetY();
    switch (model.UpdateCursor()) {
        case CursorKind::ScrollLeft:
            event.SetCursor(wxCursor(wxCURSOR_POINT_LEFT));
            break;
        case CursorKind::ScrollRight:
            event.SetCursor(wxCursor(wxCURSOR_POINT_RIGHT));
            break;
        default:
            event.Skip();
            break;
    }
}
