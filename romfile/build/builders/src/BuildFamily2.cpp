// RomFamily 2 (KVK3961): a phrase table of start and end addresses, then the
// phrases as nibble-swapped code bytes.
#include <array>

#include "hq/romf/FamilyBuilders.h"

namespace hq {

bool BuildRomFamily2(ImageBuild& build) {
    RomImage& image = build.image;
    // One 8-byte entry per possible phrase, zeroed so that unused phrase numbers stay zero;
    // MaxPhrase 16 gives 128 bytes before the first phrase.
    image.AppendFill(0, static_cast<int64_t>(build.device.MaxPhrase) * 8);
    for (const WorksheetLine& line : build.doc.Lines) {
        if (line.used == 0) continue;
        const uint32_t start = static_cast<uint32_t>(line.romStart);
        const uint32_t end = static_cast<uint32_t>(line.romEnd);
        // Start and end as big-endian 24-bit addresses, last two bytes zero; a later used line
        // with the same phrase number overwrites the entry.
        const std::array<uint8_t, 8> entry{
            static_cast<uint8_t>(start >> 16), static_cast<uint8_t>(start >> 8),
            static_cast<uint8_t>(start),       static_cast<uint8_t>(end >> 16),
            static_cast<uint8_t>(end >> 8),    static_cast<uint8_t>(end),
            0x00,                              0x00};
        image.PutAt(static_cast<int64_t>(line.phraseNumber) * 8, entry);
    }

    std::vector<uint8_t> codes;
    const bool ok = build.ForEachUniqueVoice([&](const WorksheetLine& line) {
        // Two codes per byte, and an odd last sample is dropped: 7 samples give 3 bytes.
        const int64_t b = line.sampleCount > 0 ? line.sampleCount / 2 : 0;
        if (b > 0 && !build.CodedBytes(line, b, codes)) return false;
        for (int64_t i = 0; i < b; ++i) image.Append(NibbleSwap(codes[i]));
        return true;
    });
    if (!ok) return false;
    // The fill is sized from the worksheet's DataEnd, not from the bytes written.
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

}  // namespace hq
