// Voice and melody files with chosen contents, for golden images whose PCM
// bytes are worked out sample by sample.
#pragma once

#include <string>
#include <vector>

#include "BuilderTestSupport.h"
#include "hq/Bytes.h"

namespace hq::test {

// A ".pcm" voice with the given samples (a right channel makes it stereo).
inline std::string PcmWith(const VoiceFolder& folder, const std::string& name, const std::vector<int16_t>& left,
                           const std::vector<int16_t>& right = {}, uint16_t rate = 8000) {
    return WritePcm((folder.Path() / name).string(), left, right, rate);
}

// A melody file with a 5-byte header before its data.
inline std::string MelodyWith(const VoiceFolder& folder, const std::string& name, const Bytes& data) {
    Bytes file{0x01, 0x40, 0x1F, 0x00, 0x00};
    file.insert(file.end(), data.begin(), data.end());
    const fs::path path = folder.Path() / name;
    EXPECT_TRUE(WriteFileAtomic(path, file));
    return path.string();
}

inline Bytes NibbleSwapped(const Bytes& codes) {
    Bytes out;
    for (uint8_t b : codes) out.push_back(static_cast<uint8_t>((b >> 4) | (b << 4)));
    return out;
}

inline void PutBytes(Bytes& image, std::size_t at, const Bytes& bytes) {
    ASSERT_LE(at + bytes.size(), image.size());
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

inline Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

}  // namespace hq::test
