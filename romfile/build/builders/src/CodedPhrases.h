// The image of RomFamily 3 and 4: the phrases only, their 4-bit code bytes
// one after the other, each rounded up with 0x08 bytes to the boundary unit
// in boundary layout, then the blank fill.
#pragma once

#include "hq/romf/ImageBuilder.h"

namespace hq {

// swapNibbles: the first code of a byte goes to its high nibble (family 3);
// otherwise the bytes are stored as coded, first code low (family 4).
bool BuildCodedPhrases(ImageBuild& build, bool swapNibbles);

}  // namespace hq
