// RIFF WAVE files with PCM samples, and the suite's two private chunks:
// "hqhd" (a 128-byte VoiceFileHeader, written after "fmt ") and "adpm"
// (4-bit ADPCM code bytes, written after "data").
//
// Samples are exchanged as signed 16-bit values, one buffer per channel.
// Each function's ...Quiet form shows nothing and returns the reason, for
// callers that show their own message; those the wave editor calls also
// come in a plain form that reports its failure in a message box (stop
// icon) with the texts of the calling program and returns 1 or 0.  Memory
// that runs out is none of these reasons: std::bad_alloc passes to the
// caller, with nothing shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "hq/ByteSource.h"
#include "hq/FileMessages.h"
#include "hq/Prompt.h"
#include "hq/VoiceFileHeader.h"

namespace hq {

// Descriptor the caller fills and the functions update.
struct WaveInfo {
    int is16Bit = 1;        // writers: 16-bit when nonzero, else 8-bit; readers: set from the file
    int fs = 0;             // sampling rate in Hz
    int sampleCount = 0;    // writers: frames to write; readers: capacity per buffer in, frames read out
    std::string path;       // file name
    std::int16_t* left = nullptr;   // first-channel (or mono) samples
    int channelSelect = 2;  // stereo files: 0 first channel, 1 second channel, else both
    int stereo = 0;         // writers: two channels when nonzero; readers: see each function
    std::int16_t* right = nullptr;  // second-channel samples; may be null when reading
};

struct VoiceHeaderBlock {
    std::int32_t present = 0;  // 1: the "hqhd" chunk is written / was found
    VoiceFileHeader header;
};

// ReadWaveExQuiet flags.
inline constexpr int kWaveReadSamples = 1;   // read the samples
inline constexpr int kWaveReadAdpm = 2;      // read the "adpm" bytes
inline constexpr int kWaveBothChannels = 4;  // stereo: always both channels, whatever channelSelect

// Writers: create or replace info.path (written to a temporary file in the
// same folder and renamed over the old file when complete).  A rate of 0 or
// less, or a negative count, is refused as a write error before any file is
// touched; the readers refuse a rate of 0 as not PCM.  On a failed write,
// *systemError (when given) takes the system's reason (disk full, ...).
WaveError WriteWaveQuiet(const WaveInfo& info, std::error_code* systemError = nullptr);
// headerBlock.present = 1 writes the "hqhd" chunk; when the header's
// attribute has the coded-data bit, adpm must hold ceil(channels x header
// sampleCount / 2) bytes, which go into the "adpm" chunk (fewer bytes are
// refused as a write error before any file is touched).
WaveError WriteWaveExQuiet(const WaveInfo& info, const VoiceHeaderBlock& headerBlock,
                           std::span<const std::uint8_t> adpm = {}, std::error_code* systemError = nullptr);

// The file bytes the writers produce.
WaveError EncodeWave(const WaveInfo& info, const VoiceHeaderBlock* headerBlock,
                     std::span<const std::uint8_t> adpm, std::vector<std::uint8_t>& out);

// Format only: is16Bit, fs, stereo (more than one channel) and sampleCount
// (frames in the "data" chunk, not capped).  A refused file's reason, as
// a sentence for the detail of its message, goes to `reason` when given.
WaveError ProbeWaveQuiet(WaveInfo& info);
WaveError ProbeWaveQuiet(ByteSource& source, WaveInfo& info, std::string* reason = nullptr);
// As ProbeWaveQuiet, walking every chunk; headerBlock (when given) is filled
// from an "hqhd" chunk (present 0 when there is none).
WaveError ProbeWaveExQuiet(WaveInfo& info, VoiceHeaderBlock* headerBlock);
WaveError ProbeWaveExQuiet(ByteSource& source, WaveInfo& info, VoiceHeaderBlock* headerBlock);

// Format and samples: sampleCount = min(frames, capacity).  Mono files go
// into left; stereo files by channelSelect.  Afterwards stereo = 1 only
// when both channels were delivered (a null right in "both" mode skips the
// second channel; a mono file gives 0).
WaveError ReadWaveQuiet(WaveInfo& info);
WaveError ReadWaveQuiet(ByteSource& source, WaveInfo& info);

// Walks every chunk: headerBlock (when given) from "hqhd"; with
// kWaveReadSamples the samples as ReadWaveQuiet (stereo by channelSelect
// unless kWaveBothChannels); with kWaveReadAdpm the "adpm" bytes, at most
// adpm.size() of them (adpmRead, when given, receives how many).
// Without kWaveReadSamples, stereo reports whether the file has two
// channels.
WaveError ReadWaveExQuiet(WaveInfo& info, VoiceHeaderBlock* headerBlock, std::span<std::uint8_t> adpm,
                          int flags, std::size_t* adpmRead = nullptr);
WaveError ReadWaveExQuiet(ByteSource& source, WaveInfo& info, VoiceHeaderBlock* headerBlock,
                          std::span<std::uint8_t> adpm, int flags, std::size_t* adpmRead = nullptr);

// The forms that show their failure through prompt with program's texts
// (WaveErrorMessage).
int WriteWaveEx(const WaveInfo& info, const VoiceHeaderBlock& headerBlock,
                std::span<const std::uint8_t> adpm, UserPrompt& prompt, WaveProgram program);
int ProbeWaveEx(WaveInfo& info, VoiceHeaderBlock* headerBlock, UserPrompt& prompt, WaveProgram program);
int ReadWave(WaveInfo& info, UserPrompt& prompt, WaveProgram program);

// Why the readers refuse a WAV file, as a sentence for the detail of its
// message ("It is cut short: ...", "Its samples have 24 bits; ..."); empty
// when nothing wrong can be seen.  A file that cannot be opened gets
// FileProblem's reason.
std::string WaveFileProblem(ByteSource& source);
std::string WaveFileProblem(const std::string& path);

// Why a voice file cannot be read: for a WAV file WaveFileProblem, for a
// ".pcm" voice file what FileProblem sees, else that its header is cut
// short or of no known kind.
std::string VoiceFileProblem(const std::string& path, bool wave);

}  // namespace hq
