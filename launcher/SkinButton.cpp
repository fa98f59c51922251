/*
 * A picture button that draws one of four bitmaps chosen from its state and sends wxEVT_BUTTON. A
 * mouse press captures the mouse and sets pressed_, motion while captured keeps pressed_ in step
 * with the pointer, and the release fires the click only when it lands inside. Space or Enter fire
 * it from the keyboard. Each state change calls Refresh, and the paint handler asks CurrentPicture
 * which bitmap to draw.
 */
#include "SkinButton.h"

#include <wx/dcbuffer.h>

namespace hq7 {

SkinButton::SkinButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                       wxBitmap up, wxBitmap down, wxBitmap focused, wxBitmap disabled)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS),
      up_(std::move(up)),
      down_(std::move(down)),
      focused_(std::move(focused)),
      disabled_(std::move(disabled)) {
    // wxAutoBufferedPaintDC needs the paint background style, which also stops the background
    // being erased before each draw.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &SkinButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &SkinButton::OnLeftDown, this);
    // A quick second press arrives as a double-click rather than a second left-down, so it is
    // treated as a press too.
    Bind(wxEVT_LEFT_DCLICK, &SkinButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &SkinButton::OnLeftUp, this);
    // Losing the capture ends the press without a click, so the button does not stay drawn down.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        pressed_ = false;
        Refresh(false);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (HasCapture()) {
            const bool inside = GetClientRect().Contains(e.GetPosition());
            if (inside != pressed_) {
                pressed_ = inside;
                Refresh(false);
            }
        }
    });
    // The focused picture depends on HasFocus, so a redraw is needed, and Skip leaves the default
    // focus handling in place.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KEY_DOWN, &SkinButton::OnKey, this);
}

bool SkinButton::Enable(bool enable) {
    const bool changed = wxControl::Enable(enable);
    Refresh(false);
    return changed;
}

// Disabled wins over pressed, pressed over focused, and focused over up.
const wxBitmap& SkinButton::CurrentPicture() const {
    if (!IsEnabled()) return disabled_;
    if (pressed_) return down_;
    if (HasFocus()) return focused_;
    return up_;
}

void SkinButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.DrawBitmap(CurrentPicture(), 0, 0, false);
}

void SkinButton::OnLeftDown(wxMouseEvent&) {
    if (!IsEnabled()) return;
    SetFocus();
    pressed_ = true;
    // Capturing makes the left-up arrive even when the mouse is released outside the button.
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
}

void SkinButton::OnLeftUp(wxMouseEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (HasCapture()) ReleaseMouse();
    Refresh(false);
    // A click needs the press to have started on this enabled button and the release to be inside
    // it. It is sent after the capture is released and the redraw is asked for.
    if (wasPressed && IsEnabled() && GetClientRect().Contains(e.GetPosition())) Click();
}

void SkinButton::OnKey(wxKeyEvent& e) {
    switch (e.GetKeyCode()) {
        case WXK_SPACE:
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // The key click does not set pressed_, so the down picture is never shown. On a
            // disabled button the key is still consumed.
            if (IsEnabled()) Click();
            return;
        default: e.Skip();
    }
}

void SkinButton::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

}  // namespace hq7
