/*
 * Writes the input as the RecPlay file, loads it into an emulated unit through a CUnitBoard, and
 * on success requires the unit to hold exactly one FPGA image equal to the input bytes.
 */
#include <memory>
#include <vector>

#include "Harnesses.h"
#include "hq/EmulatedUnit.h"
#include "hq/FpgaLoad.h"
#include "hq/FuzzScratch.h"
#include "hq/RecPlayFile.h"
#include "hq/UnitBoard.h"

namespace hq::fuzz {

bool RecPlayInput(Input input) {
    const auto path = ScratchFile(kRecPlayFileName, input.data(), input.size());
    auto unit = std::make_shared<EmulatedUnit>();
    CUnitBoard board(unit);
    SilentPrompt prompt;
    if (LoadRecPlayFpga(board, path, prompt) != 1) return false;
    const auto images = unit->FpgaImages();
    HQ_FUZZ_EXPECT(images.size() == 1);
    HQ_FUZZ_EXPECT(images.back() == std::vector<std::uint8_t>(input.begin(), input.end()));
    return true;
}

}  // namespace hq::fuzz
