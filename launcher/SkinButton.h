// A picture button of the launcher: shows one of its four pictures for
// up, pressed, focused and disabled, and sends wxEVT_BUTTON when clicked.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

namespace hq7 {

class SkinButton : public wxControl {
public:
    SkinButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, wxBitmap up,
               wxBitmap down, wxBitmap focused, wxBitmap disabled);

    bool Enable(bool enable = true) override;
    bool AcceptsFocus() const override { return IsEnabled(); }

    // The picture the button shows now.
    const wxBitmap& CurrentPicture() const;

protected:
    wxSize DoGetBestSize() const override { return GetSize(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void Click();

    wxBitmap up_, down_, focused_, disabled_;
    bool pressed_ = false;
};

}  // namespace hq7
