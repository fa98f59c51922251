// Feeds arbitrary bytes to the WAV readers: once as they are, and once
// behind a "RIFF"/"WAVE" header so that the chunk walk is reached at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hq/WaveFile.h"

namespace {

void ReadAll(std::span<const std::uint8_t> bytes) {
    hq::MemorySource source(bytes);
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
        const int flags = hq::kWaveReadSamples | hq::kWaveReadAdpm | (select == 2 ? hq::kWaveBothChannels : 0);
        hq::ReadWaveExQuiet(source, ex, &block, adpm, flags, &got);
    }
    hq::WaveInfo probe;
    hq::ProbeWaveQuiet(source, probe);
    hq::VoiceHeaderBlock block;
    hq::ProbeWaveExQuiet(source, probe, &block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadAll({data, size});
    std::vector<std::uint8_t> wrapped = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    wrapped.insert(wrapped.end(), data, data + size);
    ReadAll(wrapped);
    return 0;
}
