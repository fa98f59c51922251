// The tables of RomFamily 8 (KVK3317, KVK3319, KVK3315, KVK3318, KVK3311,
// KVK3313, KVK3312A, KVK33P18, KVK33P13): the user-address table of two-byte
// voice, silence and beep elements, the phrase-table entry, the control
// block and the end marker.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hq/romf/DeviceParams.h"
#include "hq/romf/WorksheetRecords.h"

namespace hq {

inline constexpr int64_t kFamily8PhraseTable = 0x800;
inline constexpr int64_t kFamily8ControlBlock = 0xA00;
inline constexpr int kFamily8ElementsPerEntry = 8;
inline constexpr std::array<uint8_t, 3> kFamily8EndMarker{0x01, 0x7A, 0x00};
// KVK3317: no end marker; its image ends with the data.
inline constexpr int32_t kKvk3317 = 15;

// The two bytes of one element.  Channel 0 ("CH1") sets bit 7 of byte 0;
// bits 6..5 tell the kind (11 voice, 01 silence, 10 beep).
//   voice:   C<<7 | 0x60 | fade<<4 | repeat<<2 | level,   phraseNumber
//   silence: C<<7 | 0x20,                                  length
//   beep:    C<<7 | 0x40 | (3 - level)<<2 | frequency,     length
std::array<uint8_t, 2> Family8Element(const WorksheetLine& line);

// UserAddressCount x 16 bytes: element 0 of entries 1..count-1 is A0 01;
// when some used line is chained, element 0 of entry 0 begins 0x20 and
// every used line writes its element (ForEachEditRomElement).
std::vector<uint8_t> Family8UserAddressTable(std::span<const WorksheetLine> lines,
                                             int32_t userAddressCount);

// Rate code of a rate index 0..7: 4, 5, 6, 0, 1, 2, 7, 3 (0 beyond).
uint8_t Family8RateCode(int32_t rateIndex);

// Phrase-table entry: method bits << 6 | rate code (method bits 0 for the
// 4- and 3-bit ADPCM, 1 for the 8-bit PCM methods, 2 otherwise), then
// romStart in three bytes (top byte & 0x7F).
std::array<uint8_t, 4> Family8PhraseEntry(const WorksheetLine& line, int32_t rateIndex);

// The three chip bytes at 0xA61: the address of the end marker (MaxDataSize
// - 3) big-endian; 00 00 00 for KVK3317.
std::array<uint8_t, 3> Family8ChipBytes(const DeviceParams& device);

// The 256-byte control block at 0xA00 with the chip's bytes.
std::array<uint8_t, 256> Family8ControlBlock(const DeviceParams& device);

}  // namespace hq
