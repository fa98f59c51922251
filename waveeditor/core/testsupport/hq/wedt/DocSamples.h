// Puts given samples into a wave editor document for a test, in one of the
// editing modes, and reads its channels back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hq/wedt/WedtDoc.h"

namespace hq::wedt::test {

using Samples = std::vector<std::int16_t>;

// mode: 0 mono, 1 synchronous stereo, 2 asynchronous L active, 3 asynchronous R active.
// False when the buffers cannot hold the samples.
inline bool LoadSamples(CHq7WedtDoc& d, const Samples& left, const Samples& right, int mode, int fs) {
    d.stMo = mode == 0 ? 0 : 1;
    d.editing.synchronous = mode <= 1 ? 1 : 0;
    d.editing.activeChannel = mode == 3 ? 1 : 0;
    d.fs = fs;
    if (!d.GrowBuffers(std::max<std::int64_t>(left.size(), right.size()))) return false;
    std::copy(left.begin(), left.end(), d.bufferL.begin());
    std::copy(right.begin(), right.end(), d.bufferR.begin());
    d.countL = static_cast<std::int32_t>(left.size());
    d.countR = static_cast<std::int32_t>(right.size());
    d.modified = false;
    return true;
}

inline Samples ChannelL(const CHq7WedtDoc& d) { return Samples(d.bufferL.begin(), d.bufferL.begin() + d.countL); }
inline Samples ChannelR(const CHq7WedtDoc& d) { return Samples(d.bufferR.begin(), d.bufferR.begin() + d.countR); }

}  // namespace hq::wedt::test
