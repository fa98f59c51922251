// RomFamily 17 (KVK6247, KVK6244), 18 (ZN9987) and 20 (ZN9919, ZN9918,
// ZN99Q18, ZN9914, ZN9915, ZN9913, ZN99Q12): chips with an address-list
// edit ROM.  Every user address has an 8-byte entry at userAddress x 8 that
// either describes one phrase directly (method, rate, start, end) or points
// to a sequence of voice and silence elements in the sequence table behind
// the data.  The data are written first, in line order; the entries and the
// sequences are then written at their addresses.
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "PhraseChannels.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/FamilyBuilders.h"

namespace hq {

namespace {

constexpr int64_t kEntrySize = 8;
constexpr int64_t kSilentBlockSize = 20;
// The right part of a stereo sequence holds at most 2048 bytes (256 voice
// elements); a longer stereo sequence is refused with a message.
constexpr std::size_t kMaxRightSequence = 2048;
constexpr std::array<uint8_t, 8> kFamily20Fixed{0x13, 0x00, 0x08, 0x00, 0x40, 0x00, 0x08, 0x07};
// Entry of an unused user address on family 20: bytes 0x801..0x803 of the
// fixed block as a phrase.
constexpr std::array<uint8_t, 8> kFamily20Unused{0x30, 0x00, 0x08, 0x01, 0x00, 0x00, 0x08, 0x03};

using Entry = std::array<uint8_t, 8>;

// A span of ROM bytes, first and last byte.
struct Span {
    int64_t first;
    int64_t last;
};

class AddressListImage {
public:
    AddressListImage(ImageBuild& build, int32_t family) : build_(build), family_(family) {}

    bool Build();

private:
    bool AppendPhrase(const WorksheetLine& line, std::vector<uint8_t>& codes);
    bool WriteEntriesAndSequences();
    void WriteUnusedEntries(int64_t silentBlock);

    uint8_t MethodCode(CodingMethod method) const;
    uint8_t RateCode(int32_t fs) const;
    Entry Descriptor(const WorksheetLine& line, Span span) const;
    Entry VoiceElement(const WorksheetLine& line, Span span) const;
    std::vector<uint8_t> SilenceElement(const WorksheetLine& line) const;
    static Entry Pointer(int64_t first, int64_t last);
    static void PutAddress(Entry& entry, int at, int64_t address);
    // The whole line, or its left (0) or right (1) half for a stereo line.
    static Span HalfOf(const WorksheetLine& line, int half);
    void Put(int64_t offset, std::span<const uint8_t> bytes) { build_.image.PutAt(offset, bytes); }

