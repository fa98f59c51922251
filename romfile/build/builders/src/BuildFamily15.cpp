// RomFamily 15 (ZN9945, ZN9941, ZN35548, ZN35593, ZN35552, ZN35577): a
// 248-entry phrase table whose entries describe voices (with the silence
// that follows each), melodies and beeps, eight chip bytes, the phrase data
// from 0x7C8, and the end marker in the last three bytes of the chip's
// memory.
#include <array>
#include <cstdio>

#include "PhraseChannels.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/MelodyFiles.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

constexpr int64_t kEntrySize = 8;
constexpr int64_t kTableSize = 248 * kEntrySize;  // up to 0x7C0
// ZN35577 takes fixed chip bytes and no end marker.
constexpr int32_t kZn35577 = 39;
constexpr std::array<uint8_t, 8> kZn35577ChipBytes{0x00, 0x30, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00};
constexpr std::array<uint8_t, 3> kEndMarker{0x77, 0xAB, 0xF6};

// Method code of the entry's first byte: 3 nonlinear, 2 straight PCM, 0
// for "4bit ADPCM" (and anything else).
uint8_t MethodCode15(CodingMethod method) {
    if (method == CodingMethod::NonlinearPcm8) return 3;
    if (method == CodingMethod::StraightPcm8) return 2;
    return 0;
}

// Rate code by the index of the chip's nearest rate.
uint8_t RateCode15(int32_t rateIndex) {
    switch (rateIndex) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 2;
    case 4: return 5;
    case 5: return 6;
    case 6: return 4;
    default: return 0;
    }
}

std::array<uint8_t, 8> AddressEntry(uint8_t byte0, uint8_t byte1Bits, uint8_t byte4, int32_t start, int32_t end) {
    const auto s = static_cast<uint32_t>(start);
    const auto e = static_cast<uint32_t>(end);
    return {byte0,
            static_cast<uint8_t>(((s >> 16) & 7) | byte1Bits),
            static_cast<uint8_t>(s >> 8),
            static_cast<uint8_t>(s),
            byte4,
            static_cast<uint8_t>((e >> 16) & 7),
            static_cast<uint8_t>(e >> 8),
            static_cast<uint8_t>(e)};
}

std::array<uint8_t, 8> Entry15(const DeviceParams& device, const WorksheetLine& line) {
    if (line.kind == LineKind::Beep) {
        // Frequency in bits 6..5 of the first byte, type in bits 4..3 of the
        // second.
        return {static_cast<uint8_t>(0x80 + line.attribute[1] * 32),
                static_cast<uint8_t>(0x40 | ((line.attribute[0] & 3) << 3)),
                0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
    }
    if (line.method == CodingMethod::Melody)
        return AddressEntry(0x20, static_cast<uint8_t>(line.attribute[1] << 3), 0x80, line.romStart, line.romEnd);
    // The silence after the voice as a silence code (b << 8) | a: a x b x
    // 1.5 ms, with b - 1 in the second byte and a - 1 in the fifth.
    const int32_t code = SilenceLengthToCode(line.attribute[1] * 1.5);
    const int32_t a = code & 0xFF;
    const int32_t b = (code >> 8) & 0xFF;
    const uint8_t byte0 = static_cast<uint8_t>(
        (MethodCode15(line.method) << 5) | RateCode15(NearestRateIndex(device, line.samplingRate)));
    return AddressEntry(byte0, static_cast<uint8_t>((b - 1) << 3), static_cast<uint8_t>(0x80 | (a - 1)),
                        line.romStart, line.romEnd);
}

bool AppendPhrase15(ImageBuild& build, const WorksheetLine& line, std::vector<uint8_t>& buffer) {
    RomImage& image = build.image;
    const int64_t n = SamplesOf(line);
    switch (line.method) {
    case CodingMethod::Melody: {
        // Exactly the bytes the layout reserved: a melody file with fewer
        // data bytes than the line counts is refused rather than padded, and
        // a longer one is cut there.
        if (!ReadMelodyData(ReadText(line.path), buffer, n, build.prompt)) {
            build.prompt.Error(kMsgFileReadError);
            return false;
        }
        if (static_cast<int64_t>(buffer.size()) < n) return build.DataShorterThanLine(line, buffer.size(), n);
        image.Append(std::span<const uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
        return true;
    }
    case CodingMethod::Adpcm_4bit: {
        const int64_t c = CeilDiv(n, 2);
        if (c > 0 && !build.CodedBytes(line, c, buffer)) return false;
        AppendNibbleSwapped(image, std::span<const uint8_t>(buffer.data(), static_cast<std::size_t>(c)));
        return true;
    }
    case CodingMethod::NonlinearPcm8:
    case CodingMethod::StraightPcm8: {
        if (n > 0 && !ReadLineChannels(build, line, false)) return false;
        const std::span<const int16_t> samples = n > 0 ? Channel(build, 0, n) : std::span<const int16_t>();
        if (line.method == CodingMethod::NonlinearPcm8) AppendNonlinear(image, samples);
        else AppendStraight(image, samples);
        return true;
    }
    default:
        return true;  // the chip offers no other method: nothing is stored
    }
}

}  // namespace

bool BuildRomFamily15(ImageBuild& build) {
    WorksheetDocument& doc = build.doc;
    const DeviceParams& device = build.device;
    RomImage& image = build.image;

    // The silences after the voices must be representable as silence codes.
    RecalcSilenceValues(doc, build.prompt);

    // Phrase table: voice lines with a voice file and beep lines, in line
    // order (a later line of the same phrase number overwrites).
    image.AppendFill(0, kTableSize);
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used != 1) continue;
        const bool voice = line.kind == LineKind::Voice && !ReadText(line.path).empty();
        if (!voice && line.kind != LineKind::Beep) continue;
        if (line.phraseNumber < 0 || line.phraseNumber >= device.MaxPhrase ||
            int64_t{line.phraseNumber} * kEntrySize >= kTableSize) {
            char text[80];
            std::snprintf(text, sizeof text, "'Phrase No : %X' is out of range for this device.",
                          static_cast<unsigned>(line.phraseNumber));
            build.prompt.Error(text);
            return false;
        }
        image.PutAt(line.phraseNumber * kEntrySize, Entry15(device, line));
    }

    // Chip bytes: the marker address MaxDataSize - 3, then 0x80 and the
    // last address MaxDataSize - 1.
    if (device.DeviceIndex == kZn35577) {
        image.Append(kZn35577ChipBytes);
    } else {
        image.AppendBigEndian(static_cast<uint32_t>(device.MaxDataSize - 3), 4);
        image.AppendBigEndian(0x80000000u | static_cast<uint32_t>(device.MaxDataSize - 1), 4);
    }

    std::vector<uint8_t> buffer;
    if (!build.ForEachUniqueVoice(
            [&](const WorksheetLine& line) { return AppendPhrase15(build, line, buffer); }))
        return false;

    image.FillTo(int64_t{device.MaxDataSize} - 3, build.Blank());
    if (device.DeviceIndex == kZn35577) image.AppendFill(build.Blank(), 3);
    else image.Append(kEndMarker);
    build.BlankFillToUnit(device.MaxDataSize);
    return true;
}

}  // namespace hq
