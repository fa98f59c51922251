/*
 * Converts an old ".MKE"/".MKX" header and line block into a WorksheetImage. The header fields are
 * rewritten in place, and each old 512-byte line is copied into a zeroed record of today's line
 * size, decoded, and then has its new fields set.
 */
#include <cstring>

#include "hq/Bytes.h"
#include "hq/romf/OldWorksheets.h"

namespace hq {

void ConvertMkeWorksheet(std::span<const std::uint8_t, kMkeHeaderSize> oldHeader,
                         std::span<const std::uint8_t, kMkeBlockSize> oldLines, WorksheetImage& image) {
    WorksheetHeader& h = image.header;
    h.version = 1;
    // The model is the 20-byte field at offset 4, and the title is the 128 bytes at offset 24; any
    // other model leaves chipNumber as the image came in.
    const std::string model = GetFixedString(oldHeader.data() + 4, 20);
    if (model == "KVK6247") WriteText(h.chipNumber, "6247");
    else if (model == "ZN9987") WriteText(h.chipNumber, "9987");
    WriteText(h.title, GetFixedString(oldHeader.data() + 24, 128));
    WriteText(h.serialRom, "");

    for (std::size_t i = 0; i < kWorksheetLineCount; ++i) {
        // The old line is the first 512 bytes of today's line; the rest of
        // it starts from zero.
        std::array<std::uint8_t, kWorksheetLineSize> raw{};
        const std::uint8_t* old = oldLines.data() + i * kMkeLineSize;
        // Bytes 500..503 of raw stay zero from its initialiser.
        std::memcpy(raw.data(), old, 500);        // used .. method
        std::memcpy(raw.data() + 504, old + 504, 8);  // romStart, romEnd
        WorksheetLine line = DecodeLine(raw);
        // These fields are forced regardless of what the copied bytes decoded to.
        line.singleFlag = 0;
        line.romDataEnd = GetI32(old + 508);
        line.attribute.fill(0);
        // The old record has no file time, so the image's own line keeps supplying it.
        line.fileTime = image.lines[i].fileTime;
        image.lines[i] = line;
    }
}

}  // namespace hq
