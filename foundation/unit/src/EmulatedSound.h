// The emulated unit's links to the computer: sound output and input through
// ALSA (when a device opens), and plain 16-bit PCM WAV files for capturing
// the play stream and feeding the record stream.
#pragma once

#include <cstdint>
#include <filesystem>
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

// A 16-bit PCM RIFF WAVE file: written through a temporary file; read with
// every size checked against the file.
bool WriteWav16(const std::filesystem::path& path, int rate, int channels,
                std::span<const std::int16_t> samples);
bool ReadWav16(const std::filesystem::path& path, std::vector<std::int16_t>& samples, int& channels,
               int& rate);

}  // namespace hq
