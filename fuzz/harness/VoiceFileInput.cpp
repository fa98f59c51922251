#include <vector>

#include "Harnesses.h"
#include "hq/QuvoFile.h"

namespace hq::fuzz {

bool VoiceFileInput(Input input) {
    MemorySource source(input);
    constexpr std::uint32_t kCapacity = 4096;
    std::vector<std::int16_t> left(kCapacity), right(kCapacity);
    for (std::uint16_t select : {0, 1, 2}) {
        CQuvoCodedFile file;
        file.channelSelect = select;
        file.ReadHeader(source);
        file.Read(source, left.data(), select == 2 ? right.data() : nullptr, kCapacity);
    }
    CQuvoCodedFile coded;
    std::vector<std::uint8_t> codes(kCapacity);
    std::size_t got = 0;
    coded.ReadCodedData(source, codes, &got);
    coded.ReadCodedData(source, codes, std::uint64_t(input.size()), &got);

    // The coded-data writer on the same bytes in memory.
    std::vector<std::uint8_t> file(input.begin(), input.end());
    SilentPrompt prompt;
    const bool accepted = coded.ReadHeader(source) == 1;
    if (accepted) {
        const std::uint8_t payload[5] = {1, 2, 3, 4, 5};
        coded.codedCode = 2;
        coded.attribute |= kAttributeCoded;
        coded.ApplyCodedData(file, payload, prompt);
    }
    return accepted;
}

}  // namespace hq::fuzz
