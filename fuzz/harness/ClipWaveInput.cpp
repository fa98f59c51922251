/*
 * Pastes the input as clipboard wave data under channel choices 0, 1 and 2, checking each accepted
 * paste's count and channel.
 */
#include <vector>

#include "Harnesses.h"
#include "hq/wedt/ClipWave.h"

namespace hq::fuzz {

bool ClipWaveInput(Input input) {
    // Buffers of exactly the capacity, so a write past it is caught.
    constexpr int kCapacity = 4096;
    std::vector<std::int16_t> left(kCapacity), right(kCapacity);
    bool accepted = false;
    for (int channel : {0, 1, 2}) {
        wedt::ClipPasteResult result;
        const bool ok = wedt::ParseClipWave(input, left.data(), right.data(), kCapacity, channel, result);
        if (ok) {
            HQ_FUZZ_EXPECT(result.count >= 0 && result.count <= kCapacity);
            HQ_FUZZ_EXPECT(result.channel == 0 || (result.channel == 1 && channel == 2));
        }
        // Only choice 2 decides the return; choices 0 and 1 are run just for their checks.
        if (channel == 2) accepted = ok;
    }
    return accepted;
}

}  // namespace hq::fuzz
