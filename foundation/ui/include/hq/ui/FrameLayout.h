// What differs between the document programs' main frames: the tool bar's
// title and the status bar's panes.
#pragma once

#include <string>
#include <vector>

namespace hq::ui {

struct FrameLayout {
    std::string toolBarTitle;
    // Initial text of each status-bar pane; empty for the panes whose texts
    // the program sets itself.
    std::vector<std::string> statusPanes;
};

FrameLayout WaveEditorFrameLayout();  // "Hq7Wedt Tool", five panes
FrameLayout CompositeFrameLayout();   // "Hq7Comp Tool", six panes
FrameLayout RomFileFrameLayout();     // "Hq7Romf Tool", a free pane, "LSI", "ROMSIZE"

}  // namespace hq::ui