    ImageBuild& build_;
    const int32_t family_;
};

bool AddressListImage::Build() {
    RomImage& image = build_.image;
    const std::array<int32_t, 5>& seqArea = build_.doc.SeqArea;

    // Header area: the user-address table (and on family 17 a further
    // 0x100 zero bytes), family 20 also its fixed bytes.
    image.AppendFill(0, family_ == 17 ? 0x900 : 0x800);
    if (family_ == 20) image.Append(kFamily20Fixed);

    std::vector<uint8_t> codes;
    if (!build_.ForEachUniqueVoice([&](const WorksheetLine& line) { return AppendPhrase(line, codes); }))
        return false;

    // The 20 zero bytes that unused user addresses of families 17 and 18
    // play as silence.
    int64_t silentBlock = -1;
    if (family_ != 20 && seqArea[2] == 1) {
        silentBlock = image.Size();
        image.AppendFill(0, kSilentBlockSize);
    }

    if (!WriteEntriesAndSequences()) return false;
    WriteUnusedEntries(silentBlock);
    build_.BlankFillToUnit(image.Size());
    return true;
}

bool AddressListImage::AppendPhrase(const WorksheetLine& line, std::vector<uint8_t>& codes) {
    RomImage& image = build_.image;
    const int64_t n = SamplesOf(line);
    const int channels = line.stereo != 0 ? 2 : 1;
    switch (line.method) {
    case CodingMethod::Adpcm2_2bit:
    case CodingMethod::Adpcm2_4bit:
    case CodingMethod::Adpcm_4bit: {
        // Family 17 takes the 4-bit methods, 18 and 20 the two ADPCM2
        // methods; 4-bit codes nibble-swapped, 2-bit codes as they are.
        const bool twoBit = line.method == CodingMethod::Adpcm2_2bit;
        if (family_ == 17 ? twoBit : line.method == CodingMethod::Adpcm_4bit) return true;
        const int64_t c = CeilDiv(n, twoBit ? 4 : 2);
        if (c > 0 && !build_.CodedBytes(line, c * channels, codes)) return false;
        const std::span<const uint8_t> bytes(codes.data(), static_cast<std::size_t>(c * channels));
        if (twoBit) image.Append(bytes);
        else AppendNibbleSwapped(image, bytes);
        return true;
    }
    case CodingMethod::NonlinearPcm8:
    case CodingMethod::StraightPcm8:
    case CodingMethod::StraightPcm16: {
        const bool words = line.method == CodingMethod::StraightPcm16;
        if (words && family_ == 17) return true;
        // 16-bit samples start at an even address.
        if (words && image.Size() % 2 != 0) image.Append(0x00);
        if (n > 0 && !ReadLineChannels(build_, line, channels == 2)) return false;
        for (int ch = 0; ch < channels && n > 0; ++ch) {
            const std::span<const int16_t> samples = Channel(build_, ch, n);
            if (words) AppendWordsLowFirst(image, samples);
            else if (line.method == CodingMethod::NonlinearPcm8) AppendNonlinear(image, samples);
            else AppendStraight(image, samples);
        }
        return true;
    }
    default:
        return true;  // the chip offers no other method: nothing is stored
    }
}

uint8_t AddressListImage::MethodCode(CodingMethod method) const {
    if (family_ != 17) return static_cast<uint8_t>(method);
    switch (method) {
    case CodingMethod::Adpcm2_4bit: return 1;
    case CodingMethod::StraightPcm8: return 2;
    case CodingMethod::NonlinearPcm8: return 3;
    default: return 0;  // "4bit ADPCM"
    }
}

uint8_t AddressListImage::RateCode(int32_t fs) const {
    return static_cast<uint8_t>(family_ == 17 ? RateCode12(fs) : NearestRateCode16(fs));
}

void AddressListImage::PutAddress(Entry& entry, int at, int64_t address) {
    const auto a = static_cast<uint32_t>(address);
    entry[at] = static_cast<uint8_t>(a >> 16);
    entry[at + 1] = static_cast<uint8_t>(a >> 8);
    entry[at + 2] = static_cast<uint8_t>(a);
}

Span AddressListImage::HalfOf(const WorksheetLine& line, int half) {
    if (line.stereo == 0) return {line.romStart, line.romEnd};
    const int64_t h = (int64_t{line.romEnd} - line.romStart + 1) / 2;
    const int64_t first = line.romStart + half * h;
    return {first, first + h - 1};
}

Entry AddressListImage::Descriptor(const WorksheetLine& line, Span span) const {
    Entry entry{};
    entry[0] = static_cast<uint8_t>((MethodCode(line.method) << 4) | RateCode(line.samplingRate));
    PutAddress(entry, 1, span.first);
    if (family_ == 17) {
        entry[4] = 0x00;
        PutAddress(entry, 5, span.last - 1);
    } else {
        // Position of the last code inside the last byte.
        const int64_t n = line.sampleCount;
        int64_t ep = 0;
        if (line.method == CodingMethod::Adpcm2_2bit) ep = ((n % 4) + 3) % 4;
        else if (line.method == CodingMethod::Adpcm2_4bit) ep = ((n % 2) + 1) % 2;
        entry[4] = static_cast<uint8_t>(ep << 6);
        PutAddress(entry, 5, span.last);
    }
    return entry;
}

Entry AddressListImage::VoiceElement(const WorksheetLine& line, Span span) const {
    Entry element = Descriptor(line, span);
    if (family_ == 17) element[0] |= 0x80;
    return element;
}

std::vector<uint8_t> AddressListImage::SilenceElement(const WorksheetLine& line) const {
    // The length in 4-ms units, truncated; values outside any sensible
    // length are only kept from overflowing.
    const double units = std::trunc(line.seconds * 250.0);
    const int64_t t = units >= -1e9 && units <= 1e9 ? static_cast<int64_t>(units) : 0;
    if (family_ == 17) return {static_cast<uint8_t>(t & 0x7F)};
    return {static_cast<uint8_t>(family_ == 18 ? 0x80 : 0xBF), static_cast<uint8_t>(t - 1)};
}

Entry AddressListImage::Pointer(int64_t first, int64_t last) {
    Entry entry{};
    entry[0] = 0x80;
    PutAddress(entry, 1, first);
    entry[4] = 0x00;
    PutAddress(entry, 5, last);
    return entry;
}

bool AddressListImage::WriteEntriesAndSequences() {
    const WorksheetLines& lines = build_.doc.Lines;
    const std::array<int32_t, 5>& seqArea = build_.doc.SeqArea;
    int64_t q = int64_t{seqArea[0]} - seqArea[1];
    std::vector<bool> consumed(lines.size(), false);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const WorksheetLine& line = lines[i];
        if (line.used == 0 || consumed[i]) continue;
        const int64_t at = int64_t{line.userAddress} * kEntrySize;
        const bool voice = line.kind == LineKind::Voice;
        const bool stereo = line.stereo != 0;

        if (line.chained == 0) {
            if (!voice) continue;
            Put(at, Descriptor(line, HalfOf(line, 0)));
            if (stereo) Put(at + kEntrySize, Descriptor(line, HalfOf(line, 1)));
        } else if (line.position == ChainPosition::Single) {
            if (!voice && line.kind != LineKind::Silence) continue;
            for (int half = 0; half < (stereo ? 2 : 1); ++half) {
                std::vector<uint8_t> element;
                if (voice) {
                    const Entry e = VoiceElement(line, HalfOf(line, half));
                    element.assign(e.begin(), e.end());
                } else {
                    element = SilenceElement(line);
                }
                Put(q, element);
                Put(at + half * kEntrySize, Pointer(q, q + static_cast<int64_t>(element.size()) - 1));
                q += static_cast<int64_t>(element.size());
            }
        } else if (line.position == ChainPosition::First) {
            // The lines up to and including the next last line form the
            // sequence; a stereo sequence has a left and a right part, the
            // right one written directly behind the left one.
            std::vector<uint8_t> left, right;
            for (std::size_t j = i; j < lines.size(); ++j) {
                const WorksheetLine& element = lines[j];
                if (element.used == 0) continue;
                consumed[j] = true;
                if (element.kind == LineKind::Voice) {
                    const Entry l = VoiceElement(element, HalfOf(element, 0));
                    left.insert(left.end(), l.begin(), l.end());
                    if (stereo) {
                        const Entry r = VoiceElement(element, HalfOf(element, element.stereo != 0 ? 1 : 0));
                        right.insert(right.end(), r.begin(), r.end());
                    }
                } else {
                    const std::vector<uint8_t> silence = SilenceElement(element);
                    left.insert(left.end(), silence.begin(), silence.end());
                    if (stereo) right.insert(right.end(), silence.begin(), silence.end());
                }
                if (element.position == ChainPosition::Last) break;
            }
            if (right.size() > kMaxRightSequence) {
                char text[80];
                std::snprintf(text, sizeof text, "'User No : %X' is too many sequence error.",
                              static_cast<unsigned>(line.userAddress));
                build_.prompt.Error(text);
                return false;
            }
            Put(q, left);
            Put(at, Pointer(q, q + static_cast<int64_t>(left.size()) - 1));
            q += static_cast<int64_t>(left.size());
            if (stereo) {
                Put(q, right);
                Put(at + kEntrySize, Pointer(q, q + static_cast<int64_t>(right.size()) - 1));
                q += static_cast<int64_t>(right.size());
            }
        }
        // Middle and last lines outside a sequence's walk write nothing.
    }
    return true;
}

void AddressListImage::WriteUnusedEntries(int64_t silentBlock) {
    const DeviceParams& device = build_.device;
    std::vector<bool> used(device.MaxPhrase > 0 ? static_cast<std::size_t>(device.MaxPhrase) : 0, false);
    const auto mark = [&](int64_t u) {
        if (u >= 0 && u < static_cast<int64_t>(used.size())) used[static_cast<std::size_t>(u)] = true;
    };
    for (const WorksheetLine& line : build_.doc.Lines) {
        if (line.used != 1) continue;
        mark(line.userAddress);
        if (line.stereo != 0) mark(int64_t{line.userAddress} + 1);
    }

    Entry entry{};
    if (family_ == 20) {
        entry = kFamily20Unused;
    } else if (silentBlock >= 0) {
        // The silent block as a phrase: family 17 as straight PCM with its
        // end one byte early, family 18 as nonlinear PCM.
        entry[0] = family_ == 17 ? 0x20 : 0x30;
        PutAddress(entry, 1, silentBlock);
        PutAddress(entry, 5, silentBlock + (family_ == 17 ? kSilentBlockSize - 2 : kSilentBlockSize - 1));
    } else {
        return;  // families 17 and 18 without a silent block leave them zero
    }
    for (std::size_t u = 0; u < used.size(); ++u)
        if (!used[u]) Put(static_cast<int64_t>(u) * kEntrySize, entry);
}

}  // namespace

bool BuildRomFamily17(ImageBuild& build) { return AddressListImage(build, 17).Build(); }

bool BuildRomFamily18(ImageBuild& build) { return AddressListImage(build, 18).Build(); }

bool BuildRomFamily20(ImageBuild& build) {
    // Voices too short for their method are refused before anything is
    // written.
    if (!CheckMinimumSamples(build.doc, build.prompt)) return false;
    return AddressListImage(build, 20).Build();
}

}  // namespace hq
