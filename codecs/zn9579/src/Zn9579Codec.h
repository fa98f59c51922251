// The two sides of the block-format stream coder.  Each side owns its
// channel states and counters; the library keeps one of each.
#pragma once

#include <array>
#include <cstdint>

#include "G726.h"
#include "adpcm/AdpcmCore.h"

namespace zn9579 {

using adpcm::AdpcmChannelState;
using g726::G726State;

inline constexpr int kKinds = 14;        // kinds 0 to 13
inline constexpr std::uint32_t kBlockBytes = 512;  // per channel

// How each kind's codes sit in the stream: codesPerByte codes of one
// channel in a byte, each in a slot of slotWidth bits from the top (3-bit
// codes sit in 4-bit slots; 0 when one code fills the byte), and with
// blockHeaders every block of a channel starts with its step index and the
// high byte of its predictor.
struct KindPacking {
    std::uint8_t codesPerByte;
    std::uint8_t slotWidth;
    bool blockHeaders;
};

inline constexpr std::array<KindPacking, kKinds> Packing{{
    {2, 4, true},   // 0 4bit ADPCM2
    {1, 0, true},   // 1 5bit ADPCM2
    {1, 0, true},   // 2 6bit ADPCM2
    {1, 0, true},   // 3 7bit ADPCM2
    {1, 0, true},   // 4 8bit ADPCM2
    {2, 4, true},   // 5 4bit ADPCM1
    {1, 0, false},  // 6 8bit PCM
    {1, 0, false},  // 7 nonlinear PCM
    {1, 0, false},  // 8 16bit PCM
    {4, 2, false},  // 9 G.726 2 bit
    {2, 4, false},  // 10 G.726 3 bit (bits 6-4 and 2-0)
    {2, 4, false},  // 11 G.726 4 bit
    {1, 0, false},  // 12 G.726 5 bit
    {4, 2, true},   // 13 2bit ADPCM2
}};

class Zn9579Encoder {
public:
    std::uint32_t Reset();
    std::uint32_t Sample(int channel, int kind, const std::int16_t* pcm, std::uint8_t* out);
    std::uint32_t StepIndex(int channel, std::uint8_t* out) const;
    std::uint32_t Predictor(int channel, std::uint8_t* out) const;
    std::uint32_t Buffer(int channels, int kind, const std::int16_t* pcm, std::uint32_t count, std::uint8_t* out);

    const AdpcmChannelState& Channel(int index) const { return channel[index]; }
    const G726State& G726(int index) const { return g726[index]; }
    std::uint32_t ByteCount() const { return byteCount; }

private:
    template <int Kind>
    std::uint32_t BufferOf(unsigned channels, const std::int16_t* pcm, std::uint32_t count, std::uint8_t* out);
    template <int Kind, unsigned Channels>
    std::uint32_t Run(const std::int16_t* pcm, std::uint32_t count, std::uint8_t* out);

    AdpcmChannelState channel[2]{};
    G726State g726[2]{};
    std::uint32_t byteCount = 0;
    std::uint32_t codeCount = 0;
};

class Zn9579Decoder {
public:
    std::uint32_t Reset();
    std::uint32_t Sample(int channel, int kind, const std::uint8_t* in, std::int16_t* pcm);
    std::uint32_t SetStepIndex(int channel, int kind, const std::uint8_t* in);
    std::uint32_t SetPredictor(int channel, const std::uint8_t* in);
    std::uint32_t Buffer(int channels, int kind, const std::uint8_t* in, std::uint32_t count, std::int16_t* pcm);

    const AdpcmChannelState& Channel(int index) const { return channel[index]; }
    const G726State& G726(int index) const { return g726[index]; }
    std::uint32_t ByteCount() const { return byteCount; }
    std::uint32_t SampleCount() const { return sampleCount; }

private:
    template <int Kind>
    std::uint32_t BufferOf(unsigned channels, const std::uint8_t* in, std::uint32_t count, std::int16_t* pcm);
    template <int Kind, unsigned Channels>
    std::uint32_t Run(const std::uint8_t* in, std::uint32_t count, std::int16_t* pcm);

    AdpcmChannelState channel[2]{};
    G726State g726[2]{};
    std::uint32_t byteCount = 0;
    std::uint32_t sampleCount = 0;
};

}  // namespace zn9579
