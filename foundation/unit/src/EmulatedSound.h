// The emulated unit's links to the computer's sound: output and input
// through ALSA (when a device opens).  Its WAV files, which capture the
// play stream and feed the record stream, are hq/EmulatedWav.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace hq {

// Plays wire-format samples (16-bit most significant byte first, or signed
// 8-bit) without blocking; samples that do not fit are dropped.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Write(std::span<const std::uint8_t> wire) = 0;
    // nullptr when there is no sound output.
    static std::unique_ptr<SoundOutput> Open(int rate, int channels, bool eightBit);
};

// Takes 16-bit samples from the sound input without blocking.
class SoundInput {
public:
    virtual ~SoundInput() = default;
    // Appends up to `frames` frames (interleaved) that are ready; returns
    // the frames appended.
    virtual std::size_t Read(std::vector<std::int16_t>& samples, std::size_t frames) = 0;
    static std::unique_ptr<SoundInput> Open(int rate, int channels);
};

}  // namespace hq
