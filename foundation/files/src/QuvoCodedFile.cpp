#include <algorithm>
#include <array>
#include <optional>
#include <ostream>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/QuvoFile.h"

namespace hq {

namespace {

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

std::optional<std::uint64_t> CQuvoCodedFile::CodedHeader(std::span<const std::uint8_t, kVoiceHeaderSize> raw,
                                                         std::uint64_t fileSize, VoiceFileHeader& h,
                                                         UserPrompt& prompt) {
    const VoiceFileHeader old = VoiceFileHeader::Decode(raw);
    // Only the own kind has room for coded data behind 16-bit samples; the
    // 12-bit kinds would be destroyed by a 128-byte header.
    if (KindOf(old) != RawKind::Own) {
        prompt.Error(kUnsupportedMiranuText);
        return std::nullopt;
    }
    // A rate the readers would not take as the own kind is not written.
    if (!IsOwnKindRate(fs)) {
        status = kVoiceWriteFailed;
        return std::nullopt;
    }
    const std::uint64_t offset =
        kVoiceDataOffset + std::uint64_t(sampleCount) * (old.stereo != 0 ? 4 : 2);
    if (fileSize < offset) {
        status = kVoiceShortRead;  // the samples are not all there
        return std::nullopt;
    }
    h = VoiceFileHeader{};
    h.sampleCount = sampleCount;
    h.formatId = kOwnFormatId;
    h.SetSamplingRate(fs);
    h.codedCode = codedCode;
    h.attribute = attribute;
    h.stereo = old.stereo;
    h.noiseFrequency = noiseFrequency;
    h.noiseLevel = noiseLevel;
    return offset;
}

namespace {

// Copies bytes [from, to) of source to the same place of out, a piece at a
// time; the holes of a sparse file stay holes.
bool CopyRange(FileSource& source, std::ostream& out, std::uint64_t from, std::uint64_t to) {
    std::vector<std::uint8_t> piece(std::size_t(1) << 18);
    std::uint64_t at = from;
    while (at < to) {
        at = std::min(source.NextData(at), to);
        std::uint64_t hole = std::min(source.NextHole(at), to);
        if (hole <= at) hole = to;  // answers that disagree: read on, a short read fails
        out.seekp(static_cast<std::streamoff>(at));
        for (; at < hole;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), hole - at));
            if (!source.ReadExact(at, std::span(piece).first(n))) return false;
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(n));
            at += n;
        }
    }
    return static_cast<bool>(out);
}

}  // namespace

int CQuvoCodedFile::WriteCodedData(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                                   UserPrompt& prompt) {
    // The file is copied through a piece at a time, whatever lies behind
    // its samples: no more than a piece of it is ever in memory.
    FileSource source(path);
    if (!source.IsOpen()) {
        status = kVoiceOpenFailed;
        return 0;
    }
    std::array<std::uint8_t, kVoiceHeaderSize> raw{};
    if (!source.ReadExact(0, raw)) {
        status = kVoiceShortRead;
        return 0;
    }
    VoiceFileHeader h;
    const auto offset = CodedHeader(raw, source.Size(), h, prompt);
    if (!offset) return 0;
    const std::uint64_t codedEnd = *offset + data.size();
    const std::uint64_t end = std::max(source.Size(), codedEnd);
    AtomicFile file(path);
    bool ok = file.Open();
    if (ok) {
        std::ostream& out = file.Stream();
        const auto encoded = h.Encode();
        ok = file.Write(encoded) && CopyRange(source, out, kVoiceHeaderSize, *offset);
        if (ok) {
            out.seekp(static_cast<std::streamoff>(*offset));
            ok = file.Write(data) && CopyRange(source, out, codedEnd, source.Size());
        }
        // A hole at the end still counts to the file's length.
        if (ok && end > codedEnd && source.NextData(end - 1) >= end) {
            out.seekp(static_cast<std::streamoff>(end - 1));
            ok = static_cast<bool>(out.put('\0'));
        }
        ok = ok && file.Commit();
    }
    if (!ok) {
        status = kVoiceWriteFailed;
        writeError = file.Error();
        return 0;
    }
    writeError.clear();
    header = h;
    status = kVoiceOk;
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
