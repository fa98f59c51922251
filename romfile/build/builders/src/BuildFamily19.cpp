// RomFamily 19 (ZN9579): the phrases only, from address 0; the chip finds
// them through the control table written beside the image.  The chip plays
// one channel: a stereo voice contributes its left channel.  Coded voices are
// the block-format codec's stream as it is, block headers included; PCM
// voices are stored as 8-bit or 16-bit samples.  In boundary layout every
// phrase is padded to the boundary unit.  The image before its blank fill is
// also left as the unpadded copy for Create ROM File.
#include "PhraseChannels.h"
#include "hq/romf/CodedSize.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

bool AppendPhrase19(ImageBuild& build, const WorksheetLine& line, std::vector<uint8_t>& codes) {
    RomImage& image = build.image;
    const int64_t n = SamplesOf(line);
    const int64_t unit = BoundaryUnitOf(build.device);

    switch (line.method) {
    case CodingMethod::Adpcm2_2bit:
    case CodingMethod::Adpcm2_4bit:
    case CodingMethod::Adpcm_4bit:
    case CodingMethod::Adpcm2_5bit:
    case CodingMethod::Adpcm2_6bit:
    case CodingMethod::Adpcm2_7bit:
    case CodingMethod::Adpcm2_8bit: {
        const int64_t c = CodedSize(line.method, kBlockFormatFamily, n, 1);
        if (c > 0 && !build.CodedBytes(line, c, codes)) return false;
        image.Append(std::span<const uint8_t>(codes.data(), static_cast<std::size_t>(c)));
        const bool packedNibbles = line.method == CodingMethod::Adpcm2_2bit ||
                                   line.method == CodingMethod::Adpcm2_4bit ||
                                   line.method == CodingMethod::Adpcm_4bit;
        PadToBoundary(image, c, unit, packedNibbles ? 0x08 : 0x00);
        return true;
    }
    case CodingMethod::NonlinearPcm8:
    case CodingMethod::StraightPcm8:
    case CodingMethod::StraightPcm16:
        return AppendPcmPhrase(build, line, 1, unit);
    default:
        return true;  // the chip offers no other method: nothing is stored
    }
}

}  // namespace

bool BuildRomFamily19(ImageBuild& build) {
    return BuildPhrasesWithUnpaddedCopy(
        build, [&](const WorksheetLine& line, std::vector<uint8_t>& codes) { return AppendPhrase19(build, line, codes); });
}

}  // namespace hq
