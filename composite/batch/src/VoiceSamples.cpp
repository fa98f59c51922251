/*
 * Reads a ".pcm" voice file or a WAV file whole into one 16-bit buffer per channel, and writes
 * such buffers back in the same kind, swapping the new file in through a temporary file.
 * ReadVoiceSamples fills VoiceSamples with the header fields that WriteVoiceSamples reuses later:
 * the pcm kind, rate and channels, the WAV sample width and rate, and the "hqhd" block. A write
 * therefore expects a struct filled by an earlier read. Before any buffer is sized, the header's
 * sample count is checked against the file's length. ReplaceFile is the one write path, and Rename
 * & Copy uses it as well.
 */
#include "VoiceSamples.h"

#include <algorithm>
#include <system_error>

#include "hq/AtomicFile.h"
#include "hq/Format.h"
#include "hq/MessageDetail.h"
#include "hq/comp/VoiceInfo.h"

namespace hq::comp {

namespace fs = std::filesystem;

namespace {

// Samples per channel that a file of this length can hold at most.
bool FitsFile(const std::string& path, std::uint64_t frames, std::uint64_t bytesPerFrame) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // A file whose size cannot be read counts as not fitting, and the caller reports it as cut
    // short.
    if (ec) return false;
    // The file's whole length counts, header included, so this is only an upper bound. For
    // example, a mono 16-bit file of 148 bytes passes up to 74 frames. The max with 1 keeps a zero
    // frame size from dividing by zero.
    return frames <= size / std::max<std::uint64_t>(bytesPerFrame, 1);
}

// Only a symbolic link is canonicalized, so the temporary file and the commit happen beside the
// real file and the link stays a link. If canonical fails, the link path itself is used.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path real = fs::canonical(path, ec);
        if (!ec) return real;
    }
    return path;
}

}  // namespace

SampleIo ReadVoiceSamples(const std::string& path, VoiceSamples& v) {
    v.isPcm = IsPcmVoicePath(path);
    std::uint64_t n = 0;
    unsigned channels = 1;
    unsigned bytesPerSample = 2;
    if (v.isPcm) {
        if (!v.pcm.ReadHeader(path)) {
            v.problem = VoiceFileProblem(path, false);
            // The header reader's status tells a file that would not open (Open) from one whose
            // header is bad (Read).
            return v.pcm.status == kVoiceOpenFailed ? SampleIo::Open : SampleIo::Read;
        }
        n = v.pcm.sampleCount;
        v.fs = v.pcm.fs;
        v.stereo = v.pcm.stereo != 0;
    } else {
        v.wave = WaveInfo{};
        v.wave.path = path;
        v.waveHeader = VoiceHeaderBlock{};
        if (ProbeWaveExQuiet(v.wave, &v.waveHeader) != WaveError::None) {
            v.problem = WaveFileProblem(path);
            return SampleIo::Open;
        }
        // A negative count from the WAV probe becomes 0, so the unsigned n never wraps.
        n = static_cast<std::uint64_t>(std::max(v.wave.sampleCount, 0));
        v.fs = v.wave.fs;
        v.stereo = v.wave.stereo != 0;
        bytesPerSample = v.wave.is16Bit ? 2 : 1;
    }
    if (v.stereo) channels = 2;
    // The header's count sizes the buffers only once the file can hold it.
    // What a read that comes up short says about the file.
    const auto problemOr = [&](std::string problem) {
        // An empty problem means the file itself gave no reason, so the shortfall is told with the
        // header's count. For example, "counts 1000 samples".
        return problem.empty() ? Format("It is cut short: its header counts %llu samples, more than the file holds.",
                                        static_cast<unsigned long long>(n))
                               : problem;
    };
    // A frame is channels × bytes per sample: 4 for stereo 16-bit WAV, 2 for mono pcm (pcm is
    // always taken as 2 bytes).
    if (!FitsFile(path, n, std::uint64_t(channels) * bytesPerSample)) {
        v.problem = problemOr({});
        return SampleIo::Read;
    }
    v.left.assign(n, 0);
    // A mono file leaves right empty and passes a null right pointer to the readers.
    v.right.assign(v.stereo ? n : 0, 0);
    std::int16_t* right = v.stereo ? v.right.data() : nullptr;
    if (v.isPcm) {
        v.pcm.channelSelect = kChannelBoth;
        // A read that ends with fewer samples than the header promised counts as a failure, even
        // when the reader itself reported success.
        if (!v.pcm.Read(path, v.left.data(), right, static_cast<std::uint32_t>(n)) || v.pcm.sampleCount != n) {
            v.problem = problemOr(FileProblem(path, FileAccess::Read));
            return v.pcm.status == kVoiceOpenFailed ? SampleIo::Open : SampleIo::Read;
        }
    } else {
        // A copy of v.wave is used so that v.wave keeps the probed format for the write. The block
        // read here is thrown away because v.waveHeader already holds it from the probe.
        WaveInfo info = v.wave;
        info.sampleCount = static_cast<int>(n);
        info.left = v.left.data();
        info.right = right;
        VoiceHeaderBlock block;
        const WaveError e = ReadWaveExQuiet(info, &block, {}, kWaveReadSamples | kWaveBothChannels);
        if (e != WaveError::None || std::uint64_t(info.sampleCount) != n) {
            v.problem = problemOr(e == WaveError::Open ? FileProblem(path, FileAccess::Read) : WaveFileProblem(path));
            return e == WaveError::Open ? SampleIo::Open : SampleIo::Read;
        }
    }
    return SampleIo::Ok;
}

