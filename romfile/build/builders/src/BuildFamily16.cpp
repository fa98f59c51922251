// RomFamily 16 (ZN9177W): a 16-bit wide voice memory delivered as two 8-bit
// images back to back, first the high bytes, then the low bytes.  Each
// image begins with its half of a 0x1000-word header (the voice count and
// twelve words per used voice line), then holds the samples of the phrases
// from 0x1000, each phrase padded with zeros to whole 0x800-byte units; the
// low-byte image keeps the top four bits of each sample and flags the last
// sample of a phrase in bit 0.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "PhraseChannels.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

namespace {

constexpr int64_t kHeaderWords = 0x1000;
constexpr int64_t kEntryWords = 12;
// 2 + 12 x 341 = 4094 words.
constexpr int64_t kMaxEntries = (kHeaderWords - 2) / kEntryWords;
constexpr int64_t kPhraseUnit = 0x800;

uint8_t RateByte16(int32_t rateIndex) {
    switch (rateIndex) {
    case 1: return 0x53;
    case 2: return 0x64;
    default: return 0x40;
    }
}

uint16_t Word(uint32_t high, uint32_t low) {
    return static_cast<uint16_t>(((high & 0xFF) << 8) | (low & 0xFF));
}

// The twelve header words of one used voice line.
std::array<uint16_t, kEntryWords> HeaderEntry(const DeviceParams& device, const WorksheetLine& line) {
    const auto start = static_cast<uint32_t>(line.romStart);
    const auto n = static_cast<uint32_t>(SamplesOf(line));
    const auto startCode = static_cast<uint32_t>(line.attribute[0]);
    const auto endCode = static_cast<uint32_t>(line.attribute[1]);
    return {Word(start >> 11, 0x05),
            Word(start >> 19, 0x00),
            Word(n, (startCode >> 12) & 0x1),
            Word(n >> 8, (startCode >> 8) & 0xF),
            Word(n >> 16, (startCode >> 4) & 0xF),
            Word(0xAA, startCode & 0xF),
            Word(0x55, 0x06),
            Word(RateByte16(NearestRateIndex(device, line.samplingRate)), 0x00),
            Word(0x00, (endCode >> 12) & 0x1),
            Word(0x00, (endCode >> 8) & 0xF),
            Word(0x00, (endCode >> 4) & 0xF),
            Word(0x00, endCode & 0xF)};
}

}  // namespace

bool BuildRomFamily16(ImageBuild& build) {
    const WorksheetDocument& doc = build.doc;
    RomImage& image = build.image;

    // Header: the count of used voice lines (lines sharing a voice
    // included), then one entry per such line in line order.
    int64_t count = 0;
    for (const WorksheetLine& line : doc.Lines)
        if (line.used == 1 && line.kind == LineKind::Voice) ++count;
    if (count > kMaxEntries) {
        // The chip's header has room for 341 entries; lines sharing a voice
        // take entries too, so the phrase limit alone does not keep to it.
        char text[96];
        std::snprintf(text, sizeof text, "Too many phrases error. (ZN9177 Header Area : %lld at most)",
                      static_cast<long long>(kMaxEntries));
        build.prompt.Error(text);
        return false;
    }
    std::vector<uint16_t> header(kHeaderWords, 0);
    header[0] = static_cast<uint16_t>(count << 8);
    header[1] = static_cast<uint16_t>(count & 0xFF00);
    int64_t k = 0;
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used != 1 || line.kind != LineKind::Voice) continue;
        const auto entry = HeaderEntry(build.device, line);
        std::copy(entry.begin(), entry.end(), header.begin() + 2 + kEntryWords * k++);
    }

    // Pass 0 writes the high bytes, pass 1 the low bytes; each pass is an
    // image of U(DataEnd) bytes whose progress counts its voices from 1.
    for (int pass = 0; pass < 2; ++pass) {
        const int64_t imageStart = image.Size();
        for (uint16_t word : header)
            image.Append(static_cast<uint8_t>(pass == 0 ? word >> 8 : word & 0xFF));
        long long position = 0;
        for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
            if (!build.IsUniqueVoice(i)) continue;
            const WorksheetLine& line = doc.Lines[i];
            const int64_t n = SamplesOf(line);
            if (n > 0 && !ReadLineChannels(build, line, false)) return false;
            const std::span<const int16_t> samples = n > 0 ? Channel(build, 0, n) : std::span<const int16_t>();
            for (std::size_t s = 0; s < samples.size(); ++s) {
                const auto word = static_cast<uint16_t>(samples[s]);
                if (pass == 0) {
                    image.Append(static_cast<uint8_t>(word >> 8));
                } else {
                    const bool last = s + 1 == samples.size();
                    image.Append(static_cast<uint8_t>((word & 0xF0) | (last ? 0x01 : 0x00)));
                }
            }
            image.AppendFill(0x00, UnitCeil(n, kPhraseUnit) - n);
            build.progress.SetPos(++position);
        }
        const int64_t written = image.Size() - imageStart;
        image.FillTo(imageStart + build.U(std::max<int64_t>(doc.DataEnd, written)), build.Blank());
    }
    return true;
}

}  // namespace hq
