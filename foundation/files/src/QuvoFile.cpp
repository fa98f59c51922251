/*
 * Reads and writes voice files of three kinds: the own kind with 16-bit mono or interleaved stereo
 * words, and the Miranu and legacy kinds with 12-bit words. Reading runs ReadRawHeader, then
 * Classify, then ReadWords. Classify fills the shared members kind, fs, rateIndex, codedCode,
 * attribute, stereo, header and sampleCount, and Read then uses them to place the samples. Writing
 * takes those same members as set by the caller or by an earlier read. WriteHeaderFor picks the
 * header, and EncodeVoice hands the header and then the sample pieces to a sink. Encode collects
 * that output in memory, while Write streams it into an AtomicFile and commits only after every
 * piece succeeds.
 */
#include "hq/QuvoFile.h"

#include <algorithm>
#include <functional>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"

namespace hq {

namespace {

// Each piece holds this many words, 64 KiB of buffer, so memory use stays bounded for any sample
// count.
constexpr std::size_t kChunkWords = 32768;

// Reads count little-endian words from offset in pieces and hands each to
// take(index, word).  False when the source holds fewer.
template <typename Take>
bool ReadWords(ByteSource& source, std::uint64_t offset, std::uint64_t count, Take take) {
    // The check is written as a division so that offset + 2 * count cannot overflow. For example,
    // a size of 1000 and an offset of 128 allow at most 436 words.
    if (offset > source.Size() || count > (source.Size() - offset) / 2) return false;
    std::vector<std::uint8_t> piece;
    std::uint64_t done = 0;
    while (done < count) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkWords, count - done));
        piece.resize(n * 2);
        // Each piece starts two bytes per word after the words already handed on.
        if (!source.ReadExact(offset + done * 2, piece)) return false;
        for (std::size_t i = 0; i < n; ++i) take(done + i, GetU16(&piece[i * 2]));
        done += n;
    }
    return true;
}

// Hands the file bytes to put() in pieces, header first.
using Sink = std::function<bool(std::span<const std::uint8_t>)>;

}  // namespace

bool CQuvoFile::ReadRawHeader(ByteSource& source, std::span<std::uint8_t, kVoiceHeaderSize> raw) {
    if (!source.ReadExact(0, raw)) {
        status = kVoiceShortRead;
        return false;
    }
    return true;
}

bool CQuvoFile::Classify(std::span<const std::uint8_t, kVoiceHeaderSize> raw) {
    const VoiceFileHeader h = VoiceFileHeader::Decode(raw);
    const std::uint32_t ownRate = h.SamplingRate();
    if (h.formatId == kMiranuFormatId) {
        // A rate index outside the table names no rate: no known kind.
        if (h.rate >= RateIndexTable.size()) {
            status = kVoiceShortRead;
            return false;
        }
        kind = kVoiceMiranu;
        rateIndex = h.rate;
        // The rate comes from the table entry, not from the header bytes themselves.
        fs = static_cast<std::uint16_t>(RateIndexTable[h.rate]);
        codedCode = h.codedCode;
        attribute = h.attribute;
        stereo = 0;
    } else if (IsOwnKindRate(ownRate) && h.attribute <= kAttributeMax) {
        kind = kVoiceOwn;
        fs = static_cast<std::uint16_t>(ownRate);
        // An own-kind rate that is missing from RateIndexTable leaves rateIndex at kNoRateIndex.
        rateIndex = RateIndexOf(ownRate);
        codedCode = h.codedCode;
        attribute = h.attribute;
        stereo = h.stereo != 0 ? 1 : 0;
    } else {
        // Legacy kind: {u32 sample count, u16 rate index} and 12-bit words.
        std::uint16_t index = GetU16(&raw[4]);
        if (index >= RateIndexTable.size()) {
            status = kVoiceShortRead;
            return false;
        }
        kind = kVoiceLegacy;
        rateIndex = index;
        fs = static_cast<std::uint16_t>(RateIndexTable[index]);
        codedCode = 0;
        attribute = kAttributeBase;
        stereo = 0;
    }
    header = h;
    sampleCount = h.sampleCount;
    // TakeHeaderExtras picks its byte offsets by kind, so it must run after kind is set. Legacy
    // files get zero noise values.
    TakeHeaderExtras(raw);
    return true;
}

