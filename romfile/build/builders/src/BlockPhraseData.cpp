/*
 * Appends every unique voice's phrase data for families 6 and 7 as whole 128-byte blocks, either
 * padded nibble-swapped 4-bit bytes or packed 3-bit codes.
 */
#include "BlockPhraseData.h"

#include "hq/romf/Family5to7Formats.h"

namespace hq {

namespace {

constexpr uint8_t kBlockPad = 0x08;

}  // namespace

bool AppendBlockPhraseData(ImageBuild& build, bool evenSamples) {
    RomImage& image = build.image;
    std::vector<uint8_t> coded;
    return build.ForEachUniqueVoice([&](const WorksheetLine& line) {
        int64_t n = line.sampleCount > 0 ? line.sampleCount : 0;
        // Clearing bit 0 rounds down to even, e.g. 7 samples become 6.
        if (evenSamples) n &= ~int64_t{1};
        if (line.method == CodingMethod::Adpcm_4bit) {
            const int64_t b = n / 2;
            if (b > 0 && !build.CodedBytes(line, b, coded)) return false;
            for (int64_t i = 0; i < b; ++i) image.Append(NibbleSwap(coded[i]));
            // Pads to the next block boundary, e.g. b = 200 gets 56 pad bytes to reach 256; b = 0
            // pads nothing.
            image.AppendFill(kBlockPad, UnitCeil(b, kThreeBitBlockBytes) - b);
            return true;
        }
        // The 3-bit method: n codes from ceil(n / 2) coded bytes.
        if (n > 0 && !build.CodedBytes(line, (n + 1) / 2, coded)) return false;
        image.Append(PackThreeBitBlocks(ThreeBitCodes(coded, n)));
        return true;
    });
}

}  // namespace hq
