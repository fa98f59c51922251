#include <algorithm>
#include <climits>
#include <vector>

#include "hq/Bytes.h"
#include "hq/RiffChunks.h"
#include "hq/WaveFile.h"

namespace hq {

namespace {

enum class Mode { Probe, ProbeEx, Read, ReadEx };

struct Format {
    bool present = false;
    unsigned channels = 1;
    unsigned bytesPerSample = 2;
    unsigned BlockAlign() const { return channels * bytesPerSample; }
};

// Reads a "fmt " chunk: PCM only, one or two channels of 8 or 16 bits.
WaveError ReadFormat(ByteSource& source, const RiffChunk& chunk, Format& format, WaveInfo& info) {
    if (chunk.size < 16 || chunk.Available(source.Size()) < 16) return WaveError::Read;
    std::array<std::uint8_t, 16> f{};
    if (!source.ReadExact(chunk.bodyOffset, f)) return WaveError::Read;
    const std::uint16_t tag = GetU16(&f[0]);
    const std::uint16_t channels = GetU16(&f[2]);
    const std::uint32_t rate = GetU32(&f[4]);
    const std::uint16_t bits = GetU16(&f[14]);
    if (tag != 1) return WaveError::NotPcm;
    // A rate of 0 cannot be played or converted.
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 || rate > INT_MAX)
        return WaveError::NotPcm;
    info.fs = static_cast<int>(rate);
    info.is16Bit = bits == 16 ? 1 : 0;
    format.present = true;
    format.channels = channels;
    format.bytesPerSample = bits / 8;
    return WaveError::None;
}

std::int16_t SampleAt(const std::uint8_t* p, unsigned bytesPerSample) {
    if (bytesPerSample == 2) return GetI16(p);
    return static_cast<std::int16_t>(static_cast<std::int8_t>(p[0] ^ 0x80) * 256);
}

// Reads `frames` frames from offset into the caller's buffers.  Stereo
// files: both channels (first into left, second into right when given), or
// the one channel that select names into left.
bool ReadFrames(ByteSource& source, std::uint64_t offset, std::uint64_t frames, const Format& format,
                bool both, int select, std::int16_t* left, std::int16_t* right) {
    if (frames == 0) return true;
    if (left == nullptr) return false;
    const unsigned align = format.BlockAlign();
    const std::uint64_t framesPerPiece = 65536 / align;
    std::vector<std::uint8_t> piece;
    std::uint64_t done = 0;
    while (done < frames) {
        const std::uint64_t n = std::min(framesPerPiece, frames - done);
        piece.resize(static_cast<std::size_t>(n * align));
        if (!source.ReadExact(offset + done * align, piece)) return false;
        const std::uint8_t* p = piece.data();
        for (std::uint64_t i = done; i < done + n; ++i, p += align) {
            const std::int16_t first = SampleAt(p, format.bytesPerSample);
            if (format.channels == 1) {
                left[i] = first;
                continue;
            }
            const std::int16_t second = SampleAt(p + format.bytesPerSample, format.bytesPerSample);
            if (both) {
                left[i] = first;
                if (right) right[i] = second;
            } else {
                left[i] = select == 1 ? second : first;
            }
        }
        done += n;
    }
    return true;
}

struct WalkRequest {
    Mode mode;
    VoiceHeaderBlock* headerBlock = nullptr;
    std::span<std::uint8_t> adpm;
    int flags = 0;
    std::size_t* adpmRead = nullptr;
};

WaveError Walk(ByteSource& source, WaveInfo& info, const WalkRequest& req) {
    const bool ex = req.mode == Mode::ProbeEx || req.mode == Mode::ReadEx;
    if (ex && req.headerBlock) req.headerBlock->present = 0;
    if (req.adpmRead) *req.adpmRead = 0;
    RiffWalker walker(source);
    if (!walker.Start()) return WaveError::Read;
    Format format;
    bool haveData = false;
    RiffChunk chunk;
    while (walker.Next(chunk)) {
        const std::uint64_t available = chunk.Available(source.Size());
        if (chunk.Is("fmt ")) {
            if (WaveError e = ReadFormat(source, chunk, format, info); e != WaveError::None) return e;
            if (req.mode != Mode::Read) info.stereo = format.channels != 1 ? 1 : 0;
        } else if (chunk.Is("data")) {
            if (!format.present) return WaveError::Read;
            // The declared samples must all be in the file.
            if (available < chunk.size) return WaveError::Read;
            const std::uint64_t frames = chunk.size / format.BlockAlign();
            haveData = true;
            if (req.mode == Mode::Probe || req.mode == Mode::ProbeEx) {
                if (frames > INT_MAX) return WaveError::Read;
                info.sampleCount = static_cast<int>(frames);
                if (req.mode == Mode::Probe) return WaveError::None;
                continue;
            }
            const std::uint64_t capacity = info.sampleCount > 0 ? std::uint64_t(info.sampleCount) : 0;
            const std::uint64_t kept = std::min(frames, capacity);
            const bool readSamples = req.mode == Mode::Read || (req.flags & kWaveReadSamples) != 0;
            if (readSamples) {
                const bool both = (req.flags & kWaveBothChannels) != 0 ||
                                  (info.channelSelect != 0 && info.channelSelect != 1);
                if (!ReadFrames(source, chunk.bodyOffset, kept, format, both, info.channelSelect,
                                info.left, info.right))
                    return WaveError::Read;
                // Stereo only when both channels were delivered.
                info.stereo = (format.channels == 2 && both && info.right != nullptr) ? 1 : 0;
            }
            info.sampleCount = static_cast<int>(kept);
            if (req.mode == Mode::Read) return WaveError::None;
        } else if (ex && chunk.Is("hqhd")) {
            if (req.headerBlock && chunk.size >= kVoiceHeaderSize) {
                std::array<std::uint8_t, kVoiceHeaderSize> raw{};
                if (!source.ReadExact(chunk.bodyOffset, raw)) return WaveError::Read;
                req.headerBlock->header = VoiceFileHeader::Decode(raw);
                req.headerBlock->present = 1;
            }
        } else if (req.mode == Mode::ReadEx && chunk.Is("adpm")) {
            if (req.flags & kWaveReadAdpm) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size, req.adpm.size()));
                if (!source.ReadExact(chunk.bodyOffset, req.adpm.first(n))) return WaveError::Read;
                if (req.adpmRead) *req.adpmRead = n;
            }
        }
    }
    return haveData ? WaveError::None : WaveError::Read;
}

template <typename F>
WaveError WithFile(const WaveInfo& info, F body) {
    FileSource source(info.path);
    if (!source.IsOpen()) return WaveError::Open;
    return body(source);
}

}  // namespace

WaveError ProbeWaveQuiet(ByteSource& source, WaveInfo& info) {
    return Walk(source, info, {Mode::Probe, nullptr, {}, 0, nullptr});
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
    if (headerBlock) headerBlock->present = 0;
    return WithFile(info, [&](ByteSource& s) { return ProbeWaveExQuiet(s, info, headerBlock); });
}

WaveError ReadWaveQuiet(WaveInfo& info) {
    return WithFile(info, [&](ByteSource& s) { return ReadWaveQuiet(s, info); });
}

WaveError ReadWaveExQuiet(WaveInfo& info, VoiceHeaderBlock* headerBlock, std::span<std::uint8_t> adpm,
                          int flags, std::size_t* adpmRead) {
    if (headerBlock) headerBlock->present = 0;
    if (adpmRead) *adpmRead = 0;
    return WithFile(info, [&](ByteSource& s) {
        return ReadWaveExQuiet(s, info, headerBlock, adpm, flags, adpmRead);
    });
}

}  // namespace hq
