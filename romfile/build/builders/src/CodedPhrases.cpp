/*
 * Writes the phrases of RomFamily 3 and 4: each unique voice's code bytes once, nibble-swapped on
 * request, each padded with 0x08 to the device's boundary unit, then the blank fill up to the data
 * end.
 */
#include "CodedPhrases.h"

#include "PhraseChannels.h"

#include <span>
#include <vector>

namespace hq {

bool BuildCodedPhrases(ImageBuild& build, bool swapNibbles) {
    RomImage& image = build.image;
    const int64_t unit = BoundaryUnitOf(build.device);
    std::vector<uint8_t> codes;
    const bool ok = build.ForEachUniqueVoice([&](const WorksheetLine& line) {
        // Two codes share a byte, so 9 samples give 4 bytes; a non-positive count writes and pads
        // nothing.
        const int64_t b = line.sampleCount > 0 ? line.sampleCount / 2 : 0;
        if (b > 0 && !build.CodedBytes(line, b, codes)) return false;
        const std::span<const uint8_t> bytes(codes.data(), static_cast<std::size_t>(b));
        if (swapNibbles) AppendNibbleSwapped(image, bytes);
        else image.Append(bytes);
        PadToBoundary(image, b, unit, 0x08);
        return true;
    });
    if (!ok) return false;
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

}  // namespace hq
