// The per-sample voice coder shared by both codec libraries: adaptive-step
// ADPCM (ADPCM2 at 2 and 4 to 8 bits, ADPCM1 at 4 bits), the 8-bit
// nonlinear PCM compander and straight 8-bit and 16-bit PCM.
//
// The coder owns no state: every operation works on a channel state that
// its caller owns, so each library keeps states of its own.  The kind is a
// template argument in the inner loops (EncodeSample<kind>) and a run-time
// argument elsewhere (EncodeSample(kind, state)).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "adpcm/AdpcmTables.h"

namespace adpcm {

// One channel in one direction.  sample: the input on entry to the encoder,
// the reconstruction at 16-bit scale after coding or decoding; code: the
// last code produced, or the code to decode; predictor: the reconstruction
// at the kind's working width.
struct AdpcmChannelState {
    std::int32_t sample = 0;
    std::int16_t stepIndex = 0;
    std::uint8_t code = 0;
    std::int32_t predictor = 0;

    // Start of a stream: step index and predictor 0.
    void Reset() { stepIndex = 0; predictor = 0; }
    friend bool operator==(const AdpcmChannelState&, const AdpcmChannelState&) = default;
};

constexpr std::int32_t ScaleDown(int kind, std::int32_t value)
{
    switch (kind) {
    case KIND_4BIT_ADPCM1: return value >> 4;
    case KIND_8BIT_PCM: return value >> 8;
    case KIND_NONLINEAR_PCM: return value >> 6;
    default: return value;
    }
}

constexpr std::int32_t ScaleUp(int kind, std::int32_t value)
{
    switch (kind) {
    case KIND_4BIT_ADPCM1: return value * 16;
    case KIND_8BIT_PCM: return value * 256;
    case KIND_NONLINEAR_PCM: return value * 64;
    default: return value;
    }
}

constexpr std::int32_t ClampPredictor(int kind, std::int32_t value)
{
    const std::int32_t lo = kind == KIND_4BIT_ADPCM1 ? -2048 : -32768;
    const std::int32_t hi = kind == KIND_4BIT_ADPCM1 ? 2047 : 32767;
    return value < lo ? lo : (value > hi ? hi : value);
}

constexpr std::int16_t ClampStepIndex(int kind, std::int32_t index)
{
    const std::int16_t last = (kind >= 0 && kind < kKindColumns) ? KindLastStepIndex[kind] : 90;
    return static_cast<std::int16_t>(index < 0 ? 0 : (index > last ? last : index));
}

namespace detail {

// For the 4-bit kinds, per step index and code magnitude: the next step
// index (bits 0 to 7) and its step size (from bit 8), so that adapting the
// step costs one table read per sample.
template <int Kind>
inline constexpr auto StepTransition4 = [] {
    std::array<std::array<std::uint32_t, 8>, kStepIndexes> t{};
    for (int i = 0; i < kStepIndexes; ++i)
        for (int m = 0; m < 8; ++m) {
            const int next = ClampStepIndex(Kind, std::min<int>(i, KindLastStepIndex[Kind]) + IndexAdjustTable[Kind][m]);
            t[i][m] = static_cast<std::uint32_t>(next) | (static_cast<std::uint32_t>(StepSizeTable[Kind][next]) << 8);
        }
    return t;
}();

// Codes st.sample; step holds the step size of st.stepIndex on entry and
// that of the new step index on return.
template <int Kind>
inline void EncodeAdpcm(AdpcmChannelState& st, std::int32_t& step)
{
    constexpr int bits = KindBits[Kind];
    constexpr int magnitudeMask = KindSignBit[Kind] - 1;
    constexpr std::int32_t hi = Kind == KIND_4BIT_ADPCM1 ? 2047 : 32767;
    const std::int32_t x = ScaleDown(Kind, st.sample);
    const std::int32_t predictor = st.predictor;
    const std::int32_t d = x - predictor;
    const std::int32_t sign = d >> 31;  // 0 rising, -1 falling
    // The difference is clamped to the predictor range and its magnitude a
    // taken.  A difference equal to a step sets its bit only for a rising
    // signal, so the bits compare a - 1 against the steps when falling:
    // rest = a - falling, which is d ^ sign within the clamp.
    const std::int32_t rest = std::min(d ^ sign, hi);
    // The bits come out without branches: speech makes them unpredictable.
    unsigned code;
    std::int32_t delta;
    if constexpr (bits == 4) {
        // The steps s, s/2, s/4 each exceed the sum of the smaller ones, so
        // bit-by-bit subtraction finds the largest magnitude m whose level
        // (the sum of its bits' steps) is at most the rest.  The seven
        // comparisons with the levels do not wait for each other; the
        // bits of m follow from them by logic.
        const std::int32_t s0 = step, s1 = step >> 1, s2 = step >> 2, s3 = step >> 3;
        const unsigned c1 = rest >= s2, c2 = rest >= s1, c3 = rest >= s1 + s2, c4 = rest >= s0;
        const unsigned c5 = rest >= s0 + s2, c6 = rest >= s0 + s1, c7 = rest >= s0 + s1 + s2;
        const unsigned b2 = c4;
        const unsigned b1 = c6 | (c2 & ~c4);
        const unsigned b0 = (c7 | (c5 & ~c6)) | ((c3 & ~c4) | (c1 & ~c2));
        const unsigned m = (b2 << 2) | (b1 << 1) | b0;
        delta = ((s0 & -static_cast<std::int32_t>(b2)) + (s1 & -static_cast<std::int32_t>(b1)))
              + ((s2 & -static_cast<std::int32_t>(b0)) + s3);
        code = (static_cast<unsigned>(-sign) << 3) | m;
        const std::uint32_t next = StepTransition4<Kind>[st.stepIndex][m];
        st.stepIndex = static_cast<std::int16_t>(next & 0xFF);
        step = static_cast<std::int32_t>(next >> 8);
    } else {
        code = static_cast<unsigned>(-sign);
        delta = 0;
        std::int32_t r = rest;
        std::int32_t s = step;
        for (int n = 0; n < bits - 1; ++n) {
            const unsigned bit = r >= s ? 1u : 0u;
            const std::int32_t taken = s & -static_cast<std::int32_t>(bit);
            code = (code << 1) | bit;
            delta += taken;
            r -= taken;
            s >>= 1;
        }
        delta += s;  // the half step left after the last halving
        st.stepIndex = ClampStepIndex(Kind, st.stepIndex + IndexAdjustTable[Kind][code & magnitudeMask]);
        step = StepSizeTable[Kind][st.stepIndex];
    }
    st.predictor = ClampPredictor(Kind, predictor + ((delta ^ sign) - sign));
    st.code = static_cast<std::uint8_t>(code);
    st.sample = ScaleUp(Kind, st.predictor);
}

// For the 4-bit kinds, per step index and code: the signed difference the
// code adds to the predictor.  The table read does not hold up the next
// sample: the step index adapts from the code alone, as before.
template <int Kind>
inline constexpr auto DecodeDelta4 = [] {
    std::array<std::array<std::int32_t, 16>, kStepIndexes> t{};
    for (int i = 0; i < kStepIndexes; ++i)
        for (unsigned code = 0; code < 16; ++code) {
            std::int32_t step = StepSizeTable[Kind][i];
            std::int32_t delta = 0;
            for (int n = 2; n >= 0; --n) {
                if ((code >> n) & 1u) delta += step;
                step >>= 1;
            }
            delta += step;
            t[static_cast<std::size_t>(i)][code] = (code & 8u) ? -delta : delta;
        }
    return t;
}();

template <int Kind>
inline void DecodeAdpcm(AdpcmChannelState& st)
{
    constexpr int bits = KindBits[Kind];
    if constexpr (bits == 4) {
        const unsigned code = st.code & 15u;
        const std::int32_t delta = DecodeDelta4<Kind>[static_cast<std::size_t>(st.stepIndex)][code];
        st.stepIndex = ClampStepIndex(Kind, st.stepIndex + IndexAdjustTable[Kind][code & 7u]);
        st.predictor = ClampPredictor(Kind, st.predictor + delta);
    } else {
        constexpr unsigned signBit = KindSignBit[Kind];
        const unsigned code = st.code;
        std::int32_t step = StepSizeTable[Kind][st.stepIndex];
        std::int32_t delta = 0;
        for (int n = bits - 2; n >= 0; --n) {
            if ((code >> n) & 1u) delta += step;
            step >>= 1;
        }
        delta += step;
        st.stepIndex = ClampStepIndex(Kind, st.stepIndex + IndexAdjustTable[Kind][code & (signBit - 1)]);
        st.predictor = ClampPredictor(Kind, (code & signBit) ? st.predictor - delta : st.predictor + delta);
    }
    st.sample = ScaleUp(Kind, st.predictor);
}

// 8-bit nonlinear PCM: a 10-bit value in five segments.
inline void EncodeNonlinear(AdpcmChannelState& st)
{
    const std::int32_t h = st.sample >> 6;
    std::int32_t code;
    std::int32_t r;
    if (h >= -64 && h <= 63) {
        code = h;
        r = h;
    } else if (h >= 64 ? h <= 255 : h >= -256) {
        code = (h >> 2) + (h > 0 ? 48 : -48);
        r = (h >> 2) * 4;
    } else {
        code = (h >> 4) + (h > 0 ? 96 : -96);
        r = (h >> 4) * 16;
    }
    st.code = static_cast<std::uint8_t>(code);
    st.sample = r * 64;
    st.predictor = st.sample;
}

}  // namespace detail

// Codes st.sample (a 16-bit input) into st.code and leaves the
// reconstruction a decoder produces from that code in st.sample.
template <int Kind>
inline void EncodeSample(AdpcmChannelState& st)
{
    if constexpr (IsAdpcmKind(Kind)) {
        std::int32_t step = StepSizeTable[Kind][st.stepIndex];
        detail::EncodeAdpcm<Kind>(st, step);
    } else if constexpr (Kind == KIND_NONLINEAR_PCM) {
        detail::EncodeNonlinear(st);
    } else if constexpr (Kind == KIND_8BIT_PCM) {
        st.code = static_cast<std::uint8_t>(ScaleDown(Kind, st.sample));
        st.sample = ScaleUp(Kind, static_cast<std::int8_t>(st.code));
    } else if constexpr (Kind == KIND_16BIT_PCM) {
        st.code = static_cast<std::uint8_t>(st.sample);
    }
    // The G.726 kinds have a coder of their own; 14 and 15 code nothing.
}

// Decodes st.code (already masked with the kind's mask) into st.sample.
template <int Kind>
inline void DecodeSample(AdpcmChannelState& st)
{
    if constexpr (IsAdpcmKind(Kind)) {
        detail::DecodeAdpcm<Kind>(st);
    } else if constexpr (Kind == KIND_NONLINEAR_PCM) {
        st.predictor = st.sample = NonlinearDecodeTable[st.code];
    } else if constexpr (Kind == KIND_8BIT_PCM) {
        st.sample = ScaleUp(Kind, static_cast<std::int8_t>(st.code));
    }
}

// An encoder channel for a run of samples: works on a copy of the state
// (kept in registers) and carries the step size along with the step index.
// Encode(x) leaves exactly what EncodeSample leaves in State().
template <int Kind>
class ChannelEncoder {
public:
    explicit ChannelEncoder(const AdpcmChannelState& st)
        : s(st), step(IsAdpcmKind(Kind) ? StepSizeTable[Kind][st.stepIndex] : 0) {}

