// The wave editor's menus, tool bar, accelerators and popup menu, and the
// small window-layer helpers of its main window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/dnd.h>
#include <wx/menu.h>

#include "hq/ui/MainFrame.h"
#include "hq/wedt/ViewCommands.h"

namespace hq::wedt {

inline constexpr const char* kAppName = "Hq7Wedt";
// Window title, file types, filter, extensions, registry type and name.
inline constexpr const char* kDocumentString =
    "Halcyra3 Wave Editor\n\nHq7Wed\nHq7 Voice Files (*.wav;*.pcm)\n.wav;.pcm\nHq7Wedt.Document\nHq7Wedt Document";

// The commands' own numbers (32772.., 57600..) lie above the window
// layer's limit for item ids: the menus and tools carry them shifted into
// its range.
constexpr int WxId(int command) { return command >= 50000 ? command - 50000 : command - 30000; }
constexpr int CommandOf(int wxId) { return wxId >= 7000 ? wxId + 50000 : wxId + 30000; }

// View > Toolbar and View > Status Bar.
inline constexpr int kToolbarToggle = wxID_HIGHEST + 1;
inline constexpr int kStatusBarToggle = wxID_HIGHEST + 2;

// The main frame: tool bar, status-bar panes.
hq::ui::MainFrameSpec WedtFrameSpec();
// The menu bar; `recent` receives the submenu of the recent-file list.
wxMenuBar* BuildWedtMenuBar(wxMenu*& recent);
// The program's whole accelerator table (table 128): every key with its
// command, those the menu texts show included.
std::vector<wxAcceleratorEntry> WedtAccelerators();
// The popup menu's commands in order, 0 for a separator.
const std::vector<int>& PopupCommands();

// Files dropped on the main window: the first is opened.
class FileDropTarget : public wxFileDropTarget {
public:
    explicit FileDropTarget(std::function<void(const std::string&)> open) : open_(std::move(open)) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        if (files.empty()) return false;
        open_(files[0].utf8_string());
        return true;
    }

private:
    std::function<void(const std::string&)> open_;
};

}  // namespace hq::wedt
