#include "hq/ui/MainFrame.h"

#include <algorithm>

#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "Toolkit.h"
#include "hq/ui/Profile.h"

using namespace hq::ui;

namespace {

// The first pane takes the room the fixed panes leave.  In a window
// narrower than those it gets none, and its rectangle less the borders
// would come out of negative width: every prompt shown there then refreshed
// an invalid region, which the drawing library reports on stderr as a bug.
// Such a pane has an empty rectangle instead.
class PaneStatusBar : public wxStatusBar {
public:
    using wxStatusBar::wxStatusBar;
    bool GetFieldRect(int i, wxRect& rect) const override {
        if (!wxStatusBar::GetFieldRect(i, rect)) return false;
        rect.width = std::max(rect.width, 0);
        rect.height = std::max(rect.height, 0);
        return true;
    }
};

}  // namespace

CMainFrame::CMainFrame(const wxString& title, const MainFrameSpec& spec, long style)
    : CPersistentFrame(title, style) {
    CompactToolBars();
    toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TOP);
    toolBar->SetName(wxString::FromUTF8(spec.layout.toolBarTitle));
    toolBar->SetLabel(wxString::FromUTF8(spec.layout.toolBarTitle));
    for (const ToolSpec& tool : spec.tools) {
        if (tool.id == wxID_SEPARATOR) {
            toolBar->AddSeparator();
            continue;
        }
        toolBar->AddTool(tool.id, tool.shortHelp, tool.bitmap, tool.shortHelp,
                         tool.toggle ? wxITEM_CHECK : wxITEM_NORMAL);
        toolBar->SetToolLongHelp(tool.id, tool.longHelp);
    }
    toolBar->Realize();

    const auto& panes = spec.layout.statusPanes;
    const int count = panes.empty() ? 1 : static_cast<int>(panes.size());
    statusBar = CreateStatusBar(count);
    std::vector<int> widths = spec.paneWidths;
    if (static_cast<int>(widths.size()) != count) {
        widths.assign(count, 100);
        widths[0] = -1;
    }
    statusBar->SetStatusWidths(count, widths.data());
    for (int i = 0; i < static_cast<int>(panes.size()); ++i)
        statusBar->SetStatusText(wxString::FromUTF8(panes[i]), i);
    // Fly-by help of menus and tools goes to the first pane.
    SetStatusBarPane(0);
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
    auto* bar = new PaneStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void CMainFrame::ShowToolBar(bool show) {
    if (toolBar && toolBar->IsShown() != show) {
        toolBar->Show(show);
        SendSizeEvent();
    }
}

void CMainFrame::ShowStatusBar(bool show) {
    if (statusBar && statusBar->IsShown() != show) {
        statusBar->Show(show);
        SendSizeEvent();
    }
}

bool CMainFrame::Layout() {
    if (GetSizer()) return CPersistentFrame::Layout();
    wxWindow* view = nullptr;
    for (wxWindow* child : GetChildren()) {
        if (child->IsTopLevel() || !IsClientAreaChild(child)) continue;
        if (view) return CPersistentFrame::Layout();  // not one view: the base class's rule
        view = child;
    }
    if (!view || !view->IsShown()) return CPersistentFrame::Layout();
    const wxSize inside = GetClientSize();
    const wxSize least = ScrollBarRoom(view);
    view->SetSize(0, 0, std::max(inside.x, least.x), std::max(inside.y, least.y));
    return true;
}

void CMainFrame::LoadBarState() {
    ShowToolBar(GetProfileInt(kBarStateSection, kToolBarKey, 1) != 0);
    ShowStatusBar(GetProfileInt(kBarStateSection, kStatusBarKey, 1) != 0);
}

void CMainFrame::SaveBarState() {
    WriteProfileInt(kBarStateSection, kToolBarKey, toolBar && toolBar->IsShown() ? 1 : 0);
    WriteProfileInt(kBarStateSection, kStatusBarKey, statusBar && statusBar->IsShown() ? 1 : 0);
}
