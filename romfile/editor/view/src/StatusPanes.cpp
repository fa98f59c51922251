/*
 * Builds the texts of the three status-bar panes and the width of a pane. The line pane falls back
 * to the worksheet title whenever the line is out of range or has no path. The device pane adds
 * the serial-ROM companion only when that field holds a real number.
 */
#include "hq/romf/StatusPanes.h"

#include <cstdio>
#include <cstring>

#include "hq/romf/Catalogue.h"

namespace hq {

std::string LineInfoText(const WorksheetDocument& doc, const ColumnLayout& layout, int line, int position) {
    // A line of -1 (off the lines) and a line with an empty path both skip this block and give the
    // worksheet title.
    if (line >= 0 && line < static_cast<int>(kWorksheetLineCount)) {
        const WorksheetLine& l = doc.Lines[static_cast<std::size_t>(line)];
        std::string path = ReadText(l.path);
        if (!path.empty()) {
            const bool overTitle = position >= 0 && position < layout.Count &&
                                   layout.Ids[static_cast<std::size_t>(position)] == kTitleColumnId;
            std::string title = ReadText(l.title);
            if (overTitle && !title.empty()) return title;
            return path;
        }
    }
    const std::string title = ReadText(doc.Header.title);
    return "Title : " + (title.empty() ? std::string("<Undefined>") : title);
}

std::string DevicePaneText(const DeviceParams& device) {
    std::string text = ModelName(device);
    // strnlen limits the read to the array, so a field without a terminator gives at most its
    // whole size.
    const std::string serial(device.SerialRomNumber, strnlen(device.SerialRomNumber, sizeof device.SerialRomNumber));
    if (!serial.empty() && serial != "No Use") text += " [KVK" + serial + "]";
    return text;
}

std::string RomSizePaneText(const WorksheetDocument& doc) {
    char text[64];
    // DataEnd 0x1A000 gives "ROM size : 1A000H[byte]". The fixed text plus at most eight hex
    // digits fits well inside 64 bytes.
    std::snprintf(text, sizeof text, "ROM size : %XH[byte]", static_cast<unsigned>(doc.DataEnd));
    return text;
}

// A 23-character text gets 161 pixels.
int PaneWidthFor(const std::string& text) { return 7 * static_cast<int>(text.size()); }

}  // namespace hq
