// "Profile.DAT" in the per-user folder, of any length and content: read, or
// replaced by the defaults when short.
#include <cstddef>
#include <cstdint>

#include "hq/FuzzScratch.h"
#include "hq/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hq::fuzz::ScratchFile(hq::CProfileFile::kFileName, data, size);
    hq::ProfileRecord record;
    const bool read = hq::CProfileFile::Read(hq::fuzz::ScratchFolder(), record);
    if (read != (size >= hq::ProfileRecord::kSize)) __builtin_trap();
    return 0;
}
