/*
 * Encode and Decode mirror each other field for field at fixed byte offsets 0..33. Encode leaves
 * any further header bytes zero. The sampling rate is stored as hundreds plus a remainder byte.
 * CodedLength and EightBitAdpcm2Length give the byte size of coded data for a code, sample count
 * and channel count.
 */
#include "hq/VoiceFileHeader.h"

#include "hq/Bytes.h"
#include "hq/CeilDiv.h"

namespace hq {

std::array<std::uint8_t, kVoiceHeaderSize> VoiceFileHeader::Encode() const {
    std::array<std::uint8_t, kVoiceHeaderSize> b{};
    PutU32(&b[0], sampleCount);
    PutU16(&b[4], formatId);
    PutU16(&b[6], rate);
    PutU16(&b[8], codedCode);
    PutU32(&b[10], reserved);
    PutU32(&b[14], marker);
    PutU16(&b[18], attribute);
    b[20] = stereo;
    b[21] = rateRemainder;
    PutU32(&b[22], noiseFrequency);
    PutF64(&b[26], noiseLevel);
    return b;
}

VoiceFileHeader VoiceFileHeader::Decode(std::span<const std::uint8_t, kVoiceHeaderSize> b) {
    VoiceFileHeader h;
    h.sampleCount = GetU32(&b[0]);
    h.formatId = GetU16(&b[4]);
    h.rate = GetU16(&b[6]);
    h.codedCode = GetU16(&b[8]);
    h.reserved = GetU32(&b[10]);
    h.marker = GetU32(&b[14]);
    h.attribute = GetU16(&b[18]);
    h.stereo = b[20];
    h.rateRemainder = b[21];
    h.noiseFrequency = GetU32(&b[22]);
    h.noiseLevel = GetF64(&b[26]);
    return h;
}

void VoiceFileHeader::SetSamplingRate(std::uint32_t fs) {
    std::uint32_t hundreds = fs / 100;
    rate = static_cast<std::uint16_t>(hundreds);
    // For example, 22050 is stored as rate 220 with a remainder of 50, and 44100 as rate 441 with
    // a remainder of 0.
    rateRemainder = static_cast<std::uint8_t>(fs - hundreds * 100);
}

VoiceFileHeader VoiceFileHeader::Own(std::uint32_t sampleCount, std::uint32_t fs, bool stereo) {
    VoiceFileHeader h;
    h.sampleCount = sampleCount;
    h.formatId = kOwnFormatId;
    h.SetSamplingRate(fs);
    h.attribute = kAttributeBase;
    h.stereo = stereo ? 1 : 0;
    return h;
}

std::uint16_t RateIndexOf(std::uint32_t fs) {
    for (std::size_t i = 0; i < RateIndexTable.size(); ++i)
        if (RateIndexTable[i] == fs) return static_cast<std::uint16_t>(i);
    // kNoRateIndex is returned for a rate that has no table entry.
    return kNoRateIndex;
}

namespace {
// Codes of the block format: one 2-byte block header per started 510 bytes.
std::uint64_t WithBlockHeaders(std::uint64_t s) { return s + 2 * CeilDiv(s, 510); }
}  // namespace

// Non-block codes scale by the channel count c; block codes 10..15 ignore c. For example, code 0
// in stereo with n = 1001 gives 2 * 501 = 1002. Code 10 with n = 1000 gives 500 + 2 = 502. Unknown
// codes give nullopt.
std::optional<std::uint64_t> CodedLength(std::uint16_t codedCode, std::uint64_t n, unsigned c) {
    switch (codedCode) {
    case 0: case 1: case 2: return c * CeilDiv(n, 2);
    case 3: case 4: case 5: return c * n;
    case 6: return c * CeilDiv(n, 4);
    case 10: case 11: return WithBlockHeaders(CeilDiv(n, 2));
    case 12: case 13: case 14: return WithBlockHeaders(n);
    case 15: return WithBlockHeaders(CeilDiv(n, 4));
    default: return std::nullopt;
    }
}

// In the block format the channel count plays no part.
std::uint64_t EightBitAdpcm2Length(std::uint64_t n, unsigned c, bool blockFormat) {
    return blockFormat ? WithBlockHeaders(n) : c * n;
}

}  // namespace hq