// The sample count is left.size(), so a caller that changes the length must resize right to match
// when the file is stereo.
SampleIo WriteVoiceSamples(const std::string& path, VoiceSamples& v) {
    const std::uint64_t n = v.left.size();
    const std::int16_t* right = v.stereo ? v.right.data() : nullptr;
    std::vector<std::uint8_t> bytes;
    if (v.isPcm) {
        // A pcm header holds a 32-bit count and a WAV header an int, so larger buffers are refused
        // as Memory before anything is encoded.
        if (n > UINT32_MAX) return SampleIo::Memory;
        // A fresh header object is built from the kind, rate and channels read earlier, so header
        // fields beyond these are not carried over.
        CQuvoFile out;
        out.kind = v.pcm.kind;
        out.sampleCount = static_cast<std::uint32_t>(n);
        out.fs = v.pcm.fs;
        out.stereo = v.pcm.stereo;
        bytes = out.Encode(v.left.data(), right);
    } else {
        if (n > INT32_MAX) return SampleIo::Memory;
        WaveInfo info;
        info.is16Bit = v.wave.is16Bit;
        info.fs = v.wave.fs;
        info.sampleCount = static_cast<int>(n);
        info.path = path;
        info.left = v.left.data();
        info.stereo = v.stereo ? 1 : 0;
        info.right = const_cast<std::int16_t*>(right);
        VoiceHeaderBlock block = v.waveHeader;
        // The header block describes the new samples; coded data made from
        // the old ones is dropped.
        block.header.sampleCount = static_cast<std::uint32_t>(n);
        block.header.attribute = kAttributeBase;
        if (EncodeWave(info, block.present ? &block : nullptr, {}, bytes) != WaveError::None)
            return SampleIo::Write;
    }
    // Empty output is treated as a failed encode, so the file is never replaced by nothing.
    if (bytes.empty()) return SampleIo::Write;
    return ReplaceFile(path, bytes, nullptr, &v.writeError) ? SampleIo::Ok : SampleIo::Write;
}

bool ReplaceFile(const fs::path& target, const std::vector<std::uint8_t>& bytes, const fs::path* modeFrom,
                 std::error_code* error) {
    const fs::path real = Resolved(target);
    std::error_code ec;
    // A file replaced keeps its mode through AtomicFile; a new one may take
    // the mode of another file (the source of a copy).
    const fs::file_status old = modeFrom ? fs::status(*modeFrom, ec) : fs::file_status{};
    AtomicFile file(real);
    const auto failed = [&](std::error_code reason) {
        if (error) *error = reason;
        return false;
    };
    if (!file.Open() || !file.Write(bytes)) return failed(file.Error());
    // The permissions go onto the temporary file before Commit, so the file appears under its name
    // with its final mode already in place.
    if (modeFrom && !ec && fs::exists(old)) {
        fs::permissions(file.TempPath(), old.permissions() & fs::perms::mask, ec);
        if (ec) return failed(ec);
    }
    // Commit's own error is returned when it fails; the temporary file's fate is left to
    // AtomicFile.
    return file.Commit() || failed(file.Error());
}

}  // namespace hq::comp
