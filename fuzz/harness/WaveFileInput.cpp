#include <vector>

#include "Harnesses.h"
#include "hq/WaveFile.h"

namespace hq::fuzz {

namespace {

// Every reader on the bytes; true when the both-channel read takes them.
bool ReadAll(Input bytes) {
    MemorySource source(bytes);
    constexpr int kCapacity = 4096;
    std::vector<std::int16_t> left(kCapacity), right(kCapacity);
    std::vector<std::uint8_t> adpm(1024);
    bool accepted = false;
    for (int select : {0, 1, 2}) {
        WaveInfo info;
        info.left = left.data();
        info.right = select == 2 ? right.data() : nullptr;
        info.channelSelect = select;
        info.sampleCount = kCapacity;
        const WaveError read = ReadWaveQuiet(source, info);
        if (select == 2) accepted = read == WaveError::None;

        WaveInfo ex = info;
        ex.sampleCount = kCapacity;
        VoiceHeaderBlock block;
        std::size_t got = 0;
        const int flags = kWaveReadSamples | kWaveReadAdpm | (select == 2 ? kWaveBothChannels : 0);
        ReadWaveExQuiet(source, ex, &block, adpm, flags, &got);
    }
    WaveInfo probe;
    ProbeWaveQuiet(source, probe);
    VoiceHeaderBlock block;
    ProbeWaveExQuiet(source, probe, &block);
    return accepted;
}

}  // namespace

bool WaveFileInput(Input input) {
    const bool accepted = ReadAll(input);
    // Once more behind a "RIFF"/"WAVE" header, so that the chunk walk is
    // reached at once.
    std::vector<std::uint8_t> wrapped = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    wrapped.insert(wrapped.end(), input.begin(), input.end());
    ReadAll(wrapped);
    return accepted;
}

}  // namespace hq::fuzz
