// RomFamily 10 (KVK6279, KVK6275, KVK6271, KVK62P71, KVK6277), 11 (KVK6253)
// and 14 (KVK6254): the user-address table, the phrase table of start and
// end addresses, the constant control block, then every voice as 8-bit PCM.
// Families 10 and 11 put the silence codes that Create ROM File found
// missing before and after each phrase's samples; their phrase tables
// cover them.
#include <set>

#include "hq/romf/Family10to14Formats.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/SilenceAdjustment.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

bool IsUsedVoice(const WorksheetLine& line) {
    return line.used != 0 && line.kind == LineKind::Voice;
}

bool BuildPcmEditRom(ImageBuild& build) {
    const DeviceParams& device = build.device;
    const WorksheetDocument& doc = build.doc;
    RomImage& image = build.image;
    const int32_t family = device.RomFamily;
    const bool addsSilence = family != 14;
    const PcmEditRomLayout layout = PcmEditRomLayoutOf(family);

    image.Append(PcmEditRomUserAddressTable(doc.Lines, device));

    // Families 10 and 11 take the addresses from a copy moved by the silence
    // codes; only the first line of each phrase number writes its entry
    // there, while in family 14 every line does (the lines of one phrase
    // share one voice, so they write the same entry).
    WorksheetLines moved;
    if (addsSilence) {
        moved = doc.Lines;
        AddPhraseSilence(moved, doc.SilenceTable);
    }
    const WorksheetLines& placed = addsSilence ? moved : doc.Lines;
    image.FillTo(layout.phraseTable, 0x00);
    image.AppendFill(0x00, static_cast<int64_t>(device.MaxPhrase) * 8);
    std::set<int32_t> written;
    for (const WorksheetLine& line : placed) {
        if (!IsUsedVoice(line)) continue;
        if (!written.insert(line.phraseNumber).second && addsSilence) continue;
        if (line.path[0] == '\0') continue;
        const auto entry = PcmEditRomPhraseEntry(family, line, NearestRateIndex(device, line.samplingRate));
        image.PutAt(layout.phraseTable + static_cast<int64_t>(line.phraseNumber) * 8, entry);
    }

    image.FillTo(layout.controlBlock, 0x00);
    image.Append(PcmEditRomControlBlock(family));

    const bool ok = build.ForEachUniqueVoice([&](const WorksheetLine& line) {
        const int64_t n = line.sampleCount > 0 ? line.sampleCount : 0;
        PhraseSilence silence;
        if (addsSilence && line.phraseNumber >= 0 &&
            static_cast<std::size_t>(line.phraseNumber) < doc.SilenceTable.size())
            silence = doc.SilenceTable[static_cast<std::size_t>(line.phraseNumber)];
        image.AppendFill(0x00, silence.head);
        if (n > 0 && !build.ReadSamples(line)) return false;
        const bool straight = addsSilence && line.method == CodingMethod::StraightPcm8;
        for (int64_t i = 0; i < n; ++i) {
            const int16_t s = doc.WorkPcmA[static_cast<std::size_t>(i)];
            image.Append(straight ? StraightByte(s) : LinearToNonlinear(s));
        }
        image.AppendFill(0x00, silence.tail);
        return true;
    });
    if (!ok) return false;

    // The ROM is sized for the data and all the silence codes the check
    // counted (a phrase on several lines is counted on each, but written
    // once), so the fill runs from the image's end to that unit.
    build.BlankFillToUnit(static_cast<int64_t>(doc.DataEnd) + (addsSilence ? doc.SilenceTotal : 0));
    return true;
}

}  // namespace

bool BuildRomFamily10(ImageBuild& build) { return BuildPcmEditRom(build); }
bool BuildRomFamily11(ImageBuild& build) { return BuildPcmEditRom(build); }
bool BuildRomFamily14(ImageBuild& build) { return BuildPcmEditRom(build); }

}  // namespace hq
