// How each coding method of a worksheet line reaches the chip's codes: the
// coder method and kind it is coded with, the code recorded in the voice
// header, the size of the packed codes, and the packing itself.
//
// The image builders and the ROM layout size coded data with CodedSize; the
// encoder packs the coder's one-byte-per-sample output with PackCodes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hq/romf/WorksheetRecords.h"

namespace hq {

// The RomFamily whose chip takes the block-format stream of the second
// codec library.
inline constexpr int32_t kBlockFormatFamily = 19;

// True for the methods the encoder codes (the ADPCM methods 0, 1, 5..9, 11);
// the PCM methods and "Melody" are read by the builders themselves.
bool IsCodedMethod(CodingMethod method);

// Method number of the ADPCM codec library for a coded method, -1 otherwise.
int32_t AdpcmMethodOf(CodingMethod method);

// Coder kind handed to the block-format codec library, -1 when not coded.
int32_t BlockCodecKindOf(CodingMethod method);

// The code recorded in the voice header's codedCode for data coded with
// `method` for a chip of `romFamily`; -1 when the method is not coded.
int32_t CodedCodeOf(CodingMethod method, int32_t romFamily);

// The flag ORed into the voice header's attribute with the coded data:
// 2 for every coded method except "8bit ADPCM2" (0).
uint16_t CodedDataFlagOf(CodingMethod method);

// Size in bytes of the packed codes of a voice of `samples` samples per
// channel and `channels` channels.  Family 19 always codes one channel and
// adds two block-header bytes per started 510 code bytes.  0 for the methods
// that are not coded, and for no samples.
int64_t CodedSize(CodingMethod method, int32_t romFamily, int64_t samples, int32_t channels);

// Packs the coder output (one code per byte; the left channel's `samples`
// codes, then the right channel's) for the families other than 19.  Each
// channel is padded to whole bytes, so the right channel starts at byte
// ceil(samples / k).  2-bit codes go four to a byte, first code in the top
// bits; 4-bit codes two to a byte, first code in the low nibble; 5- to 7-bit
// codes one to a byte masked to their width; 8-bit codes unchanged.  `codes`
// must hold channels x samples bytes.  Empty for a method that is not coded.
std::vector<uint8_t> PackCodes(CodingMethod method, std::span<const uint8_t> codes, int64_t samples,
                               int32_t channels);

}  // namespace hq
