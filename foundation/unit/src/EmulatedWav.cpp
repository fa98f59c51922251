/*
 * Writes and reads 16-bit PCM WAV files, with the sample data limited to 1 GiB. The writer builds
 * the standard 44-byte header followed by the samples and writes the file atomically. The reader
 * walks the RIFF chunks, checks each size against the bytes left, requires a format chunk before
 * the data chunk and accepts only mono or stereo 16-bit PCM.
 */
#include "hq/EmulatedWav.h"

#include <string>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"

namespace hq {

namespace {
constexpr std::size_t kMaxWavBytes = 1u << 30;
}

bool WriteWav16(const std::filesystem::path& path, int rate, int channels,
                std::span<const std::int16_t> samples) {
    if (channels < 1 || rate < 1) return false;
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(samples.size()) * 2;
    if (dataBytes > kMaxWavBytes) return false;
    Bytes out;
    ByteWriter w(out);
    w.Raw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("RIFF"), 4));
    // 36 counts "WAVE", the 24-byte format chunk and the data chunk's 8-byte header. Example: 1000
    // samples are 2000 data bytes, so the size is 2036.
    w.U32(static_cast<std::uint32_t>(36 + dataBytes));
    w.Raw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("WAVEfmt "), 8));
    w.U32(16);
    w.U16(1);
    w.U16(static_cast<std::uint16_t>(channels));
    w.U32(static_cast<std::uint32_t>(rate));
    // Byte rate and block size; example: 44100 Hz stereo gives 176400 and 4.
    w.U32(static_cast<std::uint32_t>(rate * channels * 2));
    w.U16(static_cast<std::uint16_t>(channels * 2));
    w.U16(16);
    w.Raw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("data"), 4));
    w.U32(static_cast<std::uint32_t>(dataBytes));
    for (std::int16_t s : samples) w.I16(s);
    return WriteFileAtomic(path, out);
}

bool ReadWav16(const std::filesystem::path& path, std::vector<std::int16_t>& samples, int& channels,
               int& rate) {
    Bytes file;
    // kMaxWavBytes is passed as the read's cap.
    if (!ReadWholeFile(path, file, kMaxWavBytes)) return false;
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
        std::string(file.begin() + 8, file.begin() + 12) != "WAVE")
        return false;
    bool haveFormat = false;
    std::size_t at = 12;
    // Every chunk has an 8-byte header, and chunks other than the two known ones are skipped.
    while (file.size() - at >= 8) {
        const std::string id(file.begin() + static_cast<std::ptrdiff_t>(at),
                             file.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::uint64_t size = GetU32(&file[at + 4]);
        at += 8;
        if (size > file.size() - at) return false;
        if (id == "fmt ") {
            if (size < 16) return false;
            const std::uint16_t tag = GetU16(&file[at]);
            channels = GetU16(&file[at + 2]);
            rate = static_cast<int>(GetU32(&file[at + 4]));
            const std::uint16_t bits = GetU16(&file[at + 14]);
            // Only format tag 1 (PCM) at 16 bits with one or two channels is accepted.
            if (tag != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 1) return false;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return false;
            // An odd final byte of the data chunk is ignored.
            samples.resize(static_cast<std::size_t>(size / 2));
            for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = GetI16(&file[at + 2 * i]);
            return true;
        }
        // Chunks are padded to an even length. Example: a 5-byte chunk advances at by 6.
        at += static_cast<std::size_t>(size + (size & 1));
        if (at > file.size()) return false;
    }
    // No data chunk means failure, though channels and rate may already have been set.
    return false;
}

}  // namespace hq
