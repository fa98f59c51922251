/*
 * Builds and reads clipboard wave bytes by describing samples in a WaveInfo for the wave-file
 * encoder and reader. BuildClipWave encodes straight into `out` with no extra chunks;
 * ParseClipWave probes the format, reads both channels into scratch vectors, then copies them into
 * the caller's buffers by `channel`.
 */
#include "hq/wedt/ClipWave.h"

#include <algorithm>

#include "hq/ByteSource.h"
#include "hq/WaveFile.h"

namespace hq::wedt {

bool BuildClipWave(const std::int16_t* left, const std::int16_t* right, int fs, int count,
                   std::vector<std::uint8_t>& out) {
    // A null `left`, or a zero or negative count or rate, returns false before `out` is cleared,
    // so `out` keeps its old bytes.
    if (!left || count <= 0 || fs <= 0) return false;
    WaveInfo info;
    info.is16Bit = 1;
    info.fs = fs;
    info.sampleCount = count;
    info.left = const_cast<std::int16_t*>(left);
    info.stereo = right ? 1 : 0;
    info.right = const_cast<std::int16_t*>(right);
    out.clear();
    return EncodeWave(info, nullptr, {}, out) == WaveError::None;
}

bool ParseClipWave(std::span<const std::uint8_t> bytes, std::int16_t* left, std::int16_t* right, int capacity,
                   int channel, ClipPasteResult& result) {
    MemorySource source(bytes);
    WaveInfo probe;
    if (ProbeWaveQuiet(source, probe) != WaveError::None) return false;
    const bool stereoClip = probe.stereo != 0;
    // Read into buffers of our own first, so that a clip that fails part
    // way leaves the caller's buffers untouched.
    const int n = std::max(0, std::min(capacity, probe.sampleCount));
    // Each vector has n + 1 elements, so both have storage even when n is 0.
    std::vector<std::int16_t> first(static_cast<std::size_t>(n) + 1), second(static_cast<std::size_t>(n) + 1);
    WaveInfo info;
    info.sampleCount = n;
    info.left = first.data();
    info.right = second.data();
    info.channelSelect = 2;
    if (ReadWaveQuiet(source, info) != WaveError::None) return false;
    // The count the reader left in info.sampleCount, used for every copy below.
    const int got = info.sampleCount;
    const auto end = [&](std::vector<std::int16_t>& v) { return v.begin() + got; };

    switch (channel) {
        case 0:
            if (!left) return false;
            std::copy(first.begin(), end(first), left);
            break;
        case 1:
            if (!right) return false;
            // A mono clip has no second channel, so its first channel goes to `right`.
            std::copy(stereoClip ? second.begin() : first.begin(), stereoClip ? end(second) : end(first), right);
            break;
        default:
            if (!left) return false;
            std::copy(first.begin(), end(first), left);
            if (stereoClip && right) std::copy(second.begin(), end(second), right);
            break;
    }
    result.fs = info.fs;
    result.count = got;
    // For example, a mono clip in mode 2 gives 0 and leaves `right` untouched.
    result.channel = channel == 2 && stereoClip && right ? 1 : 0;
    return true;
}

}  // namespace hq::wedt
