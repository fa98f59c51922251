/*
 * Keeps the output gain in decibels as a fixed-size file in the user folder, replaced atomically
 * when written. Reading gives 0 when the file is missing, short or out of range.
 */
#include "hq/ui/OutputGainFile.h"

#include <array>
#include <cstdint>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/InputFile.h"
#include "hq/Paths.h"
#include "hq/ui/OutputLevel.h"

namespace hq::ui {

std::filesystem::path OutputGainFilePath() { return UserFolder() / kOutputGainFileName; }

int ReadOutputGainFile(const std::filesystem::path& path) {
    InputFile in(path);
    if (!in) return 0;
    std::array<std::uint8_t, kOutputGainFileSize> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), kOutputGainFileSize);
    if (in.gcount() != kOutputGainFileSize) return 0;
    // Integer division truncates toward zero, so a stored 7 reads as 6 and a stored -7 as -6.
    const int dB = GetI32(bytes.data()) / 2 * 2;  // toward zero, to even
    if (dB < kOutputMinDb || dB > kOutputMaxDb) return 0;
    return dB;
}

bool WriteOutputGainFile(const std::filesystem::path& path, int dB) {
    std::array<std::uint8_t, kOutputGainFileSize> bytes{};
    PutI32(bytes.data(), dB);
    return WriteFileAtomic(path, bytes);
}

}  // namespace hq::ui
