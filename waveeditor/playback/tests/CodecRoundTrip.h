// What the chip plays for some samples, from the codec library's own
// encoder and decoder (not its preview call).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CRuvADPCM.h"

namespace hq::wedt::test {

inline std::vector<std::int16_t> CodecRoundTrip(const std::vector<std::int16_t>& in, int channels, int method) {
    WAVEFORMATEX format{};
    format.nChannels = static_cast<std::uint16_t>(channels);
    format.wBitsPerSample = 16;
    EXPECT_EQ(adpcmReset(format, static_cast<char>(method)), 0);
    std::vector<unsigned char> codes(in.size() * 2);
    const std::uint32_t coded = adpcmEnc(in.data(), codes.data(), static_cast<std::uint32_t>(in.size() * 2));
    EXPECT_EQ(coded, in.size());
    EXPECT_EQ(adpcmReset(format, static_cast<char>(method)), 0);
    std::vector<std::int16_t> out(in.size());
    EXPECT_EQ(adpcmDec(codes.data(), out.data(), coded), in.size());
    return out;
}

}  // namespace hq::wedt::test
