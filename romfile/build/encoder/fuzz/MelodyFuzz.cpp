// Melody and raw data files of any length and content, read under both
// header kinds (5 bytes, and the 8 bytes of a ".MEL" file): their
// information and data are read or refused, never beyond the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hq/FuzzScratch.h"
#include "hq/MelodyFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hq::SilentPrompt prompt;
    constexpr std::int64_t kCapacity = 4096;
    const std::string path = hq::fuzz::ScratchFile("tune.mel", data, size).string();
    hq::MelodyInfo info;
    if (hq::ReadMelodyInfo(path, info, prompt) && info.dataSize != static_cast<std::int64_t>(size) - 5)
        __builtin_trap();
    std::vector<std::uint8_t> out;
    hq::ReadMelodyData(path, out, kCapacity, prompt);
    if (static_cast<std::int64_t>(out.size()) > kCapacity) __builtin_trap();
    hq::ReadRawData(path, out, kCapacity, prompt);
    if (static_cast<std::int64_t>(out.size()) > kCapacity) __builtin_trap();
    return 0;
}
