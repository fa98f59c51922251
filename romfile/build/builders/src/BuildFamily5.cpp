// RomFamily 5 (KVK3502A, KVK3506): one phrase in a fixed frame.  0x200 zero
// bytes, the first used line's codes with their bits shuffled, then 0x89 up
// to 0x400 bytes before the end of the chip's memory and 0x88 in those last
// 0x400 bytes.
#include "hq/romf/Family5to7Formats.h"
#include "hq/romf/FamilyBuilders.h"

namespace hq {

namespace {

constexpr int64_t kDataStart = 0x200;
constexpr int64_t kTailSize = 0x400;

}  // namespace

bool BuildRomFamily5(ImageBuild& build) {
    RomImage& image = build.image;
    const int64_t maxDataSize = build.device.MaxDataSize;
    image.AppendFill(0x00, kDataStart);

    for (const WorksheetLine& line : build.doc.Lines) {
        if (line.used == 0) continue;
        const int64_t b = line.sampleCount > 0 ? line.sampleCount / 2 : 0;
        std::vector<uint8_t> codes;
        if (b > 0 && !build.CodedBytes(line, b, codes)) return false;
        for (int64_t i = 0; i < b; ++i) image.Append(Family5Byte(codes[i]));
        break;  // the chip holds one phrase
    }
    build.StepProgress();

    image.AppendFill(0x89, maxDataSize - kTailSize - image.Size());
    image.AppendFill(0x88, kTailSize);
    build.BlankFillToUnit(maxDataSize);
    return true;
}

}  // namespace hq
