// Texts of the three status-bar panes the worksheet view keeps up to
// date: the line under the mouse, the chip, and the ROM size.
#pragma once

#include <cstdint>
#include <string>

#include "hq/romf/WorksheetDocument.h"
#include "hq/romf/WorksheetViewLayout.h"

namespace hq {

// Pane 0: the path of the line under the mouse, or its title when the
// mouse is over a "Title" column and the title is not empty; the worksheet
// title ("Title : %s", "Title : <Undefined>") for no line or a line
// without path.  position is a place in the visible columns or -1.
std::string LineInfoText(const WorksheetDocument& doc, const ColumnLayout& layout, int line, int position);
// Pane 1: "KVK%s" or "ZN%s" of the chip number, followed by " [KVK%s]"
// of the serial-ROM companion unless that is empty or "No Use".
std::string DevicePaneText(const DeviceParams& device);
// Pane 2: "ROM size : %XH[byte]" of the data end.
std::string RomSizePaneText(const WorksheetDocument& doc);
// Panes 1 and 2 are 7 pixels wide per character of their text.
int PaneWidthFor(const std::string& text);

}  // namespace hq
