#include "hq/ui/MainFrame.h"

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "hq/ui/Profile.h"

using namespace hq::ui;

namespace {

// The tool bars' buttons as small as the programs' 16 x 15 pictures: the
// desktop theme pads each tool button to about twice that, and the wave
// editor's tool bar then no longer fits a 1024-pixel screen (its last
// tools go behind the overflow arrow).  The window library has no call for
// it, so the toolkit's style sheet is given the rule directly, through the
// toolkit functions already loaded with the window library.
void CompactToolBars() {
#ifdef __WXGTK__
    static const bool done = [] {
        using NewProvider = void* (*)();
        using LoadData = int (*)(void*, const char*, long, void**);
        using DefaultScreen = void* (*)();
        using AddProvider = void (*)(void*, void*, unsigned);
        auto* create = reinterpret_cast<NewProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
        auto* load = reinterpret_cast<LoadData>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
        auto* screen = reinterpret_cast<DefaultScreen>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
        auto* add = reinterpret_cast<AddProvider>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
        if (!create || !load || !screen || !add || !screen()) return false;
        void* provider = create();
        load(provider, "toolbar { padding: 0; } toolbar button { padding: 2px; min-width: 0; min-height: 0; }", -1,
             nullptr);
        constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
        add(screen(), provider, kApplicationPriority);
        return true;
    }();
    (void)done;
#endif
}

}  // namespace

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title, const MainFrameSpec& spec,
                       long style)
    : CPersistentFrame(manager, title, style) {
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

void CMainFrame::LoadBarState() {
    ShowToolBar(GetProfileInt(kBarStateSection, kToolBarKey, 1) != 0);
    ShowStatusBar(GetProfileInt(kBarStateSection, kStatusBarKey, 1) != 0);
}

void CMainFrame::SaveBarState() {
    WriteProfileInt(kBarStateSection, kToolBarKey, toolBar && toolBar->IsShown() ? 1 : 0);
    WriteProfileInt(kBarStateSection, kStatusBarKey, statusBar && statusBar->IsShown() ? 1 : 0);
}
