// The phrase data of RomFamily 6 and 7: every phrase in whole 128-byte
// blocks, "4bit ADPCM" as nibble-swapped code bytes padded with 0x08, the
// 3-bit method as blocks of 340 3-bit codes.
#pragma once

#include "hq/romf/ImageBuilder.h"

namespace hq {

// Appends the blocks of every unique voice in line order.  evenSamples:
// the sample count is first rounded down to an even number (family 7).
// False after the frame's message.
bool AppendBlockPhraseData(ImageBuild& build, bool evenSamples);

}  // namespace hq
