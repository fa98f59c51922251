// Kind 5 decodes exactly like the published VOX (Dialogic) ADPCM decoder
// at 32 kbit/s (high nibble first), its 12-bit output shifted to 16 bits,
// rails included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PeerCoders.h"
#include "adpcm/AdpcmCore.h"

TEST(VoxPeer, Kind5DecodesLikeTheVoxDecoder)
{
    std::vector<std::uint8_t> bytes(60000);
    std::uint32_t r = 1;
    for (auto& b : bytes) b = static_cast<std::uint8_t>((r = r * 1664525u + 1013904223u) >> 24);
    // Runs of the largest rising and falling codes drive the predictor to
    // both rails and the step index to both ends.
    std::fill(bytes.begin() + 10000, bytes.begin() + 12000, 0x77);
    std::fill(bytes.begin() + 12000, bytes.begin() + 14000, 0xFF);
    std::fill(bytes.begin() + 14000, bytes.begin() + 16000, 0x00);
    std::fill(bytes.begin() + 16000, bytes.begin() + 17000, 0x88);

    peer::VoxAdpcmPeer vox;
    std::vector<std::int16_t> expected(bytes.size() * 2);
    const int n = vox.Decode(bytes, expected);
    ASSERT_EQ(n, static_cast<int>(expected.size()));

    adpcm::AdpcmChannelState st;
    for (int i = 0; i < n; ++i) {
        st.code = (i % 2 == 0) ? bytes[i / 2] >> 4 : bytes[i / 2] & 15;
        adpcm::DecodeSample(adpcm::KIND_4BIT_ADPCM1, st);
        ASSERT_EQ(st.sample, expected[i]) << "code " << i;
    }
}
