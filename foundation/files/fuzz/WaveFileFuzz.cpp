// Feeds arbitrary bytes to the WAV readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hq/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hq::MemorySource source({data, size});
    constexpr int kCapacity = 4096;
    std::vector<std::int16_t> left(kCapacity), right(kCapacity);
    std::vector<std::uint8_t> adpm(1024);
    for (int select : {0, 1, 2}) {
        hq::WaveInfo info;
        info.left = left.data();
        info.right = select == 2 ? right.data() : nullptr;
        info.channelSelect = select;
        info.sampleCount = kCapacity;
        hq::ReadWaveQuiet(source, info);

        hq::WaveInfo ex = info;
        ex.sampleCount = kCapacity;
        hq::VoiceHeaderBlock block;
        std::size_t got = 0;
        hq::ReadWaveExQuiet(source, ex, &block, adpm, hq::kWaveReadSamples | hq::kWaveReadAdpm | (select == 2 ? hq::kWaveBothChannels : 0), &got);
    }
    hq::WaveInfo probe;
    hq::ProbeWaveQuiet(source, probe);
    hq::VoiceHeaderBlock block;
    hq::ProbeWaveExQuiet(source, probe, &block);
    return 0;
}
