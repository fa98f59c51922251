// RomFamily 3 (KVK1971, KVK3121): the phrases only, as nibble-swapped code
// bytes, each rounded up with 0x08 bytes to the boundary unit in boundary
// layout.
#include "CodedPhrases.h"
#include "hq/romf/FamilyBuilders.h"

namespace hq {

bool BuildRomFamily3(ImageBuild& build) { return BuildCodedPhrases(build, true); }

}  // namespace hq
