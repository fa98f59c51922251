/*
 * Reads the input as a 16-bit WAV file; accepted only with one or two channels, a positive rate
 * and at most input size / 2 samples.
 */
#include <vector>

#include "Harnesses.h"
#include "hq/EmulatedWav.h"
#include "hq/FuzzScratch.h"

namespace hq::fuzz {

bool RecordWavInput(Input input) {
    const auto path = ScratchFile("record.wav", input.data(), input.size());
    std::vector<std::int16_t> samples;
    int channels = 0;
    int rate = 0;
    if (!ReadWav16(path, samples, channels, rate)) return false;
    HQ_FUZZ_EXPECT(channels == 1 || channels == 2);
    HQ_FUZZ_EXPECT(rate >= 1);
    HQ_FUZZ_EXPECT(samples.size() * 2 <= input.size());
    return true;
}

}  // namespace hq::fuzz
