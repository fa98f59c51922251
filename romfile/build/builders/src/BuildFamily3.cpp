// RomFamily 3 (KVK1971, KVK3121): the phrases only, as nibble-swapped code
// bytes, each rounded up with 0x08 bytes to the boundary unit in boundary
// layout.
#include "hq/FamilyBuilders.h"

namespace hq {

bool BuildRomFamily3(ImageBuild& build) {
    RomImage& image = build.image;
    const bool boundary = build.device.LayoutMode == 1 && build.device.BoundaryUnit > 0;
    std::vector<uint8_t> codes;
    const bool ok = build.ForEachUniqueVoice([&](const WorksheetLine& line) {
        const int64_t b = line.sampleCount > 0 ? line.sampleCount / 2 : 0;
        if (b > 0 && !build.CodedBytes(line, b, codes)) return false;
        for (int64_t i = 0; i < b; ++i) image.Append(NibbleSwap(codes[i]));
        if (boundary) image.AppendFill(0x08, UnitCeil(b, build.device.BoundaryUnit) - b);
        return true;
    });
    if (!ok) return false;
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

}  // namespace hq
