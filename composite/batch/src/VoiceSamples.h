// Reading a voice file's samples whole and writing them back in the same
// kind, for the batch operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"

namespace hq::comp {

// What a file held, and how to write it back.
struct VoiceSamples {
    bool isPcm = false;          // ".pcm" voice file, else WAV
    CQuvoFile pcm;               // the voice file's header fields
    WaveInfo wave;               // the WAV file's format
    VoiceHeaderBlock waveHeader; // its "hqhd" block, when it has one
    int fs = 0;
    bool stereo = false;
    std::vector<std::int16_t> left, right;
    std::string problem;  // why the read failed, when it can be told
    std::error_code writeError;  // the system's reason when the write failed
};

// Memory: more samples than the file's kind (or the batch operation) can
// hold.
enum class SampleIo { Ok, Open, Read, Write, Memory };

// Reads the header, checks the sample count against the file's length and
// reads every sample (a mono file into left only).  On failure v.problem
// says why, as far as the file shows.  Memory that runs out throws
// std::bad_alloc.
SampleIo ReadVoiceSamples(const std::string& path, VoiceSamples& v);

// Writes left and right (left.size() samples per channel) back in the
// file's kind: a voice file with a fresh header, a WAV file with its "hqhd"
// block (sample count updated, no coded data).  The file is replaced only
// when the new one is complete, and keeps its mode.  On a failed write,
// v.writeError holds the system's reason (disk full, ...) when it gave one.
SampleIo WriteVoiceSamples(const std::string& path, VoiceSamples& v);

// Replaces target with bytes through a temporary file beside it, keeping the
// mode of the old file (or of modeFrom when given).  A symbolic link is
// followed.  On failure *error (when given) takes the system's reason.
bool ReplaceFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
                 const std::filesystem::path* modeFrom = nullptr, std::error_code* error = nullptr);

}  // namespace hq::comp
