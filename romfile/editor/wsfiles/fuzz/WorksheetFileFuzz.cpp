// Feeds arbitrary bytes to every worksheet reader and to the clipboard
// block decoder: none may crash, read out of bounds or allocate wildly.
// The blank image (1024 lines) is made once; each reader gets a copy into
// storage kept from run to run, so an input costs no fresh line tables.
#include <cstddef>
#include <cstdint>
#include <span>

#include "hq/WorksheetClipboard.h"
#include "hq/WorksheetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    static const hq::WorksheetImage blank = [] {
        const hq::WorksheetDocument doc;
        hq::WorksheetImage image;
        image.header = doc.Header;
        image.device = doc.Device;
        return image;
    }();
    static hq::WorksheetImage image;
    for (hq::WorksheetFormat format : {hq::WorksheetFormat::Rmf, hq::WorksheetFormat::Mke, hq::WorksheetFormat::Mkr}) {
        image = blank;  // copies into the storage image already has
        hq::DecodeWorksheetFile(bytes, format, image);
    }
    static std::vector<hq::WorksheetLine> lines;
    lines.clear();
    hq::DecodeClipBlock(bytes, lines);
    return 0;
}
