// RomFamily 4 (KVK3912): the phrases only, code bytes as coded (first code
// in the low nibble), each rounded up with 0x08 bytes to the boundary unit
// in boundary layout.
#include "CodedPhrases.h"
#include "hq/romf/FamilyBuilders.h"

namespace hq {

bool BuildRomFamily4(ImageBuild& build) { return BuildCodedPhrases(build, false); }

}  // namespace hq
