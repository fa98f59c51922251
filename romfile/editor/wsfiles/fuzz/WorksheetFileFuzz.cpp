// Feeds arbitrary bytes to every worksheet reader and to the clipboard
// block decoder: none may crash, read out of bounds or allocate wildly.
#include <cstddef>
#include <cstdint>
#include <span>

#include "hq/WorksheetClipboard.h"
#include "hq/WorksheetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    static const hq::WorksheetDocument doc;
    for (hq::WorksheetFormat format : {hq::WorksheetFormat::Rmf, hq::WorksheetFormat::Mke, hq::WorksheetFormat::Mkr}) {
        hq::WorksheetImage image;
        image.header = doc.Header;
        image.device = doc.Device;
        hq::DecodeWorksheetFile(bytes, format, image);
    }
    std::vector<hq::WorksheetLine> lines;
    hq::DecodeClipBlock(bytes, lines);
    return 0;
}
