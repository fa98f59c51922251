// The 128-byte header of the suite's ".pcm" voice files, which is also the
// body of the "hqhd" chunk of its WAV files, with the tables that go with
// it: the rate-index table of the 12-bit kinds, the coded-data lengths and
// the 12-bit sample conversions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hq {

inline constexpr std::size_t kVoiceHeaderSize = 128;

inline constexpr std::uint16_t kOwnFormatId = 3;
inline constexpr std::uint16_t kMiranuFormatId = 99;
// u32 at offset 14 of a MIRANU header (bytes 00 00 0C 40).
inline constexpr std::uint32_t kMiranuMarker = 0x400C0000;

// `attribute` bits: bit 0 is always set, bit 1 marks coded data behind the
// samples.  Valid values are 0..7.
inline constexpr std::uint16_t kAttributeBase = 0x0001;
inline constexpr std::uint16_t kAttributeCoded = 0x0002;
inline constexpr std::uint16_t kAttributeMax = 7;

// Rates of the own kind: a header with another rate reads as a legacy file.
inline constexpr bool IsOwnKindRate(std::uint32_t fs) { return fs >= 4000 && fs <= 48000; }

// `noiseFrequency` when no granular noise was added to the coded data.
inline constexpr std::uint32_t kNoNoise = 0xFFFFFFFF;

// Every field at its offset; bytes 34..127 are zero in every header the
// suite writes and are not kept on reading.
struct VoiceFileHeader {
    std::uint32_t sampleCount = 0;     // 0: samples per channel
    std::uint16_t formatId = 0;        // 4: 3 own kind, 99 MIRANU kind
    std::uint16_t rate = 0;            // 6: own: fs / 100; MIRANU: rate index
    std::uint16_t codedCode = 0;       // 8: coded-data code
    std::uint32_t reserved = 0;        // 10
    std::uint32_t marker = 0;          // 14: kMiranuMarker in MIRANU files
    std::uint16_t attribute = 0;       // 18
    std::uint8_t stereo = 0;           // 20: 1 stereo, 0 mono
    std::uint8_t rateRemainder = 0;    // 21: fs % 100
    std::uint32_t noiseFrequency = 0;  // 22: Hz, kNoNoise when none added
    double noiseLevel = 0.0;           // 26: percent, 0 when none

    std::array<std::uint8_t, kVoiceHeaderSize> Encode() const;
    static VoiceFileHeader Decode(std::span<const std::uint8_t, kVoiceHeaderSize> bytes);

    // Own kind: rate x 100 + rateRemainder.
    std::uint32_t SamplingRate() const { return std::uint32_t(rate) * 100u + rateRemainder; }
    // rate = floor(fs / 100), rateRemainder = fs - rate x 100.
    void SetSamplingRate(std::uint32_t fs);

    // The header of an own-kind voice without coded data: format id 3,
    // rate and remainder of fs, attribute 1, the stereo flag.  The wave
    // editor writes it into the "hqhd" chunk of its WAV files.
    static VoiceFileHeader Own(std::uint32_t sampleCount, std::uint32_t fs, bool stereo);

    friend bool operator==(const VoiceFileHeader&, const VoiceFileHeader&) = default;
};

// Sampling rates of the 12-bit kinds, by rate index.
inline constexpr std::array<std::uint32_t, 14> RateIndexTable = {
    4000, 5300, 6400, 8000, 10600, 12800, 16000, 21200, 32000, 6000, 10000, 12000, 14000, 25600};

// Rate index reported for a rate that is not in RateIndexTable.
inline constexpr std::uint16_t kNoRateIndex = 99;

// First index of fs in RateIndexTable, or kNoRateIndex.
std::uint16_t RateIndexOf(std::uint32_t fs);

// Bytes of coded data stored behind the samples for a coded-data code,
// n samples per channel and c channels; nullopt for a code without a
// defined length (7, 8, 9 and above 15).
std::optional<std::uint64_t> CodedLength(std::uint16_t codedCode, std::uint64_t n, unsigned c);

// Length of "8bit ADPCM2" coded data (stored with code 0 or 16 but without
// the coded-data attribute bit): c x n, or n + 2 x ceil(n / 510) for the
// block format of RomFamily 19.
std::uint64_t EightBitAdpcm2Length(std::uint64_t n, unsigned c, bool blockFormat);

// 12-bit offset-binary words of the MIRANU and legacy kinds.  Bits 12..15
// of a word are ignored on reading (they may hold a 4-bit ADPCM code).
inline std::int16_t Sample12To16(std::uint16_t word) {
    return static_cast<std::int16_t>((static_cast<int>(word & 0x0FFF) - 2048) * 16);
}
inline std::uint16_t Sample16To12(std::int16_t sample) {
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(sample + 0x8000) >> 4);
}

}  // namespace hq
