#include <algorithm>
#include <optional>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/QuvoFile.h"

namespace hq {

namespace {

// Largest voice file the coded-data writer loads to rewrite it.
constexpr std::uint64_t kMaxVoiceFileBytes = std::uint64_t(1) << 31;

enum class RawKind { Own, Miranu, Legacy };

// The classification of the readers, without touching any member.
RawKind KindOf(const VoiceFileHeader& h) {
    if (h.formatId == kMiranuFormatId) return RawKind::Miranu;
    std::uint32_t fs = h.SamplingRate();
    if (IsOwnKindRate(fs) && h.attribute <= kAttributeMax) return RawKind::Own;
    return RawKind::Legacy;
}

std::uint64_t SampleBytes(const VoiceFileHeader& h) {
    return std::uint64_t(h.sampleCount) * (h.stereo != 0 ? 4 : 2);
}

}  // namespace

void CQuvoCodedFile::TakeHeaderExtras(std::span<const std::uint8_t, kVoiceHeaderSize> raw) {
    if (kind == kVoiceMiranu) {
        noiseFrequency = GetU32(&raw[20]);
        noiseLevel = GetF64(&raw[24]);
    } else if (kind == kVoiceOwn) {
        noiseFrequency = GetU32(&raw[22]);
        noiseLevel = GetF64(&raw[26]);
    } else {
        noiseFrequency = 0;
        noiseLevel = 0.0;
    }
}

int CQuvoCodedFile::ApplyCodedData(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> data,
                                   UserPrompt& prompt) {
    if (file.size() < kVoiceHeaderSize) {
        status = kVoiceShortRead;
        return 0;
    }
    const VoiceFileHeader old =
        VoiceFileHeader::Decode(std::span<const std::uint8_t, kVoiceHeaderSize>(file.data(), kVoiceHeaderSize));
    // Only the own kind has room for coded data behind 16-bit samples; the
    // 12-bit kinds would be destroyed by a 128-byte header.
    if (KindOf(old) != RawKind::Own) {
        prompt.Error(kUnsupportedMiranuText);
        return 0;
    }
    // A rate the readers would not take as the own kind is not written.
    if (!IsOwnKindRate(fs)) {
        status = kVoiceWriteFailed;
        return 0;
    }
    const std::uint64_t offset =
        kVoiceDataOffset + std::uint64_t(sampleCount) * (old.stereo != 0 ? 4 : 2);
    if (file.size() < offset) {
        status = kVoiceShortRead;  // the samples are not all there
        return 0;
    }
    VoiceFileHeader h;
    h.sampleCount = sampleCount;
    h.formatId = kOwnFormatId;
    h.SetSamplingRate(fs);
    h.codedCode = codedCode;
    h.attribute = attribute;
    h.stereo = old.stereo;
    h.noiseFrequency = noiseFrequency;
    h.noiseLevel = noiseLevel;
    const auto raw = h.Encode();
    std::copy(raw.begin(), raw.end(), file.begin());
    const std::uint64_t end = offset + data.size();
    if (file.size() < end) file.resize(static_cast<std::size_t>(end));
    std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    header = h;
    status = kVoiceOk;
    return 1;
}

int CQuvoCodedFile::WriteCodedData(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                                   UserPrompt& prompt) {
    FileSource source(path);
    if (!source.IsOpen()) {
        status = kVoiceOpenFailed;
        return 0;
    }
    if (source.Size() > kMaxVoiceFileBytes) {
        status = kVoiceShortRead;
        return 0;
    }
    std::vector<std::uint8_t> file(static_cast<std::size_t>(source.Size()));
    if (!source.ReadExact(0, file)) {
        status = kVoiceShortRead;
        return 0;
    }
    if (!ApplyCodedData(file, data, prompt)) return 0;
    if (!WriteFileAtomic(path, file)) {
        status = kVoiceWriteFailed;
        return 0;
    }
    return 1;
}

namespace {

// Shared body of the coded-data readers; length nullopt = from the header.
int ReadCoded(ByteSource& source, std::span<std::uint8_t> buffer, std::optional<std::uint64_t> length,
              std::size_t* bytesRead, std::uint32_t& status) {
    if (bytesRead) *bytesRead = 0;
    std::array<std::uint8_t, kVoiceHeaderSize> raw{};
    if (!source.ReadExact(0, raw)) {
        status = kVoiceShortRead;
        return 0;
    }
    const VoiceFileHeader h = VoiceFileHeader::Decode(raw);
    const RawKind k = KindOf(h);
    if (k == RawKind::Miranu) {
        // A rate index outside the table makes no known kind, as for
        // ReadHeader.
        if (h.rate >= RateIndexTable.size()) {
            status = kVoiceShortRead;
            return 0;
        }
        // The 4-bit codes in bits 12..15 of the sample words, two per byte.
        const std::uint64_t words = std::min<std::uint64_t>(h.sampleCount, buffer.size());
        const std::uint64_t bytes = (words + 1) / 2;
        if (words > (source.Size() - kVoiceDataOffset) / 2) {
            status = kVoiceShortRead;
            return 0;
        }
        std::vector<std::uint8_t> piece(static_cast<std::size_t>(words * 2));
        if (!source.ReadExact(kVoiceDataOffset, piece)) {
            status = kVoiceShortRead;
            return 0;
        }
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
        for (std::uint64_t i = 0; i < words; ++i) {
            std::uint8_t code = static_cast<std::uint8_t>(GetU16(&piece[i * 2]) >> 12);
            buffer[i / 2] |= static_cast<std::uint8_t>((i & 1) ? code << 4 : code);
        }
        if (bytesRead) *bytesRead = static_cast<std::size_t>(bytes);
        status = kVoiceOk;
        return 1;
    }
    if (k != RawKind::Own) {
        status = kVoiceShortRead;  // a legacy file holds no coded data
        return 0;
    }
    if (!length) {
        if ((h.attribute & kAttributeCoded) == 0) {
            status = kVoiceShortRead;
            return 0;
        }
        length = CodedLength(h.codedCode, h.sampleCount, h.stereo != 0 ? 2 : 1);
        if (!length) {
            status = kVoiceShortRead;
            return 0;
        }
    }
    const std::uint64_t want = std::min<std::uint64_t>(*length, buffer.size());
    const std::uint64_t offset = kVoiceDataOffset + SampleBytes(h);
    if (offset > source.Size() || want > source.Size() - offset ||
        !source.ReadExact(offset, buffer.first(static_cast<std::size_t>(want)))) {
        status = kVoiceShortRead;
        return 0;
    }
    if (bytesRead) *bytesRead = static_cast<std::size_t>(want);
    status = kVoiceOk;
    return 1;
}

}  // namespace

int CQuvoCodedFile::ReadCodedData(ByteSource& source, std::span<std::uint8_t> buffer,
                                  std::size_t* bytesRead) {
    return ReadCoded(source, buffer, std::nullopt, bytesRead, status);
}

int CQuvoCodedFile::ReadCodedData(ByteSource& source, std::span<std::uint8_t> buffer,
                                  std::uint64_t codedLength, std::size_t* bytesRead) {
    return ReadCoded(source, buffer, codedLength, bytesRead, status);
}

int CQuvoCodedFile::ReadCodedData(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                                  std::size_t* bytesRead) {
    FileSource source(path);
    if (!source.IsOpen()) {
        if (bytesRead) *bytesRead = 0;
        status = kVoiceOpenFailed;
        return 0;
    }
    return ReadCodedData(source, buffer, bytesRead);
}

int CQuvoCodedFile::ReadCodedData(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                                  std::uint64_t codedLength, std::size_t* bytesRead) {
    FileSource source(path);
    if (!source.IsOpen()) {
        if (bytesRead) *bytesRead = 0;
        status = kVoiceOpenFailed;
        return 0;
    }
    return ReadCodedData(source, buffer, codedLength, bytesRead);
}

}  // namespace hq
