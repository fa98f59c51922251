// The coding methods a chip offers.  DeviceParams keeps two set numbers,
// AdpcmSet (0..9) and PcmSet (0..4); these lists turn them into the method
// codes of the worksheet lines ("4bit ADPCM" = 5, "8bit Straight PCM" = 3 ...)
// in the order the Register dialog offers them, ADPCM methods first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hq/romf/DeviceParams.h"

namespace hq {

inline constexpr int32_t kAdpcmSetCount = 10;
inline constexpr int32_t kPcmSetCount = 5;

// Method codes of an ADPCM set or a PCM set; empty for set 0 and for a
// number outside the table.
std::span<const uint32_t> AdpcmSetMethods(int32_t adpcmSet);
std::span<const uint32_t> PcmSetMethods(int32_t pcmSet);

// The chip's methods in offering order: its ADPCM set, then its PCM set.
std::vector<uint32_t> OfferedMethods(const DeviceParams& device);

// Whether a voice line of the chip may take the method code.
bool IsMethodOffered(const DeviceParams& device, uint32_t method);

}  // namespace hq
