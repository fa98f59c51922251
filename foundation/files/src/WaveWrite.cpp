/*
 * Writes PCM WAV data, optionally with an "hqhd" voice header chunk before the samples and an
 * "adpm" chunk of coded bytes after them. MakePlan checks the caller's WaveInfo and works out
 * every size before any byte is produced. Emit then sends the bytes in file order through a Sink,
 * so the same code fills a memory vector in EncodeWave or an AtomicFile in WriteFile. WriteFile
 * commits the file only after every piece has been handed over.
 */
#include <algorithm>
#include <functional>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/WaveFile.h"

namespace hq {

namespace {

using Sink = std::function<bool(std::span<const std::uint8_t>)>;

// Decided before writing. riffSize counts the bytes after the RIFF size field.
struct Plan {
    unsigned channels = 1;
    unsigned bytesPerSample = 2;
    std::uint64_t dataBytes = 0;
    bool hqhd = false;
    bool adpm = false;
    std::uint64_t adpmBytes = 0;
    std::uint64_t riffSize = 0;
};

// Checks what the caller gave before anything is written.
bool MakePlan(const WaveInfo& info, const VoiceHeaderBlock* headerBlock, std::span<const std::uint8_t> adpm,
              Plan& plan) {
    // Nothing the reader would refuse: a count below 0 or a rate of 0 or less.
    if (info.sampleCount < 0 || info.fs <= 0) return false;
    plan.channels = info.stereo ? 2 : 1;
    plan.bytesPerSample = info.is16Bit ? 2 : 1;
    const std::uint64_t frames = static_cast<std::uint64_t>(info.sampleCount);
    // A nonzero count needs the left buffer, and the right one too for stereo. An empty file needs
    // neither.
    if (frames > 0 && (info.left == nullptr || (plan.channels == 2 && info.right == nullptr))) return false;
    plan.dataBytes = frames * plan.channels * plan.bytesPerSample;
    if (headerBlock) {
        plan.hqhd = headerBlock->present != 0;
        // The adpm chunk depends on the coded bit alone. It is written even when the header block
        // is not marked present.
        plan.adpm = (headerBlock->header.attribute & kAttributeCoded) != 0;
        if (plan.adpm) {
            // One 4-bit code per sample and channel, rounded up to whole bytes: stereo with 5
            // samples gives (10 + 1) / 2 = 5, mono gives 3. The count comes from the header, not
            // from info.
            plan.adpmBytes = (std::uint64_t(plan.channels) * headerBlock->header.sampleCount + 1) / 2;
            if (adpm.size() < plan.adpmBytes) return false;
        }
    }
    // "WAVE" (4), the fmt chunk (8 + 16), the optional header chunk, the data chunk (8 + samples)
    // and the optional adpm chunk. Mono 16-bit with 100 frames and no extras gives 4 + 24 + 8 +
    // 200 = 236.
    plan.riffSize = 4 + 24 + (plan.hqhd ? 8 + kVoiceHeaderSize : 0) + 8 + plan.dataBytes +
                    (plan.adpm ? 8 + plan.adpmBytes : 0);
    // The total must fit the 32-bit RIFF size field; every smaller size written below then fits
    // too.
    return plan.riffSize <= 0xFFFFFFFFu;
}

void PutId(ByteWriter& w, const char* id) {
    for (int i = 0; i < 4; ++i) w.U8(static_cast<std::uint8_t>(id[i]));
}

bool Emit(const WaveInfo& info, const VoiceHeaderBlock* headerBlock, std::span<const std::uint8_t> adpm,
          const Plan& plan, const Sink& put) {
    Bytes head;
    ByteWriter w(head);
    PutId(w, "RIFF");
    w.U32(static_cast<std::uint32_t>(plan.riffSize));
    PutId(w, "WAVE");
    PutId(w, "fmt ");
    w.U32(16);
    const unsigned align = plan.channels * plan.bytesPerSample;
    w.U16(1);
    w.U16(static_cast<std::uint16_t>(plan.channels));
    w.U32(static_cast<std::uint32_t>(info.fs));
    // The byte rate is fs × frame size: 8000 Hz stereo 16-bit gives 32000.
    w.U32(static_cast<std::uint32_t>(info.fs) * align);
    w.U16(static_cast<std::uint16_t>(align));
    w.U16(static_cast<std::uint16_t>(plan.bytesPerSample * 8));
    if (plan.hqhd) {
        PutId(w, "hqhd");
        w.U32(kVoiceHeaderSize);
        w.Raw(headerBlock->header.Encode());
    }
    PutId(w, "data");
    w.U32(static_cast<std::uint32_t>(plan.dataBytes));
    // The whole header, down to the data size, goes to the sink in one call.
    if (!put(head)) return false;

    const std::uint64_t frames = static_cast<std::uint64_t>(info.sampleCount);
    // Pieces hold at most 64 KiB of whole frames, matching the reader's pieces.
    const std::uint64_t framesPerPiece = 65536 / align;
    Bytes piece;
    for (std::uint64_t done = 0; done < frames;) {
        const std::uint64_t n = std::min(framesPerPiece, frames - done);
        piece.resize(static_cast<std::size_t>(n * align));
        std::uint8_t* p = piece.data();
        for (std::uint64_t i = done; i < done + n; ++i) {
            for (unsigned c = 0; c < plan.channels; ++c) {
                // Frames are interleaved, left sample first.
                const std::int16_t s = c == 0 ? info.left[i] : info.right[i];
                if (plan.bytesPerSample == 2) {
                    PutI16(p, s);
                    p += 2;
                } else {
                    *p++ = static_cast<std::uint8_t>((static_cast<std::uint16_t>(s) >> 8) ^ 0x80);
                }
            }
        }
        if (!put(piece)) return false;
        done += n;
    }

    if (plan.adpm) {
        Bytes tail;
        ByteWriter t(tail);
        PutId(t, "adpm");
        t.U32(static_cast<std::uint32_t>(plan.adpmBytes));
        // Only adpmBytes of the caller's span are written. MakePlan already refused a span that is
        // shorter.
        t.Raw(adpm.first(static_cast<std::size_t>(plan.adpmBytes)));
        if (!put(tail)) return false;
    }
    return true;
}

WaveError WriteFile(const WaveInfo& info, const VoiceHeaderBlock* headerBlock, std::span<const std::uint8_t> adpm,
                    std::error_code* systemError) {
    Plan plan;
    // A refused plan returns before the AtomicFile is made, so info.path is not touched.
    if (!MakePlan(info, headerBlock, adpm, plan)) return WaveError::Write;
    AtomicFile file(info.path);
    const auto failed = [&](WaveError error) {
        // The system error is filled only on failure, from the file's own error.
        if (systemError) *systemError = file.Error();
        return error;
    };
    if (!file.Open()) return failed(WaveError::Open);
    // Commit runs only when every piece was written. A failing write stops Emit at once and skips
    // Commit.
    if (!Emit(info, headerBlock, adpm, plan, [&](std::span<const std::uint8_t> b) { return file.Write(b); }) ||
        !file.Commit())
        return failed(WaveError::Write);
    return WaveError::None;
}

}  // namespace

WaveError EncodeWave(const WaveInfo& info, const VoiceHeaderBlock* headerBlock, std::span<const std::uint8_t> adpm,
                     std::vector<std::uint8_t>& out) {
    out.clear();
    Plan plan;
    if (!MakePlan(info, headerBlock, adpm, plan)) return WaveError::Write;
    // The vector sink always returns true, so Emit's result is not checked.
    Emit(info, headerBlock, adpm, plan, [&](std::span<const std::uint8_t> b) {
        out.insert(out.end(), b.begin(), b.end());
        return true;
    });
    return WaveError::None;
}

WaveError WriteWaveQuiet(const WaveInfo& info, std::error_code* systemError) {
    return WriteFile(info, nullptr, {}, systemError);
}

WaveError WriteWaveExQuiet(const WaveInfo& info, const VoiceHeaderBlock& headerBlock,
                           std::span<const std::uint8_t> adpm, std::error_code* systemError) {
    return WriteFile(info, &headerBlock, adpm, systemError);
}

}  // namespace hq
