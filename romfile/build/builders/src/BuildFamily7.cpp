// RomFamily 7 (KVK3322): a phrase table of block values packed in
// bit-reversed nibbles, then the phrases in whole 128-byte blocks from
// 0x800, each of an even number of samples.
#include "BlockPhraseData.h"
#include "hq/romf/Family5to7Formats.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

constexpr int64_t kDataStart = 0x800;

}  // namespace

bool BuildRomFamily7(ImageBuild& build) {
    RomImage& image = build.image;
    image.AppendFill(0x00, static_cast<int64_t>(build.device.MaxPhrase) * 8);
    // A later line of the same phrase number overwrites.
    for (const WorksheetLine& line : build.doc.Lines) {
        if (line.used == 0) continue;
        const auto entry = Family7PhraseEntry(line, NearestRateIndex(build.device, line.samplingRate));
        image.PutAt(static_cast<int64_t>(line.phraseNumber) * 8, entry);
    }
    image.FillTo(kDataStart, 0x00);
    if (!AppendBlockPhraseData(build, true)) return false;
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

}  // namespace hq
