// The codec object behind the exports of libCRuvADPCM: the selected kind,
// the caller's PCM format and the encoder and decoder channel states.
#pragma once

#include <array>
#include <cstdint>

#include "adpcm/AdpcmCore.h"

namespace adpcm {

// Method number (0..15) to coder kind.
inline constexpr std::array<std::int8_t, 16> MethodToKind{5, 13, 0, 1, 2, 3, 4, 7,
                                                          6, 8, 0, 0, 0, 0, 0, 0};
inline constexpr int kMethodCount = 10;

class CAdpcmCodec {
public:
    // Before any reset the codec codes 4bit ADPCM2, 16-bit mono.
    constexpr CAdpcmCodec() = default;
    virtual ~CAdpcmCodec() = default;

    // 0, or -1 for a format tag other than 0 (the reset is still done) or for
    // a format or method that cannot be coded (nothing changes).
    int Reset(std::uint16_t formatTag, std::uint16_t channelCount, std::uint16_t bitsPerSample,
              int method);
    std::uint32_t Enc(const std::uint8_t* pcm, std::uint8_t* out, std::uint32_t pcmBytes);
    std::uint32_t Dec(const std::uint8_t* in, std::uint8_t* pcm, std::uint32_t codeCount);
    std::uint32_t Eva(std::uint8_t* pcm, std::uint32_t pcmBytes);
    std::uint32_t ReturnBytes(int direction, std::uint32_t bytes) const;
    static void GetMethodName(int method, char* name);

private:
    // Samples in the whole frames that a count of samples covers.
    std::uint32_t WholeFrames(std::uint32_t samples) const { return samples - samples % channels; }

    std::int8_t kind = KIND_4BIT_ADPCM2;
    std::uint16_t bits = 16;
    std::uint16_t channels = 1;
    AdpcmChannelState encoder[2]{};
    AdpcmChannelState decoder[2]{};
};

}  // namespace adpcm
