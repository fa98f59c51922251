// The emulated unit's WAV files: the record stream read from a file
// (EmulatedUnitOptions::recordWavPath) and the play stream captured to one
// (playCapturePath), plain 16-bit PCM RIFF WAVE files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace hq {

// Writes interleaved samples through a temporary file renamed over `path`
// when complete.  False for no channel, no rate, more than 1 GiB of
// samples or a failed write.
bool WriteWav16(const std::filesystem::path& path, int rate, int channels,
                std::span<const std::int16_t> samples);
// Reads a 16-bit PCM file of one or two channels (at most 1 GiB), every
// chunk size checked against the file before anything is allocated.
// False when the file is missing, unreadable or not such a file; memory
// that runs out throws std::bad_alloc.
bool ReadWav16(const std::filesystem::path& path, std::vector<std::int16_t>& samples, int& channels,
               int& rate);

}  // namespace hq
