// Feeds arbitrary bytes to the voice-file readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hq/QuvoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hq::MemorySource source({data, size});
    constexpr std::uint32_t kCapacity = 4096;
    std::vector<std::int16_t> left(kCapacity), right(kCapacity);
    // Selects 0, 1 and 2 reach the first, second and both-channel paths; only 2 passes a right
    // buffer.
    for (std::uint16_t select : {0, 1, 2}) {
        hq::CQuvoCodedFile file;
        file.channelSelect = select;
        file.ReadHeader(source);
        file.Read(source, left.data(), select == 2 ? right.data() : nullptr, kCapacity);
    }
    hq::CQuvoCodedFile coded;
    std::vector<std::uint8_t> codes(kCapacity);
    std::size_t got = 0;
    coded.ReadCodedData(source, codes, &got);
    // With the input size as the caller's length, the read is capped by the 4096-byte buffer, not
    // by the header.
    coded.ReadCodedData(source, codes, std::uint64_t(size), &got);

    // The coded-data writer on the same bytes in memory.
    std::vector<std::uint8_t> file(data, data + size);
    hq::SilentPrompt prompt;
    if (coded.ReadHeader(source)) {
        const std::uint8_t payload[5] = {1, 2, 3, 4, 5};
        // Code 2 and the coded bit are set after the header read, so the writer sees coded data
        // whatever the bytes held.
        coded.codedCode = 2;
        coded.attribute |= hq::kAttributeCoded;
        coded.ApplyCodedData(file, payload, prompt);
    }
    return 0;
}
