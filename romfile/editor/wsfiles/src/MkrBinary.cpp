/*
 * Turns binary ".mkr" records into a worksheet. The Decode functions read the fixed-size header,
 * phrase and slot records through the Bytes helpers; ConvertMkrWorksheet then takes the decoded
 * header, phrases and slots. It sets the chip by catalogue lookup and fills lines from the start
 * of image.lines: one per used phrase when there are no sequences, otherwise one per filled slot.
 * TakePhrase is shared by both paths for the voice fields.
 */
#include "ChipLookup.h"
#include "hq/Bytes.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/OldWorksheets.h"

namespace hq {
namespace {

// Old method codes 0..12 and the CodingMethod each becomes.
constexpr std::int32_t kOldMethods[13] = {5, 6, 3, 2, 1, 7, 8, 9, 5, 5, 5, 10, 4};
// Old codes 13..16 are beep codes, and ConvertMkrWorksheet refuses anything above 16.
constexpr std::uint16_t kFirstBeepCode = 13;
constexpr std::uint16_t kLastBeepCode = 16;

// Catalogue rows whose phrase records carry attribute values.
bool IsBlockChip(std::int32_t deviceIndex) { return deviceIndex >= 12 && deviceIndex <= 14; }
// On these device indexes the phrase's valueC is stored as a silence length.
bool IsSilenceChip(std::int32_t deviceIndex) { return deviceIndex == 34 || deviceIndex == 35; }
constexpr std::int32_t kCodeChip = 40;

// Copies the voice fields and derives seconds, so 16000 samples at 8000 gives 2.0. A beep code
// maps to -1 and is stored as CodingMethod 0. romDataEnd and the attributes are left to the
// caller.
void TakePhrase(WorksheetLine& line, const MkrPhrase& p) {
    WriteText(line.path, p.path);
    WriteText(line.name, p.name);
    line.samplingRate = p.samplingRate;
    line.sampleCount = static_cast<std::int32_t>(p.sampleCount);
    line.seconds = VoiceSeconds(line.sampleCount, line.samplingRate);
    const std::int32_t method = MkrMethodOf(p.oldMethod);
    line.method = static_cast<CodingMethod>(method < 0 ? 0 : method);
    line.romStart = p.romStart;
    line.romEnd = p.romEnd;
}

}  // namespace

// Bytes 0..1 and 6..7 are not read. The two indexes are decoded, but the conversion uses the
// number strings instead.
MkrHeader DecodeMkrHeader(std::span<const std::uint8_t, kMkrHeaderSize> b) {
    MkrHeader h;
    h.phraseCount = GetU16(b.data() + 2);
    h.sequenceCount = GetU16(b.data() + 4);
    h.deviceIndex = GetU16(b.data() + 8);
    h.chipNumber = GetFixedString(b.data() + 10, 10);
    h.serialRomIndex = GetU16(b.data() + 20);
    h.serialRomNumber = GetFixedString(b.data() + 22, 10);
    return h;
}

// Bytes 122..123 between samplingRate and sampleCount are not read.
MkrPhrase DecodeMkrPhrase(std::span<const std::uint8_t, kMkrPhraseSize> b) {
    MkrPhrase p;
    p.path = GetFixedString(b.data(), 100);
    p.name = GetFixedString(b.data() + 100, 20);
    p.samplingRate = GetU16(b.data() + 120);
    p.sampleCount = GetU32(b.data() + 124);
    p.romStart = GetI32(b.data() + 128);
    p.romEnd = GetI32(b.data() + 132);
    p.romDataEnd = GetI32(b.data() + 136);
    p.valueA = GetU16(b.data() + 140);
    p.valueB = GetU16(b.data() + 142);
    p.valueC = GetU16(b.data() + 144);
    p.oldMethod = GetU16(b.data() + 146);
    return p;
}

MkrSlot DecodeMkrSlot(std::span<const std::uint8_t, kMkrSlotSize> b) {
    MkrSlot s;
    s.type = GetU16(b.data());
    s.phrase = GetU16(b.data() + 2);
    s.channel = GetU16(b.data() + 4);
    s.fade = GetU16(b.data() + 6);
    s.repeat = GetU16(b.data() + 8);
    s.level = GetU16(b.data() + 10);
    s.length = GetU16(b.data() + 12);
    s.frequency = GetU16(b.data() + 14);
    return s;
}

// For example, code 4 gives kOldMethods[4], which is 1, and code 13 gives -1.
std::int32_t MkrMethodOf(std::uint16_t oldMethod) {
    return oldMethod < 13 ? kOldMethods[oldMethod] : -1;
}

bool ConvertMkrWorksheet(const MkrHeader& header, const std::vector<MkrPhrase>& phrases,
                         const std::vector<MkrSlot>& slots, WorksheetImage& image) {
    // Every method code is checked before the image is touched, so this refusal leaves image as it
    // was.
    for (const MkrPhrase& p : phrases)
        if (p.oldMethod > kLastBeepCode) return false;

    image.header.version = 1;
    WriteText(image.header.chipNumber, header.chipNumber);
    WriteText(image.header.serialRom, header.serialRomNumber);
    WriteText(image.header.title, "");
    // The lookup uses the numbers as the header fields hold them after WriteText, so the stored
    // and the looked-up chip agree.
    if (!SetChipByNumber(image.device, ReadText(image.header.chipNumber), ReadText(image.header.serialRom)))
        return false;
    const std::int32_t device = image.device.DeviceIndex;

    std::size_t next = 0;  // next line to fill
    if (header.sequenceCount == 0) {
        for (std::size_t p = 0; p < phrases.size(); ++p) {
            const MkrPhrase& rec = phrases[p];
            if (rec.path.empty()) continue;
            // The check comes before the write, so at most the table's line count is filled.
            if (next >= kWorksheetLineCount) return false;
            WorksheetLine& l = image.lines[next++];
            InitLine(l);
            l.used = 1;
            l.chained = 0;
            l.position = ChainPosition::First;
            l.kind = LineKind::Voice;
            l.userAddress = l.phraseNumber = static_cast<std::int32_t>(p);
            TakePhrase(l, rec);
            l.romDataEnd = rec.romDataEnd;
            // The beep code becomes an offset from 13 in attribute 0, so code 15 gives 2.
            if (rec.oldMethod >= kFirstBeepCode) {
                l.kind = LineKind::Beep;
                l.attribute[0] = rec.oldMethod - kFirstBeepCode;
                l.attribute[1] = rec.valueC;
            } else if (IsBlockChip(device)) {
                l.attribute[0] = rec.valueA;
                l.attribute[1] = rec.valueB;
                l.attribute[2] = rec.valueC;
            } else if (IsSilenceChip(device)) {
                // The length from SilenceCodeToLength is scaled by two thirds and truncated toward
                // zero.
                l.attribute[1] = static_cast<std::int32_t>(SilenceCodeToLength(rec.valueC) * 2.0 / 3.0);
            } else if (device == kCodeChip) {
                l.attribute[0] = rec.valueA;
                l.attribute[1] = rec.valueB;
            }
        }
        return true;
    }

    // Slots come address-major in groups of kMaxSequence. Any trailing partial group is ignored,
    // and sequenceCount itself is not consulted.
    const std::size_t addresses = slots.size() / kMaxSequence;
    for (std::size_t a = 0; a < addresses; ++a) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(kMaxSequence); ++s) {
            const MkrSlot& slot = slots[a * kMaxSequence + s];
            if (slot.type == kMkrSlotEmpty) continue;
            if (slot.type > kMkrSlotBeep) return false;
            if (next >= kWorksheetLineCount) return false;
            WorksheetLine& l = image.lines[next++];
            InitLine(l);
            l.used = 1;
            l.chained = 1;
            l.userAddress = static_cast<std::int32_t>(a);
            // If slots 0 and 1 are filled and slot 2 is empty, slot 0 becomes First and slot 1
            // Last. A lone slot 0 becomes Single, and the final slot of a group is always Last.
            const bool nextEmpty =
                s + 1 < static_cast<std::size_t>(kMaxSequence) && slots[a * kMaxSequence + s + 1].type == kMkrSlotEmpty;
            if (s == 0) l.position = nextEmpty ? ChainPosition::Single : ChainPosition::First;
            else if (s + 1 == static_cast<std::size_t>(kMaxSequence)) l.position = ChainPosition::Last;
            else l.position = nextEmpty ? ChainPosition::Last : ChainPosition::Middle;

            switch (slot.type) {
                case kMkrSlotVoice:
                    // A phrase index is checked against the decoded records before TakePhrase
                    // reads one.
                    if (slot.phrase >= phrases.size()) return false;
                    l.kind = LineKind::Voice;
                    l.phraseNumber = slot.phrase;
                    TakePhrase(l, phrases[slot.phrase]);
                    l.attribute[0] = slot.channel;
                    l.attribute[1] = slot.fade;
                    l.attribute[2] = slot.repeat;
                    l.attribute[3] = slot.level;
                    break;
                case kMkrSlotSilence:
                    // Silence uses attributes 0 and 5; beep below uses 0, 3, 4 and 5.
                    l.kind = LineKind::Silence;
                    l.attribute[0] = slot.channel;
                    l.attribute[5] = slot.length;
                    break;
                default:  // beep
                    l.kind = LineKind::Beep;
                    l.attribute[0] = slot.channel;
                    l.attribute[3] = slot.level;
                    l.attribute[4] = slot.frequency;
                    l.attribute[5] = slot.length;
                    break;
            }
        }
    }
    return true;
}

}  // namespace hq
