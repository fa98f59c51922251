// Shared pieces of the builder tests: a folder of voice files made in the
// test, worksheet lines pointing to them, and the coded bytes that the
// encoder stored behind a ".pcm" voice.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/QuvoFile.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/WaveFile.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq::test {

namespace fs = std::filesystem;

inline std::vector<int16_t> Signal(int n, int seed) {
    std::vector<int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(9000 * std::sin(i * (0.05 + 0.013 * seed)) +
                                    3000 * std::sin(i * 0.7 + seed));
    return s;
}

// The test's own folder, with the voice files written into it.
class VoiceFolder : public TestFolder {
public:
    VoiceFolder() : TestFolder("hq_builders_") {}

    std::string Pcm(const std::string& name, int n, int seed, bool stereo = false, uint16_t rate = 8000) {
        return WritePcm((Path() / name).string(), Signal(n, seed), stereo ? Signal(n, seed + 7) : std::vector<int16_t>{},
                        rate);
    }
    std::string Wav(const std::string& name, int n, int seed, bool stereo = false) {
        return WriteWav((Path() / name).string(), Signal(n, seed), stereo ? Signal(n, seed + 7) : std::vector<int16_t>{});
    }
};

inline Bytes FileBytes(const fs::path& path) {
    Bytes b;
    EXPECT_TRUE(ReadWholeFile(path, b)) << path;
    return b;
}

// The coded bytes that EncodeVoice stored behind the samples of a ".pcm"
// voice of n samples per channel.
inline Bytes StoredCodes(const std::string& path, int n, int channels, std::size_t count) {
    const Bytes file = FileBytes(path);
    const std::size_t at = 128 + static_cast<std::size_t>(2 * n * channels);
    EXPECT_GE(file.size(), at + count);
    if (file.size() < at + count) return Bytes(count, 0);
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                 file.begin() + static_cast<std::ptrdiff_t>(at + count));
}

inline WorksheetLine VoiceLine(const std::string& path, int32_t phrase, int32_t n, CodingMethod method,
                               int32_t rate = 8000) {
    return MakeVoiceLine(path, phrase, n, method, rate);
}

inline void SetAddresses(WorksheetLine& line, int32_t start, int32_t end, int32_t dataEnd = -1) {
    line.romStart = start;
    line.romEnd = end;
    line.romDataEnd = dataEnd < 0 ? end : dataEnd;
}

}  // namespace hq::test
