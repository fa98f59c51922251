/*
 * Writes the input to TUNE.MEL in the scratch folder and picks it in the Register dialog; it must
 * come out either as a melody or as a failure.
 */
#include "Harnesses.h"
#include "hq/FuzzScratch.h"
#include "hq/romf/LineDialogs.h"

namespace hq::fuzz {

bool MelHeaderInput(Input input) {
    const auto path = ScratchFile("TUNE.MEL", input.data(), input.size());
    SilentPrompt prompt;
    RegisterDialogData data;
    const ChosenFile chosen = ChooseRegisterFile(data, path.string(), prompt);
    HQ_FUZZ_EXPECT(chosen == ChosenFile::Melody || chosen == ChosenFile::Failed);
    if (chosen != ChosenFile::Melody) return false;
    // Samples counts the bytes past the first 8, e.g. a 20-byte file gives 12.
    HQ_FUZZ_EXPECT(input.size() >= 8 && data.Samples == static_cast<std::int64_t>(input.size()) - 8);
    HQ_FUZZ_EXPECT(data.Fs >= 0 && data.Fs % 100 == 0 && data.Stereo == 0);
    return true;
}

}  // namespace hq::fuzz
