// The family builders of the default table (src/BuilderTable.cpp).  Each
// writes the image of its RomFamily into build.image; see ImageBuilder.h
// for how a builder is written and registered.
#pragma once

#include "hq/romf/ImageBuilder.h"

namespace hq {

// Phrase table, 64 control bytes, data in length-prefixed blocks, end marker.
bool BuildRomFamily1(ImageBuild& build);
// Phrase table of start and end addresses, data.
bool BuildRomFamily2(ImageBuild& build);
// Data only, nibbles swapped.
bool BuildRomFamily3(ImageBuild& build);
// Data only, as coded.
bool BuildRomFamily4(ImageBuild& build);
// One phrase in a fixed frame of 0x89 and 0x88 fill.
bool BuildRomFamily5(ImageBuild& build);
// Data only, in 128-byte blocks (4-bit codes or 340 3-bit codes per block).
bool BuildRomFamily6(ImageBuild& build);
// Phrase table of block values, data in 128-byte blocks.
bool BuildRomFamily7(ImageBuild& build);
// User-address table, phrase table, control block, data in length-prefixed
// blocks, end marker.
bool BuildRomFamily8(ImageBuild& build);
// User-address table, phrase table, control block, 8-bit PCM with the
// missing head and tail silence added (families 10, 11) or as it is (14).
bool BuildRomFamily10(ImageBuild& build);
bool BuildRomFamily11(ImageBuild& build);
bool BuildRomFamily14(ImageBuild& build);
// Phrase data only (the control table holds the addresses), each channel
// padded to the boundary unit in boundary layout; the image before its fill
// is also left as the unpadded copy.  13: mono and stereo; 19: one channel
// of the block-format codec's stream.
bool BuildRomFamily13(ImageBuild& build);
bool BuildRomFamily19(ImageBuild& build);
// Phrase table of voices, melodies and beeps, chip bytes, data, end marker.
bool BuildRomFamily15(ImageBuild& build);
// Word-wide header and samples as a high-byte and a low-byte image.
bool BuildRomFamily16(ImageBuild& build);
// User-address table of phrase descriptors and sequence pointers, data,
// silent block (17, 18), sequence table.
bool BuildRomFamily17(ImageBuild& build);
bool BuildRomFamily18(ImageBuild& build);
bool BuildRomFamily20(ImageBuild& build);

}  // namespace hq
