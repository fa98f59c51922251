/*
 * Reads the input from memory through CQuvoCodedFile under channel selects 0, 1 and 2 and through
 * both coded-data readers, then, when a header is read, writes a five-byte payload into a scratch
 * copy of the input and reads it back. The final header read decides acceptance; the earlier reads
 * run only to be exercised.
 */
#include <array>
#include <filesystem>
#include <vector>

#include "Harnesses.h"
#include "hq/FuzzScratch.h"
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
        // The right buffer is passed only for select 2; selects 0 and 1 read into left alone.
        file.Read(source, left.data(), select == 2 ? right.data() : nullptr, kCapacity);
    }
    CQuvoCodedFile coded;
    std::vector<std::uint8_t> codes(kCapacity);
    std::size_t got = 0;
    coded.ReadCodedData(source, codes, &got);
    coded.ReadCodedData(source, codes, std::uint64_t(input.size()), &got);

    // The coded-data writer on the same bytes as a file: what it stores
    // reads back.
    const bool accepted = coded.ReadHeader(source) == 1;
    if (accepted) {
        static SilentPrompt prompt;
        const std::filesystem::path path = ScratchFile("voice.pcm", input.data(), input.size());
        const std::array<std::uint8_t, 5> payload = {1, 2, 3, 4, 5};
        // Marked coded with code 2 before writing; a write that reports 1 must read back as
        // exactly the same five bytes through a fresh reader.
        coded.codedCode = 2;
        coded.attribute |= kAttributeCoded;
        if (coded.WriteCodedData(path, payload, prompt) == 1) {
            std::array<std::uint8_t, 5> back{};
            std::size_t read = 0;
            CQuvoCodedFile written;
            HQ_FUZZ_EXPECT(written.ReadCodedData(path, back, std::uint64_t{back.size()}, &read) == 1);
            HQ_FUZZ_EXPECT(read == back.size() && back == payload);
        }
    }
    return accepted;
}

}  // namespace hq::fuzz