    void Encode(std::int32_t sample)
    {
        s.sample = sample;
        if constexpr (IsAdpcmKind(Kind)) detail::EncodeAdpcm<Kind>(s, step);
        else EncodeSample<Kind>(s);
    }
    const AdpcmChannelState& State() const { return s; }
    void Save(AdpcmChannelState& st) const { st = s; }

private:
    AdpcmChannelState s;
    std::int32_t step;
};

// Calls f with std::integral_constant<int, kind>; kinds outside 0..13 go to
// the empty column 14.
template <typename F>
inline decltype(auto) DispatchKind(int kind, F&& f)
{
    switch (kind) {
    case 0: return std::forward<F>(f)(std::integral_constant<int, 0>{});
    case 1: return std::forward<F>(f)(std::integral_constant<int, 1>{});
    case 2: return std::forward<F>(f)(std::integral_constant<int, 2>{});
    case 3: return std::forward<F>(f)(std::integral_constant<int, 3>{});
    case 4: return std::forward<F>(f)(std::integral_constant<int, 4>{});
    case 5: return std::forward<F>(f)(std::integral_constant<int, 5>{});
    case 6: return std::forward<F>(f)(std::integral_constant<int, 6>{});
    case 7: return std::forward<F>(f)(std::integral_constant<int, 7>{});
    case 8: return std::forward<F>(f)(std::integral_constant<int, 8>{});
    case 9: return std::forward<F>(f)(std::integral_constant<int, 9>{});
    case 10: return std::forward<F>(f)(std::integral_constant<int, 10>{});
    case 11: return std::forward<F>(f)(std::integral_constant<int, 11>{});
    case 12: return std::forward<F>(f)(std::integral_constant<int, 12>{});
    case 13: return std::forward<F>(f)(std::integral_constant<int, 13>{});
    default: return std::forward<F>(f)(std::integral_constant<int, 14>{});
    }
}

// Run-time kind versions of the two operations.
void EncodeSample(int kind, AdpcmChannelState& st);
void DecodeSample(int kind, AdpcmChannelState& st);

}  // namespace adpcm
