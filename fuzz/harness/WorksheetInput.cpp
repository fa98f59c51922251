#include <vector>

#include "Harnesses.h"
#include "hq/romf/WorksheetClipboard.h"
#include "hq/romf/WorksheetFiles.h"

namespace hq::fuzz {

bool WorksheetInput(Input input) {
    // The blank image (1024 lines) is made once; each reader gets a copy
    // into storage kept from run to run, so an input costs no fresh line
    // tables.
    static const WorksheetImage blank = [] {
        const WorksheetDocument doc;
        WorksheetImage image;
        image.header = doc.Header;
        image.device = doc.Device;
        return image;
    }();
    static WorksheetImage image;
    bool accepted = false;
    for (WorksheetFormat format : {WorksheetFormat::Rmf, WorksheetFormat::Mke, WorksheetFormat::Mkr}) {
        image = blank;  // copies into the storage image already has
        accepted = DecodeWorksheetFile(input, format, image) || accepted;
    }
    static std::vector<WorksheetLine> lines;
    lines.clear();
    return (DecodeClipBlock(input, lines) == ClipStatus::Ok && !lines.empty()) || accepted;
}

}  // namespace hq::fuzz
