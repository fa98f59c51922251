// RomFamily 6 (KVK3522, KVK3122): no table in the image (the phrase
// addresses reach the chip through the control ROM); the phrases in whole
// 128-byte blocks from offset 0.
#include "BlockPhraseData.h"
#include "hq/romf/FamilyBuilders.h"

namespace hq {

bool BuildRomFamily6(ImageBuild& build) {
    if (!AppendBlockPhraseData(build, false)) return false;
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

}  // namespace hq
