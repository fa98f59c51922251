// RomFamily 8 (KVK3317, KVK3319, KVK3315, KVK3318, KVK3311, KVK3313,
// KVK3312A, KVK33P18, KVK33P13): the edit ROM of user-address sequences, the
// phrase table, the control block with the chip's end-marker address, then
// the phrases in length-prefixed blocks (melody data as it is), the fill and
// the end marker 01 7A 00 in the last three bytes of the chip's memory.
#include <algorithm>

#include "hq/romf/EncoderMessages.h"
#include "hq/romf/Family8Format.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/MelodyFiles.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

constexpr int64_t kAdpcmBlock = 255;
constexpr int64_t kPcmBlock = 254;

// Blocks of up to `block` bytes, each behind its length byte, then 0x00.
template <typename ByteAt>
void AppendLengthBlocks(RomImage& image, int64_t count, int64_t block, ByteAt byteAt) {
    for (int64_t done = 0; done < count; done += block) {
        const int64_t length = std::min(block, count - done);
        image.Append(static_cast<uint8_t>(length));
        for (int64_t i = done; i < done + length; ++i) image.Append(byteAt(i));
    }
    image.Append(0x00);
}

bool AppendPhrase(ImageBuild& build, const WorksheetLine& line, std::vector<uint8_t>& buffer) {
    RomImage& image = build.image;
    const int64_t n = line.sampleCount > 0 ? line.sampleCount : 0;
    switch (line.method) {
    case CodingMethod::Adpcm_4bit: {
        const int64_t b = n / 2;
        if (b > 0 && !build.CodedBytes(line, b, buffer)) return false;
        AppendLengthBlocks(image, b, kAdpcmBlock, [&](int64_t i) { return NibbleSwap(buffer[i]); });
        return true;
    }
    case CodingMethod::NonlinearPcm8:
    case CodingMethod::StraightPcm8: {
        const int64_t b = n & ~int64_t{1};
        if (b > 0 && !build.ReadSamples(line)) return false;
        const std::vector<int16_t>& samples = build.doc.WorkPcmA;
        AppendLengthBlocks(image, b, kPcmBlock, [&](int64_t i) { return StraightByte(samples[i]); });
        return true;
    }
    case CodingMethod::Melody: {
        // Exactly the bytes the layout reserved: a file with fewer data
        // bytes than the line counts is refused rather than padded.
        const std::string path = ReadText(line.path);
        if (!ReadRawData(path, buffer, n, build.prompt)) return false;
        if (static_cast<int64_t>(buffer.size()) < n) return build.DataShorterThanLine(line, buffer.size(), n);
        image.Append(std::span<const uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
        return true;
    }
    default:
        return true;  // no other method reaches these chips' data
    }
}

}  // namespace

bool BuildRomFamily8(ImageBuild& build) {
    const DeviceParams& device = build.device;
    RomImage& image = build.image;

    image.Append(Family8UserAddressTable(build.doc.Lines, device.UserAddressCount));

    image.FillTo(kFamily8PhraseTable, 0x00);
    image.AppendFill(0x00, static_cast<int64_t>(device.MaxPhrase) * 4);
    for (const WorksheetLine& line : build.doc.Lines) {
        if (line.used == 0 || line.kind != LineKind::Voice || line.path[0] == '\0') continue;
        const auto entry = Family8PhraseEntry(line, NearestRateIndex(device, line.samplingRate));
        image.PutAt(kFamily8PhraseTable + static_cast<int64_t>(line.phraseNumber) * 4, entry);
    }

    image.FillTo(kFamily8ControlBlock, 0x00);
    image.Append(Family8ControlBlock(device));

    std::vector<uint8_t> buffer;
    if (!build.ForEachUniqueVoice([&](const WorksheetLine& line) { return AppendPhrase(build, line, buffer); }))
        return false;

    if (device.DeviceIndex == kKvk3317) {
        build.BlankFillToUnit(build.doc.DataEnd);
    } else {
        image.FillTo(device.MaxDataSize - 3, build.Blank());
        image.Append(kFamily8EndMarker);
        build.BlankFillToUnit(device.MaxDataSize);
    }
    return true;
}

}  // namespace hq
