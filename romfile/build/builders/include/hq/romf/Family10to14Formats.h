// The tables of the 8-bit PCM chips with an edit ROM of one-byte elements:
// RomFamily 10 (KVK6279, KVK6275, KVK6271, KVK62P71, KVK6277), 11 (KVK6253)
// and 14 (KVK6254).  Each image begins with a user-address table of 8-byte
// entries, a phrase table of 8-byte entries and a constant control block.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hq/romf/DeviceParams.h"
#include "hq/romf/WorksheetRecords.h"

namespace hq {

// Where the parts of a family's image begin.
struct PcmEditRomLayout {
    int64_t phraseTable;    // behind the user-address table
    int64_t controlBlock;   // behind the phrase table
    int64_t dataStart;      // behind the control block
};
// {0x200, 0x400, 0x560}, {0x400, 0x800, 0x880}, {0x100, 0x200, 0x300}; all
// zero for another family.
PcmEditRomLayout PcmEditRomLayoutOf(int32_t romFamily);

// The family's constant control block (0x160, 0x80 or 0x100 bytes); empty
// for another family.
std::span<const uint8_t> PcmEditRomControlBlock(int32_t romFamily);

// Byte 1 of entry 0 of a RomFamily 10 chip's user-address table: KVK6279
// 0x02, KVK6275 0x03, KVK6271 and KVK62P71 0x05, KVK6277 0x00.
uint8_t Family10ChipByte(int32_t deviceIndex);

// The user-address table, UserAddressCount x 8 bytes, with the head of
// entry 0 and the 0x01 that begins every other entry (in family 14 only
// when some used line is chained); when some used line is chained, every
// used line writes its element byte (phraseNumber | 0x80 for a voice, the
// length code attribute[5] for a silence, nothing for a beep).
std::vector<uint8_t> PcmEditRomUserAddressTable(std::span<const WorksheetLine> lines,
                                                const DeviceParams& device);

// Rate code of a rate index: 0 -> 4, 1 -> 5, 2 -> 6, 4 -> 1, 5 -> 2,
// 6 -> 7, any other -> 0.
uint8_t PcmEditRomRateCode(int32_t rateIndex);

// A phrase-table entry (addresses big-endian).  Families 10 and 11: byte 0
// is 0x80 unless the method is "8bit Straight PCM", OR the rate code; the
// addresses keep 19 bits.  Family 14: byte 0 is 0x80 OR the rate code; the
// addresses keep 16 bits.
std::array<uint8_t, 8> PcmEditRomPhraseEntry(int32_t romFamily, const WorksheetLine& line,
                                             int32_t rateIndex);

}  // namespace hq
