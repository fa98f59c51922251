// Pieces shared by the builders of RomFamily 3, 4, 13, 15, 16, 17, 18, 19 and 20:
// a line's samples channel by channel, the chips' PCM byte formats, the
// boundary padding and the unpadded copy of the image that Create ROM File
// keeps for the control-table families.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "hq/CeilDiv.h"
#include "hq/romf/ImageBuilder.h"

namespace hq {

// The line's sample count, 0 when negative.
inline int64_t SamplesOf(const WorksheetLine& line) {
    return line.sampleCount > 0 ? line.sampleCount : 0;
}

// Reads the line's samples: the left (or only) channel into WorkPcmA and,
// with bothChannels, the right channel into WorkPcmB.  With bothChannels
// the voice file must still hold two channels, as the line says: a file
// that has become mono since it was registered is "File read error.", like
// one that has become shorter.  False after the message.
bool ReadLineChannels(ImageBuild& build, const WorksheetLine& line, bool bothChannels);

// The first n samples of the left (0) or right (1) channel that
// ReadLineChannels left in the work buffers.
std::span<const int16_t> Channel(const ImageBuild& build, int channel, int64_t n);

// 16-bit samples as the chips' PCM bytes.
void AppendNonlinear(RomImage& image, std::span<const int16_t> samples);
void AppendStraight(RomImage& image, std::span<const int16_t> samples);
void AppendWordsHighFirst(RomImage& image, std::span<const int16_t> samples);
void AppendWordsLowFirst(RomImage& image, std::span<const int16_t> samples);

// Appends code bytes with their nibbles swapped (first 4-bit code high).
void AppendNibbleSwapped(RomImage& image, std::span<const uint8_t> data);

// Boundary layout: pad bytes after a channel of `written` bytes up to the
// next multiple of unit (nothing without a unit).
void PadToBoundary(RomImage& image, int64_t written, int64_t unit, uint8_t pad);

// The boundary unit of the chip's boundary layout; 0 in compact layout or
// without a unit, so that PadToBoundary adds nothing.
int64_t BoundaryUnitOf(const DeviceParams& device);

// One channel of a PCM phrase of RomFamily 13 and 19: nonlinear 8-bit,
// straight 8-bit, or 16-bit words high byte first (StraightPcm16), each
// padded to the boundary unit with the format's silence.
void AppendPcmChannel(RomImage& image, CodingMethod method, std::span<const int16_t> samples, int64_t unit);

// A PCM phrase of RomFamily 13 and 19: reads the line's samples and appends
// its first `channels` channels (1 or 2) with AppendPcmChannel.  False after
// the read error's message.
bool AppendPcmPhrase(ImageBuild& build, const WorksheetLine& line, int channels, int64_t unit);

// The images of RomFamily 13 and 19: appendPhrase for every distinct voice
// (with a code buffer shared over the build), then the unpadded copy of the
// phrase data ("TmpBinary.bin" at build.TempBinaryPath()), then the blank
// fill from DataEnd to U(DataEnd).  A copy of an earlier build is removed
// first, so a build that fails leaves none behind.  A copy that cannot be
// written fails the build with "File write error." when a binary image is
// to be made from it; otherwise it is left out without a message, as the
// HEX image does not depend on it.
bool BuildPhrasesWithUnpaddedCopy(
    ImageBuild& build,
    const std::function<bool(const WorksheetLine& line, std::vector<uint8_t>& codes)>& appendPhrase);

}  // namespace hq
