// The document programs' main window: a persistent frame with a tool bar
// and a status bar.  Each program passes its own tool bar title, tools and
// status-bar panes.
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "hq/ui/FrameLayout.h"
#include "hq/ui/PersistentFrame.h"

class wxStatusBar;
class wxToolBar;

namespace hq::ui {

// One tool bar button; id wxID_SEPARATOR gives a separator.
struct ToolSpec {
    int id = 0;
    wxBitmap bitmap;
    wxString shortHelp;  // tool tip
    wxString longHelp;   // shown in the first status pane while pointed at
    bool toggle = false;
};

struct MainFrameSpec {
    FrameLayout layout;
    std::vector<ToolSpec> tools;
    // Pane widths in pixels; -1 stretches.  Empty: the first pane stretches,
    // the others are 100 pixels.
    std::vector<int> paneWidths;
};

// Profile section of the bar layout and its values (1 shown, 0 hidden).
inline constexpr const char* kBarStateSection = "Bar State";
inline constexpr const char* kToolBarKey = "ToolBar";
inline constexpr const char* kStatusBarKey = "StatusBar";

}  // namespace hq::ui

class CMainFrame : public CPersistentFrame {
public:
    CMainFrame(const wxString& title, const hq::ui::MainFrameSpec& spec, long style = wxDEFAULT_FRAME_STYLE);

    wxToolBar* toolBar = nullptr;
    wxStatusBar* statusBar = nullptr;

    // Shows or hides the tool bar or the status bar (View menu).
    void ShowToolBar(bool show);
    void ShowStatusBar(bool show);

    // The program's view, the frame's one window besides its bars, fills
    // the inside; never smaller than its scroll bars take, which the toolkit
    // cannot draw in less room (a window made very small).
    bool Layout() override;

protected:
    void LoadBarState() override;
    void SaveBarState() override;
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;
};
