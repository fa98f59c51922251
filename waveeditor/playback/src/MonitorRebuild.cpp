/*
 * Builds the play buffer from the document's channel buffers and runs the monitor conversion on it
 * in place. MonitorRebuild copies the shown channel into playBuffer, or interleaves L and R in
 * synchronous stereo, then hands the result to ApplyMonitorMode. ApplyMonitorMode leaves 16-bit
 * PCM alone, rounds to 8 bits itself, or passes the samples to the codec library's adpcmReset and
 * adpcmEva. Errors go to the UserPrompt given.
 */
#include "hq/wedt/MonitorRebuild.h"

#include <algorithm>
#include <cstring>

#include "CRuvADPCM.h"

namespace hq::wedt {

std::int64_t PlayFrames(const CHq7WedtDoc& doc) { return doc.Count(doc.ShownChannel()); }

int PlayChannels(const CHq7WedtDoc& doc) { return doc.IsStereo() && !doc.IsAsynchronous() ? 2 : 1; }

void ReduceTo8Bits(std::int16_t* samples, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        int s = samples[i];
        // Adding 128 before the truncating division rounds halves away from zero, and the clamps
        // keep the sum in 16 bits: 383 gives 511 then 256, 384 gives 512, -129 gives -257 then
        // -256, and 32767 stays 32767 then 32512.
        s = s > 0 ? std::min(s + 128, 32767) : std::max(s - 128, -32768);
        samples[i] = static_cast<std::int16_t>(s / 256 * 256);
    }
}

bool ApplyMonitorMode(std::int16_t* samples, std::int64_t frames, int channels, int mode, UserPrompt& prompt) {
    // 16-bit PCM and an empty buffer need no conversion and count as success.
    if (mode == METHOD_16BIT_PCM || frames <= 0) return true;
    const std::int64_t count = frames * channels;
    if (mode == METHOD_8BIT_PCM) {
        ReduceTo8Bits(samples, count);
        return true;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = 0;
    format.nChannels = static_cast<std::uint16_t>(channels);
    format.wBitsPerSample = 16;
    // The mode is range-checked before it is narrowed to char, so 12 is refused without calling
    // the codec.
    if (mode < 0 || mode > 9 || adpcmReset(format, static_cast<char>(mode)) != 0) {
        prompt.Error(kConvertInitErrorText);
        return false;
    }
    // The library counts bytes in 32 bits; the buffers stay well below 2 GiB.
    const auto bytes = static_cast<std::uint32_t>(count * 2);
    // The codec must report one unit per sample: 700 stereo frames are 1400 samples in 2800 bytes.
    if (adpcmEva(samples, bytes) != static_cast<std::uint32_t>(count)) {
        prompt.Error(kConvertErrorText);
        return false;
    }
    return true;
}

void MonitorRebuild(CHq7WedtDoc& doc) { MonitorRebuild(doc, doc.Prompt()); }

void MonitorRebuild(CHq7WedtDoc& doc, UserPrompt& prompt) {
    const std::int64_t frames = PlayFrames(doc);
    const int channels = PlayChannels(doc);
    // A play buffer too small for frames x channels is left as it was, with no message.
    if (static_cast<std::int64_t>(doc.playBuffer.size()) < frames * channels) return;
    std::int16_t* out = doc.playBuffer.data();
    if (channels == 2) {
        const std::int16_t* l = doc.bufferL.data();
        const std::int16_t* r = doc.bufferR.data();
        for (std::int64_t i = 0; i < frames; ++i) {
            out[2 * i] = l[i];
            out[2 * i + 1] = r[i];
        }
    } else if (frames > 0) {
        std::memcpy(out, doc.Buffer(doc.ShownChannel()).data(), static_cast<std::size_t>(frames) * 2);
    }
    ApplyMonitorMode(out, frames, channels, doc.monitorMode, prompt);
}

}  // namespace hq::wedt
