// The document's channel buffers as the edits and their undo work on them:
// room, gaps, target channels and the untitled name of an emptied voice.
#pragma once

#include <cstdint>
#include <vector>

#include "hq/wedt/WedtDoc.h"

namespace hq::wedt {

std::int16_t* Samples(CHq7WedtDoc& doc, int channel);

// Moves the samples from `at` up by n (the caller made room).
void OpenGap(CHq7WedtDoc& doc, int channel, std::int64_t at, std::int64_t n);
// Removes n samples from `at`.
void CloseGap(CHq7WedtDoc& doc, int channel, std::int64_t at, std::int64_t n);
// Room for `samples` in every channel; false when it cannot be had.
bool EnsureCapacity(CHq7WedtDoc& doc, std::int64_t samples);

// The target channels of a stereo mode and editing setting.
std::vector<int> TargetsFor(int stMo, int synchronous, int activeChannel);

bool NoSamplesLeft(const CHq7WedtDoc& doc);
void NameUntitled(CHq7WedtDoc& doc);

}  // namespace hq::wedt
