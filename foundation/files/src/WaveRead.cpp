/*
 * Reads PCM WAV files by walking their RIFF chunks once, in one of four modes. Probe reports the
 * format and frame count, ProbeEx adds the "hqhd" voice header, Read fills the caller's sample
 * buffers, and ReadEx can also take the header and the "adpm" coded bytes. Each public entry point
 * packs its arguments into a WalkRequest for Walk, and the path overloads first open info.path
 * through WithFile. Walk hands the "fmt " chunk to ReadFormat, which fills a SampleFormat that
 * must exist before "data" is met; ReadFrames then turns the data into 16-bit samples. A refusal
 * returns a WaveError and, when the caller passed a reason pointer, one English sentence.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "hq/Bytes.h"
#include "hq/Format.h"
#include "hq/RiffChunks.h"
#include "hq/WaveFile.h"

namespace hq {

namespace {

// Probe returns at the first data chunk and Read returns once its samples are in. ProbeEx and
// ReadEx keep walking, so they can still reach an "hqhd" or "adpm" chunk that comes after the
// data.
enum class Mode { Probe, ProbeEx, Read, ReadEx };

// The defaults of one channel of 16 bits never size a read. Walk refuses a data chunk until
// ReadFormat has set present.
struct SampleFormat {
    bool present = false;
    unsigned channels = 1;
    unsigned bytesPerSample = 2;
    // Bytes per frame: stereo 16-bit gives 2 × 2 = 4, and mono 8-bit gives 1.
    unsigned BlockAlign() const { return channels * bytesPerSample; }
};

// The reason of a refusal, for a caller that asked for it.
WaveError Refuse(WaveError error, std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return error;
}

// Reads a "fmt " chunk: PCM only, one or two channels of 8 or 16 bits.
WaveError ReadFormat(ByteSource& source, const RiffChunk& chunk, SampleFormat& format, WaveInfo& info,
                     std::string* reason) {
    // Only the first 16 bytes are used: the tag at 0, channels at 2, the rate at 4 and bits per
    // sample at 14. The stored byte rate and block align are not read; BlockAlign recomputes the
    // frame size from channels and bits.
    std::array<std::uint8_t, 16> f{};
    if (chunk.size < 16 || chunk.Available(source.Size()) < 16 || !source.ReadExact(chunk.bodyOffset, f))
        return Refuse(WaveError::Read, reason, "Its format chunk is cut short.");
    const std::uint16_t tag = GetU16(&f[0]);
    const std::uint16_t channels = GetU16(&f[2]);
    const std::uint32_t rate = GetU32(&f[4]);
    const std::uint16_t bits = GetU16(&f[14]);
    // The order of checks picks the message. Tag 3 always gets the floating-point text whatever
    // its bits. Any other tag with 24 bits is named by its bit count. Tag 0xFFFE with 16 bits
    // reaches the "format FFFE" text.
    if (tag == 3)
        return Refuse(WaveError::NotPcm, reason,
                      "Its samples are floating-point numbers; only 8-bit and 16-bit PCM samples can be used.");
    if (bits != 8 && bits != 16)
        return Refuse(WaveError::NotPcm, reason,
                      Format("Its samples have %u bits; only 8-bit and 16-bit PCM samples can be used.",
                             unsigned{bits}));
    if (tag != 1)
        return Refuse(WaveError::NotPcm, reason, Format("Its samples are not PCM (format %04X).", unsigned{tag}));
    if (channels != 1 && channels != 2)
        return Refuse(WaveError::NotPcm, reason,
                      Format("It has %u channels; only mono and stereo files can be used.", unsigned{channels}));
    // A rate of 0 cannot be played or converted.
    if (rate == 0 || rate > INT_MAX)
        return Refuse(WaveError::NotPcm, reason, Format("Its sampling rate of %u Hz cannot be used.", rate));
    // The rate was checked against INT_MAX above, so this cast keeps its value.
    info.fs = static_cast<int>(rate);
    info.is16Bit = bits == 16 ? 1 : 0;
    format.present = true;
    format.channels = channels;
    format.bytesPerSample = bits / 8;
    return WaveError::None;
}

std::int16_t SampleAt(const std::uint8_t* p, unsigned bytesPerSample) {
    if (bytesPerSample == 2) return GetI16(p);
    // 8-bit WAV samples are unsigned with 128 as silence. Flipping the top bit makes them signed,
    // and × 256 widens them to 16 bits: 0x80 becomes 0, 0xFF becomes 32512 and 0x00 becomes
    // -32768.
    return static_cast<std::int16_t>(static_cast<std::int8_t>(p[0] ^ 0x80) * 256);
}

// Reads `frames` frames from offset into the caller's buffers.  Stereo
// files: both channels (first into left, second into right when given), or
// the one channel that select names into left.
bool ReadFrames(ByteSource& source, std::uint64_t offset, std::uint64_t frames, const SampleFormat& format,
                bool both, int select, std::int16_t* left, std::int16_t* right) {
    // With no frames to read, this succeeds even without a buffer.
    if (frames == 0) return true;
    if (left == nullptr) return false;
    const unsigned align = format.BlockAlign();
    // Reads in pieces of at most 64 KiB that hold only whole frames: stereo 16-bit gives 65536 / 4
    // = 16384 frames per piece.
    const std::uint64_t framesPerPiece = 65536 / align;
    std::vector<std::uint8_t> piece;
    std::uint64_t done = 0;
    while (done < frames) {
        const std::uint64_t n = std::min(framesPerPiece, frames - done);
        piece.resize(static_cast<std::size_t>(n * align));
        // The file offset comes from the frames already done. A short read of any piece fails the
        // whole call, and earlier pieces stay in the buffers.
        if (!source.ReadExact(offset + done * align, piece)) return false;
        const std::uint8_t* p = piece.data();
        // i counts from done, so each piece lands right after the previous one in the caller's
        // arrays.
        for (std::uint64_t i = done; i < done + n; ++i, p += align) {
            const std::int16_t first = SampleAt(p, format.bytesPerSample);
            if (format.channels == 1) {
                left[i] = first;
                continue;
            }
            const std::int16_t second = SampleAt(p + format.bytesPerSample, format.bytesPerSample);
            // right may be null; the second channel is then dropped while left still gets the
            // first.
            if (both) {
                left[i] = first;
                if (right) right[i] = second;
            } else {
                // Select 1 takes the second channel and 0 takes the first. Walk sets both whenever
                // channelSelect is neither 0 nor 1, so only those two values reach this branch.
                left[i] = select == 1 ? second : first;
            }
        }
        done += n;
    }
    return true;
}

// One Walk call's inputs. adpm, flags and adpmRead are looked at only in ReadEx mode; headerBlock
// is used only in the Ex modes.
struct WalkRequest {
    Mode mode;
    VoiceHeaderBlock* headerBlock = nullptr;
    std::span<std::uint8_t> adpm;
    int flags = 0;
    std::size_t* adpmRead = nullptr;
    std::string* reason = nullptr;  // why the file was refused, when asked
};

WaveError Walk(ByteSource& source, WaveInfo& info, const WalkRequest& req) {
    const bool ex = req.mode == Mode::ProbeEx || req.mode == Mode::ReadEx;
    // Cleared first, so a refusal or a file without "hqhd" leaves present at 0.
    if (ex && req.headerBlock) req.headerBlock->present = 0;
    if (req.adpmRead) *req.adpmRead = 0;
    std::string* const reason = req.reason;
    constexpr const char* kUnreadable = "Its samples cannot be read.";
    RiffWalker walker(source);
    if (!walker.Start()) return Refuse(WaveError::Read, reason, "It is not a RIFF WAVE file.");
    SampleFormat format;
    bool haveData = false;
    RiffChunk chunk;
    while (walker.Next(chunk)) {
        // The number of the chunk's body bytes held in the file. It is compared with the declared
        // size below.
        const std::uint64_t available = chunk.Available(source.Size());
        if (chunk.Is("fmt ")) {
            // A later "fmt " chunk overwrites the format and the rate from an earlier one.
            if (WaveError e = ReadFormat(source, chunk, format, info, reason); e != WaveError::None) return e;
            // In Read mode, stereo is set only after the samples are read, from what was actually
            // delivered.
            if (req.mode != Mode::Read) info.stereo = format.channels != 1 ? 1 : 0;
        } else if (chunk.Is("data")) {
            if (!format.present)
                return Refuse(WaveError::Read, reason, "Its samples come before their format chunk.");
            // The declared samples must all be in the file.
            if (available < chunk.size)
                return Refuse(WaveError::Read, reason,
                              Format("It is cut short: %llu of its %llu bytes of samples are in the file.",
                                     static_cast<unsigned long long>(available),
                                     static_cast<unsigned long long>(chunk.size)));
            // Bytes that do not fill a whole frame are dropped: 10 bytes of stereo 16-bit give 2
            // frames.
            const std::uint64_t frames = chunk.size / format.BlockAlign();
            haveData = true;
            if (req.mode == Mode::Probe || req.mode == Mode::ProbeEx) {
                // A probe reports every frame in the chunk, which must fit the int sampleCount.
                if (frames > INT_MAX)
                    return Refuse(WaveError::Read, reason, "It holds more samples than can be used.");
                info.sampleCount = static_cast<int>(frames);
                if (req.mode == Mode::Probe) return WaveError::None;
                continue;
            }
            // In the read modes, sampleCount on entry is the caller's buffer capacity in frames. A
            // 100-frame file read into a 64-frame target keeps 64 and returns 64. A count of 0 or
            // less reads nothing.
            const std::uint64_t capacity = info.sampleCount > 0 ? std::uint64_t(info.sampleCount) : 0;
            const std::uint64_t kept = std::min(frames, capacity);
            // ReadEx reads samples only when kWaveReadSamples is set. Without it, sampleCount is
            // still set to the clipped count.
            const bool readSamples = req.mode == Mode::Read || (req.flags & kWaveReadSamples) != 0;
            if (readSamples) {
                const bool both = (req.flags & kWaveBothChannels) != 0 ||
                                  (info.channelSelect != 0 && info.channelSelect != 1);
                if (!ReadFrames(source, chunk.bodyOffset, kept, format, both, info.channelSelect,
                                info.left, info.right))
                    return Refuse(WaveError::Read, reason, kUnreadable);
                // Stereo only when both channels were delivered.
                info.stereo = (format.channels == 2 && both && info.right != nullptr) ? 1 : 0;
            }
            // kept never exceeds the int capacity, so this cast keeps its value.
            info.sampleCount = static_cast<int>(kept);
            if (req.mode == Mode::Read) return WaveError::None;
        } else if (ex && chunk.Is("hqhd")) {
            // An "hqhd" chunk shorter than the header size is skipped without a refusal.
            if (req.headerBlock && chunk.size >= kVoiceHeaderSize) {
                std::array<std::uint8_t, kVoiceHeaderSize> raw{};
                if (!source.ReadExact(chunk.bodyOffset, raw)) return Refuse(WaveError::Read, reason, kUnreadable);
                req.headerBlock->header = VoiceFileHeader::Decode(raw);
                req.headerBlock->present = 1;
            }
        } else if (req.mode == Mode::ReadEx && chunk.Is("adpm")) {
            if (req.flags & kWaveReadAdpm) {
                // The copy stops at the caller's buffer size and drops the rest of the chunk.
                // adpmRead gets the number of bytes actually copied.
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size, req.adpm.size()));
                if (!source.ReadExact(chunk.bodyOffset, req.adpm.first(n)))
                    return Refuse(WaveError::Read, reason, kUnreadable);
                if (req.adpmRead) *req.adpmRead = n;
            }
        }
    }
    // The Ex modes end successfully here after walking every chunk. The message then tells a
    // missing data chunk from a missing format chunk.
    if (haveData) return WaveError::None;
    return Refuse(WaveError::Read, reason,
                  format.present ? "It holds no samples (no data chunk)." : "It has no format chunk.");
}

// Opens info.path for the body. An open failure is WaveError::Open, kept apart from the Read
// refusals that Walk gives.
template <typename F>
WaveError WithFile(const WaveInfo& info, F body) {
    FileSource source(info.path);
    if (!source.IsOpen()) return WaveError::Open;
    return body(source);
}

}  // namespace

WaveError ProbeWaveQuiet(ByteSource& source, WaveInfo& info, std::string* reason) {
    // Only this probe passes a reason. The other entry points pass none, so their refusals carry
    // no text.
    return Walk(source, info, {Mode::Probe, nullptr, {}, 0, nullptr, reason});
}

WaveError ProbeWaveExQuiet(ByteSource& source, WaveInfo& info, VoiceHeaderBlock* headerBlock) {
    return Walk(source, info, {Mode::ProbeEx, headerBlock, {}, 0, nullptr});
}

WaveError ReadWaveQuiet(ByteSource& source, WaveInfo& info) {
    return Walk(source, info, {Mode::Read, nullptr, {}, 0, nullptr});
}

WaveError ReadWaveExQuiet(ByteSource& source, WaveInfo& info, VoiceHeaderBlock* headerBlock,
                          std::span<std::uint8_t> adpm, int flags, std::size_t* adpmRead) {
    return Walk(source, info, {Mode::ReadEx, headerBlock, adpm, flags, adpmRead});
}

WaveError ProbeWaveQuiet(WaveInfo& info) {
    return WithFile(info, [&](ByteSource& s) { return ProbeWaveQuiet(s, info); });
}

WaveError ProbeWaveExQuiet(WaveInfo& info, VoiceHeaderBlock* headerBlock) {
    // Cleared before the open, so a file that cannot be opened also leaves present at 0; Walk
    // clears it only when it runs.
    if (headerBlock) headerBlock->present = 0;
    return WithFile(info, [&](ByteSource& s) { return ProbeWaveExQuiet(s, info, headerBlock); });
}

WaveError ReadWaveQuiet(WaveInfo& info) {
    return WithFile(info, [&](ByteSource& s) { return ReadWaveQuiet(s, info); });
}

WaveError ReadWaveExQuiet(WaveInfo& info, VoiceHeaderBlock* headerBlock, std::span<std::uint8_t> adpm,
                          int flags, std::size_t* adpmRead) {
    if (headerBlock) headerBlock->present = 0;
    // Cleared here for the same reason: Walk never runs when the open fails.
    if (adpmRead) *adpmRead = 0;
    return WithFile(info, [&](ByteSource& s) {
        return ReadWaveExQuiet(s, info, headerBlock, adpm, flags, adpmRead);
    });
}

}  // namespace hq
