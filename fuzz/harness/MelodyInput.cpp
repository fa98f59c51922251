/*
 * Writes the input to tune.mel and reads it as melody info, melody data and raw data, data reads
 * capped at 4096 bytes; accepted when either reading finds data.
 */
#include <vector>

#include "Harnesses.h"
#include "hq/FuzzScratch.h"
#include "hq/romf/MelodyFiles.h"

namespace hq::fuzz {

bool MelodyInput(Input input) {
    static SilentPrompt prompt;
    constexpr std::int64_t kCapacity = 4096;
    const std::string path = ScratchFile("tune.mel", input.data(), input.size()).string();
    MelodyInfo info;
    const bool melody = ReadMelodyInfo(path, info, prompt);
    // dataSize counts the bytes past the first 5, e.g. 105 for a 110-byte file.
    HQ_FUZZ_EXPECT(!melody || info.dataSize == static_cast<std::int64_t>(input.size()) - 5);
    std::vector<std::uint8_t> out;
    ReadMelodyData(path, out, kCapacity, prompt);
    HQ_FUZZ_EXPECT(static_cast<std::int64_t>(out.size()) <= kCapacity);
    const bool raw = ReadRawData(path, out, kCapacity, prompt);
    HQ_FUZZ_EXPECT(static_cast<std::int64_t>(out.size()) <= kCapacity);
    return (melody && info.dataSize > 0) || (raw && !out.empty());
}

}  // namespace hq::fuzz