int CQuvoFile::ReadHeader(const std::filesystem::path& path) {
    FileSource source(path);
    if (!source.IsOpen()) {
        status = kVoiceOpenFailed;
        return 0;
    }
    return ReadHeader(source);
}

int CQuvoFile::ReadHeader(ByteSource& source) {
    std::array<std::uint8_t, kVoiceHeaderSize> raw{};
    if (!ReadRawHeader(source, raw) || !Classify(raw)) return 0;
    status = kVoiceOk;
    return 1;
}

int CQuvoFile::Read(const std::filesystem::path& path, std::int16_t* left, std::int16_t* right,
                    std::uint32_t capacity) {
    FileSource source(path);
    if (!source.IsOpen()) {
        status = kVoiceOpenFailed;
        return 0;
    }
    return Read(source, left, right, capacity);
}

int CQuvoFile::Read(ByteSource& source, std::int16_t* left, std::int16_t* right,
                    std::uint32_t capacity) {
    std::array<std::uint8_t, kVoiceHeaderSize> raw{};
    if (!ReadRawHeader(source, raw) || !Classify(raw)) return 0;
    // Capacity clips the count, and the clipped value stays in sampleCount for the caller. For
    // example, 10000 samples with a capacity of 4096 reads 4096.
    sampleCount = std::min(sampleCount, capacity);
    // Any nonzero count needs left. Right is optional, and when it is null the samples meant for
    // it are dropped.
    if (sampleCount > 0 && left == nullptr) {
        status = kVoiceShortRead;
        return 0;
    }
    const std::uint64_t n = sampleCount;
    bool ok = true;
    // Stereo words are interleaved, so 2n words are read. Word i goes to frame i/2, with even
    // words in the first channel; word 5, for example, is frame 2 of the second channel.
    if (kind == kVoiceOwn && stereo) {
        const std::uint16_t select = channelSelect;
        // Any channelSelect value other than kChannelFirst or kChannelSecond means both channels.
        const bool both = select != kChannelFirst && select != kChannelSecond;
        ok = ReadWords(source, kVoiceDataOffset, 2 * n, [&](std::uint64_t i, std::uint16_t w) {
            const auto s = static_cast<std::int16_t>(w);
            const std::uint64_t frame = i / 2;
            const bool second = (i & 1) != 0;
            if (both) {
                if (!second) left[frame] = s;
                else if (right) right[frame] = s;
            } else if (second == (select == kChannelSecond)) {
                left[frame] = s;
            }
        });
        // Stereo only when both channels were delivered.
        stereo = (both && right != nullptr) ? 1 : 0;
    } else if (kind == kVoiceOwn) {
        // Mono samples are copied to right as well when right is given.
        ok = ReadWords(source, kVoiceDataOffset, n, [&](std::uint64_t i, std::uint16_t w) {
            left[i] = static_cast<std::int16_t>(w);
            if (right) right[i] = static_cast<std::int16_t>(w);
        });
    } else {
        // Miranu data starts at kVoiceDataOffset and legacy data at kLegacyDataOffset. Both are
        // widened from 12 bits into left only.
        const std::uint64_t offset = kind == kVoiceMiranu ? kVoiceDataOffset : kLegacyDataOffset;
        ok = ReadWords(source, offset, n,
                       [&](std::uint64_t i, std::uint16_t w) { left[i] = Sample12To16(w); });
    }
    if (!ok) {
        status = kVoiceShortRead;
        return 0;
    }
    status = kVoiceOk;
    return 1;
}

