// The worksheet view: the table of the document's 1024 lines with its
// header, sequence and selection bands, the status-bar panes it keeps up to
// date, selection by mouse, the direct number edits of a double click, the
// context menu, and the view's commands (Edit and Operation menus, its
// keys).  What it draws, which command is enabled and how a click selects
// come from the view library; this window maps events to those calls and
// paints the computed picture in its paint handler.
//
// The main frame creates it with the document and the unit, calls
// InitialUpdate once the window is shown, and passes it every menu and
// update-UI event that the frame does not handle itself.
#pragma once

#include <memory>
#include <string>

#include <wx/scrolwin.h>

#include "ViewPainter.h"
#include "hq/romf/Hq7RomfDoc.h"
#include "hq/romf/LineCommands.h"
#include "hq/romf/ViewRules.h"
#include "hq/romf/WorksheetViewLayout.h"

class CUnitBoard;
class wxMenu;
class wxStatusBar;

class CHq7RomfView : public wxScrolledCanvas, public hq::DocumentObserver {
public:
    CHq7RomfView(wxWindow* parent, hq::CHq7RomfDoc& doc, CUnitBoard& board);
    ~CHq7RomfView() override;

    // The first update: scroll sizes, first line at the top, and the unit's
    // FPGA configured (the document reports a failure; the program goes on).
    void InitialUpdate();

    // The dialogs and the clipboard of the line commands: the view's own
    // modal dialogs and the system clipboard unless a test puts others in
    // (null goes back to the view's own).
    void SetLineDialogs(hq::LineDialogs* dialogs);
    void SetClipboard(hq::ClipboardPort* clipboard);

    // DocumentObserver
    void WorksheetReset() override;
    void WorksheetChanged() override;
    void DeviceChanged() override;

    hq::CHq7RomfDoc& Document() { return doc_; }
    int SelectionAnchor() const { return anchor_; }
    // The layout and first line of the last drawing (window tests).
    const hq::ColumnLayout& Layout() const { return layout_; }
    int TopLine() const { return topLine_; }

    // Status panes 0, 1 and 2.
    void ShowLineInfo(int line, int position);
    void ShowDevicePane();
    void ShowRomSizePane();

    // The enabling rule of a command id, or false for ids the view does not
    // carry out; the menus, the tool bar and the handlers all ask here.
    bool CommandEnabled(int id);
    bool IsViewCommand(int id) const;

    // The context menu with each item enabled by its rule, and the same
    // shown at a point of the client area.
    std::unique_ptr<wxMenu> ContextMenu();
    void ShowContextMenu(const wxPoint& clientPoint);

protected:
    // The picture depends on the first line shown (a sequence's colour is
    // counted from the top row), so a scroll repaints the whole window
    // instead of moving its pixels.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    void UpdateLayout();
    void RebuildCommands();
    void AskClipboard();
    bool ClipboardHasLines(bool fresh);
    void OnFrameMenuOpen(wxMenuEvent& event);
    void OnFrameActivate(wxActivateEvent& event);
    hq::RuleContext ContextFor(hq::ViewRule rule, bool fresh = false);
    void RunCommand(int id);
    void Apply(const hq::CommandOutcome& outcome);
    void EditNumber(int line, bool phrase);
    void ScrollRows(bool down);
    wxStatusBar* StatusBar() const;
    void SetPane(int pane, const std::string& text, bool resize);

    hq::CHq7RomfDoc& doc_;
    CUnitBoard& board_;
    hq::LineDialogs* dialogs_ = nullptr;
    hq::ClipboardPort* clipboard_ = nullptr;
    std::unique_ptr<hq::LineDialogs> ownDialogs_;
    std::unique_ptr<hq::ClipboardPort> ownClipboard_;
    // Whether the clipboard holds lines, for the Paste rule.  Asking the
    // system clipboard waits for its owner, so it is asked when a menu
    // opens, when the window becomes active (another program may have
    // changed the clipboard meanwhile), before the context menu, and before
    // and after a command; the tool bar's updates at idle time use the
    // answer kept.
    bool clipboardHasLines_ = false;
    wxWindow* frame_ = nullptr;  // where the menu-open and activation events are bound
    std::unique_ptr<hq::WorksheetLineCommands> commands_;

    hq::ColumnLayout layout_;
    int topLine_ = 0;
    int anchor_ = -1;  // no click yet
    bool panesPending_ = false;

    romf::ViewPainter painter_;
};
