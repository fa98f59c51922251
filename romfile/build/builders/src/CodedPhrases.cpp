#include "CodedPhrases.h"

#include <span>
#include <vector>

namespace hq {

bool BuildCodedPhrases(ImageBuild& build, bool swapNibbles) {
    RomImage& image = build.image;
    const bool boundary = build.device.LayoutMode == 1 && build.device.BoundaryUnit > 0;
    std::vector<uint8_t> codes;
    const bool ok = build.ForEachUniqueVoice([&](const WorksheetLine& line) {
        const int64_t b = line.sampleCount > 0 ? line.sampleCount / 2 : 0;
        if (b > 0 && !build.CodedBytes(line, b, codes)) return false;
        if (swapNibbles) {
            for (int64_t i = 0; i < b; ++i) image.Append(NibbleSwap(codes[i]));
        } else {
            image.Append(std::span<const uint8_t>(codes.data(), static_cast<std::size_t>(b)));
        }
        if (boundary) image.AppendFill(0x08, UnitCeil(b, build.device.BoundaryUnit) - b);
        return true;
    });
    if (!ok) return false;
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

}  // namespace hq
