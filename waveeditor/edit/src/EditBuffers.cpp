/*
 * Helpers that the edits and their undo use on the document's channel buffers. A gap is opened or
 * closed by shifting the channel's tail with memmove and then adjusting that channel's count.
 * OpenGap needs room that EnsureCapacity has already made. Target channels and the empty check
 * follow the stereo mode and the synchronous setting.
 */
#include "EditBuffers.h"

#include <cstring>
#include <new>

namespace hq::wedt {

std::int16_t* Samples(CHq7WedtDoc& doc, int channel) { return doc.Buffer(channel).data(); }

// Moves the samples from `at` up by n (the caller made room).
void OpenGap(CHq7WedtDoc& doc, int channel, std::int64_t at, std::int64_t n) {
    std::int16_t* buffer = Samples(doc, channel);
    const std::int64_t tail = doc.Count(channel) - at;
    // tail is the number of samples from `at` to the end, and the byte count is tail times 2, the
    // size of one sample. Opening the gap at the end (tail 0) moves nothing and only grows the
    // count.
    if (tail > 0) std::memmove(buffer + at + n, buffer + at, static_cast<std::size_t>(tail) * 2);
    doc.Count(channel) += static_cast<std::int32_t>(n);
}

// Removes n samples from `at`.
void CloseGap(CHq7WedtDoc& doc, int channel, std::int64_t at, std::int64_t n) {
    std::int16_t* buffer = Samples(doc, channel);
    // tail counts the samples after the removed block. For example, count 10, at 6 and n 4 give
    // tail 0, so nothing moves.
    const std::int64_t tail = doc.Count(channel) - at - n;
    if (tail > 0) std::memmove(buffer + at, buffer + at + n, static_cast<std::size_t>(tail) * 2);
    doc.Count(channel) -= static_cast<std::int32_t>(n);
}

bool EnsureCapacity(CHq7WedtDoc& doc, std::int64_t samples) {
    // When the buffers are already large enough, nothing grows. A size above kMaxChannelSamples is
    // refused without trying, and an allocation failure while growing becomes false.
    if (samples <= doc.capacity) return true;
    if (samples > kMaxChannelSamples) return false;
    try {
        return doc.GrowBuffers(samples);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::vector<int> TargetsFor(int stMo, int synchronous, int activeChannel) {
    if (stMo != 1) return {kChannelL};
    if (synchronous != 0) return {kChannelL, kChannelR};
    // In asynchronous stereo, any active channel other than R edits L.
    return {activeChannel == kChannelR ? kChannelR : kChannelL};
}

bool NoSamplesLeft(const CHq7WedtDoc& doc) {
    // Outside asynchronous stereo, L alone decides. In asynchronous stereo, both channels must be
    // empty.
    if (doc.stMo != 1 || doc.editing.synchronous != 0) return doc.countL == 0;
    return doc.countL == 0 && doc.countR == 0;
}

void NameUntitled(CHq7WedtDoc& doc) {
    doc.pathName = UntitledPath();
    doc.title = kUntitledName;
    doc.untitled = true;
}

}  // namespace hq::wedt
