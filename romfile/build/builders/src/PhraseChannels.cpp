/*
 * Helpers that turn a line's samples into image bytes. ReadLineChannels reads one or two channels
 * into the document's work buffers, and Channel views what it filled, so it must run first. The
 * append functions write samples as nonlinear, straight or 16-bit bytes and pad each channel to
 * the boundary unit. BuildPhrasesWithUnpaddedCopy runs the phrase walk, saves the image to a
 * temporary file, then adds the blank fill.
 */
#include "PhraseChannels.h"

#include <filesystem>
#include <system_error>

#include "hq/AtomicFile.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/MessageDetail.h"
#include "hq/QuvoFile.h"
#include "hq/romf/VoiceHelpers.h"
#include "hq/WaveFile.h"

namespace hq {

namespace {

// The voice file's channels; 0 when its header cannot be read.
int ChannelsOf(const std::string& path) {
    // IsNotWaveFile returning 0 marks a wave file; any other file is read as a coded voice header.
    if (IsNotWaveFile(path) == 0) {
        WaveInfo info;
        info.path = path;
        if (ProbeWaveExQuiet(info, nullptr) != WaveError::None) return 0;
        return info.stereo != 0 ? 2 : 1;
    }
    CQuvoCodedFile voice;
    if (voice.ReadHeader(std::filesystem::path(path)) == 0) return 0;
    return voice.stereo != 0 ? 2 : 1;
}

}  // namespace

bool ReadLineChannels(ImageBuild& build, const WorksheetLine& line, bool bothChannels) {
    const auto named = build.LineScope(line);
    // With both channels requested, an unreadable or mono file is refused here, since ReadSamples
    // would quietly read one channel.
    if (const std::string path = ReadText(line.path); bothChannels) {
        const int channels = ChannelsOf(path);
        if (channels == 0) return build.VoiceReadFailed(path, VoiceFileProblem(path, IsNotWaveFile(path) == 0));
        if (channels == 1) return build.VoiceReadFailed(path, "It has one channel; the line takes two.");
    }
    // IntoB leaves the second channel in WorkPcmB, where Channel(build, 1, n) finds it.
    return build.ReadSamples(line, bothChannels ? ImageBuild::SecondChannel::IntoB
                                                : ImageBuild::SecondChannel::None);
}

std::span<const int16_t> Channel(const ImageBuild& build, int channel, int64_t n) {
    const std::vector<int16_t>& buffer = channel == 0 ? build.doc.WorkPcmA : build.doc.WorkPcmB;
    // n must not exceed what the last read filled; the view holds until the buffers are grown
    // again.
    return std::span<const int16_t>(buffer.data(), static_cast<std::size_t>(n));
}

void AppendNonlinear(RomImage& image, std::span<const int16_t> samples) {
    for (int16_t s : samples) image.Append(LinearToNonlinear(s));
}

void AppendStraight(RomImage& image, std::span<const int16_t> samples) {
    for (int16_t s : samples) image.Append(StraightByte(s));
}

void AppendWordsHighFirst(RomImage& image, std::span<const int16_t> samples) {
    for (int16_t s : samples) {
        // Each sample is written as its 16-bit two's-complement pattern: -2 gives FF FE high
        // first, FE FF low first.
        const auto word = static_cast<uint16_t>(s);
        image.Append(static_cast<uint8_t>(word >> 8));
        image.Append(static_cast<uint8_t>(word));
    }
}

void AppendWordsLowFirst(RomImage& image, std::span<const int16_t> samples) {
    for (int16_t s : samples) {
        const auto word = static_cast<uint16_t>(s);
        image.Append(static_cast<uint8_t>(word));
        image.Append(static_cast<uint8_t>(word >> 8));
    }
}

void AppendNibbleSwapped(RomImage& image, std::span<const uint8_t> data) {
    for (uint8_t b : data) image.Append(NibbleSwap(b));
}

void PadToBoundary(RomImage& image, int64_t written, int64_t unit, uint8_t pad) {
    // Pads up to the next multiple of unit; a unit of 0 adds no padding, and 300 bytes with unit
    // 256 get 212 pad bytes.
    if (unit > 0) image.AppendFill(pad, UnitCeil(written, unit) - written);
}

void AppendPcmChannel(RomImage& image, CodingMethod method, std::span<const int16_t> samples, int64_t unit) {
    const auto n = static_cast<int64_t>(samples.size());
    if (method == CodingMethod::NonlinearPcm8) {
        AppendNonlinear(image, samples);
        // Each format pads with its own silence: the nonlinear code of 0 here, 0x00 for straight
        // bytes and for words.
        PadToBoundary(image, n, unit, LinearToNonlinear(0));
    } else if (method == CodingMethod::StraightPcm8) {
        AppendStraight(image, samples);
        PadToBoundary(image, n, unit, 0x00);
    } else {
        AppendWordsHighFirst(image, samples);
        // Words take two bytes per sample, so the boundary is measured on 2n.
        PadToBoundary(image, 2 * n, unit, 0x00);
    }
}

bool AppendPcmPhrase(ImageBuild& build, const WorksheetLine& line, int channels, int64_t unit) {
    const int64_t n = SamplesOf(line);
    // A zero-sample line reads nothing and appends empty channels, which need no padding.
    if (n > 0 && !ReadLineChannels(build, line, channels == 2)) return false;
    // Channels are written one after the other, each padded on its own, not interleaved.
    for (int ch = 0; ch < channels; ++ch) {
        const std::span<const int16_t> samples = n > 0 ? Channel(build, ch, n) : std::span<const int16_t>();
        AppendPcmChannel(build.image, line.method, samples, unit);
    }
    return true;
}

int64_t BoundaryUnitOf(const DeviceParams& device) {
    // Padding applies only in layout mode 1 with a positive unit; 0 tells callers to pad nothing.
    return device.LayoutMode == 1 && device.BoundaryUnit > 0 ? device.BoundaryUnit : 0;
}

bool BuildPhrasesWithUnpaddedCopy(
    ImageBuild& build,
    const std::function<bool(const WorksheetLine& line, std::vector<uint8_t>& codes)>& appendPhrase) {
    std::error_code ec;
    // Any old copy is removed first, so a failed write leaves no stale file behind; the error code
    // keeps a missing file from throwing.
    std::filesystem::remove(build.TempBinaryPath(), ec);
    std::vector<uint8_t> codes;
    if (!build.ForEachUniqueVoice([&](const WorksheetLine& line) { return appendPhrase(line, codes); }))
        return false;
    // The copy is the image as it stands after the phrases, before the blank fill below.
    if (!WriteFileAtomic(build.TempBinaryPath(), build.image.bytes)) {
        const std::string message = FileErrorMessage(kMsgFileWriteError, build.TempBinaryPath(), FileAccess::Write);
        std::filesystem::remove(build.TempBinaryPath(), ec);
        // Only the binary image is made from the copy.
        if (build.doc.BinaryMake != 0) {
            build.prompt.Error(message);
            return false;
        }
    }
    // When no binary image is made, a failed copy is passed over and the build goes on.
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

}  // namespace hq