namespace {

// Miranu and legacy kinds are both written in the Miranu layout. A rate that is not in the table
// is stored as index 0.
VoiceFileHeader WriteHeaderFor(std::uint16_t kind, std::uint32_t count, std::uint16_t fs, bool stereo) {
    if (kind == kVoiceMiranu || kind == kVoiceLegacy) {
        VoiceFileHeader h;
        h.sampleCount = count;
        h.formatId = kMiranuFormatId;
        std::uint16_t index = RateIndexOf(fs);
        h.rate = index == kNoRateIndex ? 0 : index;
        h.marker = kMiranuMarker;
        h.attribute = kAttributeBase;
        return h;
    }
    return VoiceFileHeader::Own(count, fs, stereo);
}

bool EncodeVoice(const VoiceFileHeader& h, bool twelveBit, bool stereo, std::uint32_t count,
                 const std::int16_t* left, const std::int16_t* right, const Sink& put) {
    auto raw = h.Encode();
    if (!put(raw)) return false;
    // The pointers are checked only after the header has been handed on. On false, Encode empties
    // its output and Write does not commit.
    if (count > 0 && (left == nullptr || (!twelveBit && stereo && right == nullptr))) return false;
    // Two words per frame are written only for 16-bit stereo. The 12-bit layout writes left alone.
    const unsigned perFrame = (!twelveBit && stereo) ? 2 : 1;
    std::vector<std::uint8_t> piece;
    std::uint32_t done = 0;
    while (done < count) {
        std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkWords, count - done));
        // A piece takes n * perFrame * 2 bytes; for example, 32768 stereo frames take 131072
        // bytes.
        piece.assign(std::size_t(n) * perFrame * 2, 0);
        std::uint8_t* p = piece.data();
        for (std::uint32_t i = done; i < done + n; ++i) {
            if (twelveBit) {
                PutU16(p, Sample16To12(left[i]));
                p += 2;
            } else {
                PutI16(p, left[i]);
                p += 2;
                if (perFrame == 2) {
                    PutI16(p, right[i]);
                    p += 2;
                }
            }
        }
        if (!put(piece)) return false;
        done += n;
    }
    return true;
}

// The own kind is told from the older ones by its rate: a rate outside the
// own kind's range would read back as a legacy 12-bit file.
bool WritableRate(std::uint16_t kind, std::uint32_t fs) {
    return kind == kVoiceMiranu || kind == kVoiceLegacy || IsOwnKindRate(fs);
}

}  // namespace

std::vector<std::uint8_t> CQuvoFile::Encode(const std::int16_t* left, const std::int16_t* right) {
    std::vector<std::uint8_t> out;
    // An unwritable rate yields the same empty vector as a failed encode.
    if (!WritableRate(kind, fs)) return out;
    VoiceFileHeader h = WriteHeaderFor(kind, sampleCount, fs, stereo != 0);
    // The bit width follows the chosen header, so a legacy kind is written back as Miranu 12-bit.
    const bool twelveBit = h.formatId == kMiranuFormatId;
    bool ok = EncodeVoice(h, twelveBit, stereo != 0, sampleCount, left, right,
                          [&](std::span<const std::uint8_t> b) {
                              out.insert(out.end(), b.begin(), b.end());
                              return true;
                          });
    if (!ok) out.clear();
    return out;
}

int CQuvoFile::Write(const std::filesystem::path& path, const std::int16_t* left,
                     const std::int16_t* right) {
    if (!WritableRate(kind, fs)) {
        status = kVoiceWriteFailed;  // nothing written
        return 0;
    }
    // Clearing writeError first keeps an old message from outliving this call.
    writeError.clear();
    AtomicFile file(path);
    if (!file.Open()) {
        status = kVoiceOpenFailed;
        writeError = file.Error();
        return 0;
    }
    VoiceFileHeader h = WriteHeaderFor(kind, sampleCount, fs, stereo != 0);
    const bool twelveBit = h.formatId == kMiranuFormatId;
    bool ok = EncodeVoice(h, twelveBit, stereo != 0, sampleCount, left, right,
                          [&](std::span<const std::uint8_t> b) { return file.Write(b); });
    // Commit is reached only when the header and every sample piece were written.
    if (!ok || !file.Commit()) {
        status = kVoiceWriteFailed;
        writeError = file.Error();
        return 0;
    }
    // The stored header changes only after a successful commit.
    header = h;
    status = kVoiceOk;
    return 1;
}

}  // namespace hq
