// Main window that keeps its placement (restored rectangle, minimized and
// maximized state) and its bar layout in the program's settings, section
// "Window Size", and restores them when it is first shown.  The rectangle
// kept is the normal one, also while the window is maximized: closed
// maximized, the window opens maximized and un-maximizes to where the user
// last had it.  The rectangle saved is the frame's, the one it is restored
// to.
#pragma once

#include <wx/frame.h>

#include "hq/ui/Placement.h"

class CPersistentFrame : public wxFrame {
public:
    explicit CPersistentFrame(const wxString& title, long style = wxDEFAULT_FRAME_STYLE);

    // The first Show(true) restores the stored placement and shows the
    // window in the stored state instead of the one asked for; later calls
    // go to the base class.
    bool Show(bool show = true) override;

    // Writes "Rect", "Icon" and "Max" and the bar state; runs when the window
    // closes.
    void SavePlacement();

protected:
    // Bar layout: the main frame keeps which bars are shown.
    virtual void LoadBarState() {}
    virtual void SaveBarState() {}

private:
    void RestorePlacement();
    // The window is in its normal state at `r`.
    void NoteNormalRect(const wxRect& r);
    void OnClose(wxCloseEvent& event);

    bool firstActivation = true;
    // The rectangle of the window when it is neither maximized nor
    // minimized: what it saves, and where it goes when un-maximized.
    hq::ui::WindowRect normalRect_ = hq::ui::kDefaultFrameRect;
    bool wasMaximized_ = false;  // the state before a minimize
};
