// Why a WAV file is refused, told from its chunks the way the readers walk
// them.
#include <array>
#include <climits>

#include "hq/Bytes.h"
#include "hq/Format.h"
#include "hq/MessageDetail.h"
#include "hq/RiffChunks.h"
#include "hq/WaveFile.h"

namespace hq {

namespace {

std::string FormatProblem(ByteSource& source, const RiffChunk& chunk) {
    std::array<std::uint8_t, 16> f{};
    if (chunk.size < 16 || chunk.Available(source.Size()) < 16 || !source.ReadExact(chunk.bodyOffset, f))
        return "Its format chunk is cut short.";
    const std::uint16_t tag = GetU16(&f[0]);
    const std::uint16_t channels = GetU16(&f[2]);
    const std::uint32_t rate = GetU32(&f[4]);
    const std::uint16_t bits = GetU16(&f[14]);
    if (tag == 3) return "Its samples are floating-point numbers; only 8-bit and 16-bit PCM samples can be used.";
    if (bits != 8 && bits != 16)
        return Format("Its samples have %u bits; only 8-bit and 16-bit PCM samples can be used.", unsigned{bits});
    if (tag != 1) return Format("Its samples are not PCM (format %04X).", unsigned{tag});
    if (channels != 1 && channels != 2)
        return Format("It has %u channels; only mono and stereo files can be used.", unsigned{channels});
    if (rate == 0 || rate > INT_MAX) return Format("Its sampling rate of %u Hz cannot be used.", rate);
    return {};
}

}  // namespace

std::string WaveFileProblem(ByteSource& source) {
    RiffWalker walker(source);
    if (!walker.Start()) return "It is not a RIFF WAVE file.";
    bool haveFormat = false;
    unsigned blockAlign = 2;
    RiffChunk chunk;
    while (walker.Next(chunk)) {
        if (chunk.Is("fmt ")) {
            if (std::string problem = FormatProblem(source, chunk); !problem.empty()) return problem;
            std::array<std::uint8_t, 16> f{};
            source.ReadExact(chunk.bodyOffset, f);
            blockAlign = GetU16(&f[2]) * (GetU16(&f[14]) / 8u);
            haveFormat = true;
        } else if (chunk.Is("data")) {
            if (!haveFormat) return "Its samples come before their format chunk.";
            const std::uint64_t available = chunk.Available(source.Size());
            if (available < chunk.size)
                return Format("It is cut short: %llu of its %llu bytes of samples are in the file.",
                              static_cast<unsigned long long>(available), static_cast<unsigned long long>(chunk.size));
            if (blockAlign > 0 && chunk.size / blockAlign > static_cast<std::uint64_t>(INT_MAX))
                return "It holds more samples than can be used.";
            return {};
        }
    }
    return haveFormat ? "It holds no samples (no data chunk)." : "It has no format chunk.";
}

std::string WaveFileProblem(const std::string& path) {
    FileSource source(path);
    if (!source.IsOpen()) return FileProblem(path, FileAccess::Read);
    return WaveFileProblem(source);
}

std::string VoiceFileProblem(const std::string& path, bool wave) {
    if (wave) return WaveFileProblem(path);
    const std::string problem = FileProblem(path, FileAccess::Read);
    return problem.empty() ? "Its voice-file header is cut short or of no known kind." : problem;
}

}  // namespace hq
