// RomFamily 13 (KVK6284, KVK6289): the phrases only, from address 0; the
// chip finds them through the control table written beside the image.  A
// stereo voice is stored channel after channel, left first, and in boundary
// layout each channel is padded on its own to the boundary unit.  The image
// before its blank fill is also left as the unpadded copy for Create ROM
// File.
#include "PhraseChannels.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

bool AppendPhrase13(ImageBuild& build, const WorksheetLine& line, std::vector<uint8_t>& codes) {
    RomImage& image = build.image;
    const int64_t n = SamplesOf(line);
    const int channels = line.stereo != 0 ? 2 : 1;
    const int64_t unit = BoundaryUnitOf(build.device);

    switch (line.method) {
    case CodingMethod::Adpcm_4bit:
    case CodingMethod::Adpcm2_4bit:
    case CodingMethod::Adpcm2_5bit:
    case CodingMethod::Adpcm2_6bit:
    case CodingMethod::Adpcm2_7bit:
    case CodingMethod::Adpcm2_8bit: {
        // 4-bit codes two to a byte, nibble-swapped; the wider codes one to
        // a byte as they are.  The coded data hold the left channel's bytes,
        // then the right channel's.
        const bool fourBit =
            line.method == CodingMethod::Adpcm_4bit || line.method == CodingMethod::Adpcm2_4bit;
        const int64_t c = fourBit ? CeilDiv(n, 2) : n;
        if (c > 0 && !build.CodedBytes(line, c * channels, codes)) return false;
        for (int ch = 0; ch < channels; ++ch) {
            const std::span<const uint8_t> bytes(codes.data() + ch * c, static_cast<std::size_t>(c));
            if (fourBit) AppendNibbleSwapped(image, bytes);
            else image.Append(bytes);
            PadToBoundary(image, c, unit, fourBit ? 0x08 : 0x00);
        }
        return true;
    }
    case CodingMethod::NonlinearPcm8:
    case CodingMethod::StraightPcm8:
    case CodingMethod::StraightPcm16:
        return AppendPcmPhrase(build, line, channels, unit);
    default:
        return true;  // the chip offers no other method: nothing is stored
    }
}

}  // namespace

bool BuildRomFamily13(ImageBuild& build) {
    return BuildPhrasesWithUnpaddedCopy(
        build, [&](const WorksheetLine& line, std::vector<uint8_t>& codes) { return AppendPhrase13(build, line, codes); });
}

}  // namespace hq
