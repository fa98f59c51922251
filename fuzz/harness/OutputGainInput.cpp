/*
 * Reads the input as the output-gain file, which must give an even gain in -62..0; only a nonzero
 * gain counts as accepted.
 */
#include "Harnesses.h"
#include "hq/FuzzScratch.h"
#include "hq/ui/OutputGainFile.h"

namespace hq::fuzz {

bool OutputGainInput(Input input) {
    const auto path = ScratchFile(ui::kOutputGainFileName, input.data(), input.size());
    const int gain = ui::ReadOutputGainFile(path);
    HQ_FUZZ_EXPECT(gain >= -62 && gain <= 0 && gain % 2 == 0);
    return gain != 0;
}

}  // namespace hq::fuzz
