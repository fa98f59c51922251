// Voice files written by the tests themselves: a ".pcm" voice of the own
// kind and a 16-bit WAV file with the given samples (a right channel makes
// them stereo).  A file that cannot be written fails the test.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"

namespace hq::test {

// `count` silent samples: a channel of a voice file whose sound does not
// matter to the test.
inline std::vector<int16_t> Silent(std::size_t count) { return std::vector<int16_t>(count); }

inline std::string WritePcm(const std::string& path, const std::vector<int16_t>& left,
                            const std::vector<int16_t>& right = {}, uint16_t rate = 8000) {
    CQuvoFile f;
    f.kind = kVoiceOwn;
    f.sampleCount = static_cast<uint32_t>(left.size());
    f.fs = rate;
    f.stereo = right.empty() ? 0 : 1;
    EXPECT_EQ(f.Write(path, left.data(), right.empty() ? nullptr : right.data()), 1) << path;
    return path;
}

inline std::string WriteWav(const std::string& path, std::vector<int16_t> left, std::vector<int16_t> right = {},
                            int rate = 8000) {
    WaveInfo info;
    info.is16Bit = 1;
    info.fs = rate;
    info.sampleCount = static_cast<int>(left.size());
    info.path = path;
    info.left = left.data();
    info.stereo = right.empty() ? 0 : 1;
    info.right = right.empty() ? nullptr : right.data();
    EXPECT_EQ(WriteWaveQuiet(info), WaveError::None) << path;
    return path;
}

}  // namespace hq::test
