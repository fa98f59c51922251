// RomFamily 1 (KVK3509, KVK3505, KVK3508, KVK3501, KVK3503, KVK35P08):
// phrase table, 64 control bytes, the phrases in blocks of up to 127
// nibble-swapped code bytes behind a length byte, and the end marker 07 00.
#include <algorithm>
#include <array>

#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

// The one chip whose end marker follows the data instead of sitting at the
// top of its memory.
constexpr int32_t kKvk3503 = 4;
constexpr int kMaxBlock = 127;

constexpr std::array<uint8_t, 8> kControlHead{0x00, 0x02, 0x00, 0x00, 0x80, 0x02, 0x0F, 0x00};
constexpr std::array<uint8_t, 52> kControlTail{
    0x40, 0x02, 0x00, 0x00,                                                  // 0x1EC
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x1F0
    0x00, 0x00, 0x00, 0x00,
    0x84, 0x9A, 0xBC, 0x00, 0xDE, 0x83, 0x12, 0x03, 0x45, 0x7F, 0x83, 0x12,  // 0x200
    0x31, 0x23, 0x00, 0x84,
    0x82, 0x12, 0x9A, 0x02, 0x00, 0x88, 0x45, 0x67, 0x01, 0x23, 0x89, 0xAB,  // 0x210
    0xCD, 0xF2, 0x00, 0x00};

constexpr std::array<uint8_t, 2> kEndMarker{0x07, 0x00};

}  // namespace

bool BuildRomFamily1(ImageBuild& build) {
    const DeviceParams& device = build.device;
    RomImage& image = build.image;
    const bool markerAfterData = device.DeviceIndex == kKvk3503;

    // Phrase table: a later line of the same phrase number overwrites.
    image.AppendFill(0, static_cast<int64_t>(device.MaxPhrase) * 4 + 32);
    for (const WorksheetLine& line : build.doc.Lines) {
        if (line.used == 0) continue;
        const int32_t rateIndex = NearestRateIndex(device, line.samplingRate);
        const uint8_t rateBits = rateIndex == 0 ? 0x80 : rateIndex == 1 ? 0x40 : 0x00;
        const uint32_t start = static_cast<uint32_t>(line.romStart);
        const std::array<uint8_t, 4> entry{static_cast<uint8_t>(rateBits | (start >> 16)),
                                           static_cast<uint8_t>(start >> 8),
                                           static_cast<uint8_t>(start), 0x00};
        image.PutAt(static_cast<int64_t>(line.phraseNumber) * 4, entry);
    }

    // Control bytes; the chip bytes give the address of the end marker.
    image.Append(kControlHead);
    if (markerAfterData) image.AppendBigEndian(0, 4);
    else image.AppendBigEndian(static_cast<uint32_t>(device.MaxDataSize - 2) << 8, 4);
    image.Append(kControlTail);

    std::vector<uint8_t> codes;
    const bool ok = build.ForEachUniqueVoice([&](const WorksheetLine& line) {
        const int64_t b = line.sampleCount > 0 ? line.sampleCount / 2 : 0;
        if (b > 0 && !build.CodedBytes(line, b, codes)) return false;
        for (int64_t done = 0; done < b; done += kMaxBlock) {
            const int64_t length = std::min<int64_t>(kMaxBlock, b - done);
            image.Append(static_cast<uint8_t>(0x80 | length));
            for (int64_t i = 0; i < length; ++i) image.Append(NibbleSwap(codes[done + i]));
        }
        image.Append(0x00);
        return true;
    });
    if (!ok) return false;

    if (markerAfterData) {
        image.Append(kEndMarker);
        build.BlankFillToUnit(build.doc.DataEnd);
    } else {
        image.FillTo(device.MaxDataSize - 2, build.Blank());
        image.Append(kEndMarker);
        build.BlankFillToUnit(device.MaxDataSize);
    }
    return true;
}

}  // namespace hq
