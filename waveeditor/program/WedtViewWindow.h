// CHq7WedtView: the window of the wave view.  It paints the model's frame
// into a backing bitmap, copies that in the paint handler and draws the
// selection and the play cursor over it; the mouse and the scroll bar go
// to the model.
#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "hq/wedt/WaveViewModel.h"

class CHq7WedtView : public wxWindow {
public:
    CHq7WedtView(wxWindow* parent, hq::wedt::WaveViewModel& model);

    hq::wedt::WaveViewModel& model;

    // The whole view changed: the backing bitmap is drawn again at the next
    // paint.
    void Redraw();
    // Only the overlays (selection, play cursor) changed.
    void RedrawOverlays() { Refresh(false); }
    // Sets the scroll bar from the model.
    void SyncScrollBar();
    // While held, paints show the last picture instead of reading the
    // document's data (another thread is changing it); on release the view
    // is drawn again.  The mouse and the scroll bar do nothing meanwhile.
    void HoldPicture(bool hold);

    // Called after the model changed through the mouse (status panes).
    std::function<void()> onModelChanged;
    // A right click that asks for the popup menu, at a window position.
    std::function<void(const wxPoint&)> onPopup;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void PaintBacking();

    wxBitmap backing_;
    bool backingValid_ = false;
    bool held_ = false;
};
