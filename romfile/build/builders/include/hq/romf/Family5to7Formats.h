// The data formats of RomFamily 5, 6 and 7: the bit shuffle of the
// one-phrase family 5, the 128-byte blocks of 340 3-bit codes of families 6
// and 7, and the nibble-packed phrase-table entry of family 7.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hq/romf/WorksheetRecords.h"

namespace hq {

// Family 5: the nibble swap of a coded byte, then bit 0 := NOT bit 5 and
// bit 5 := bit 0 (of the swapped byte); the other bits stay.
uint8_t Family5Byte(uint8_t coded);

// A 3-bit block: 128 bytes holding 340 codes.
inline constexpr int kThreeBitBlockBytes = 128;
inline constexpr int kThreeBitBlockCodes = 340;

// The 3-bit codes of n samples from 4-bit coded bytes, two per byte: the
// top three bits of the high nibble first, then those of the low nibble
// (so of each coder pair the second code comes first).
std::vector<uint8_t> ThreeBitCodes(std::span<const uint8_t> coded, int64_t n);

// One block: codes 0..338 packed most significant bit first into bytes
// 0..126 and bit 7 of byte 127 (whose bits 6..3 stay 0), code 339 in bits
// 2..0 of byte 127.  Codes are taken & 7.
std::array<uint8_t, kThreeBitBlockBytes> PackThreeBitBlock(
    std::span<const uint8_t, kThreeBitBlockCodes> codes);

// All codes in whole blocks; a last partial block is completed with the
// filler codes 4, 0, 4, 0 ...  No codes give no blocks.
std::vector<uint8_t> PackThreeBitBlocks(std::span<const uint8_t> codes);

// Family 7 rate code of a rate index: 0 -> 0, 1 -> 2, 2 -> 1, 3 -> 3,
// others -> 0.
uint8_t Family7RateCode(int32_t rateIndex);

// Family 7 phrase-table entry of a laid-out line (block values in
// attribute[0..2]) with the rate index of its sampling rate.
std::array<uint8_t, 8> Family7PhraseEntry(const WorksheetLine& line, int32_t rateIndex);

}  // namespace hq
