// The per-sample coder: worked examples, a literal model of the coding
// steps, encoder/decoder lock-step and the range rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "TestSignals.h"
#include "adpcm/AdpcmCore.h"

using namespace adpcm;

namespace {

const int kAdpcmKinds[] = {0, 1, 2, 3, 4, 5, 13};

AdpcmChannelState EncodeFromReset(int kind, std::int32_t sample)
{
    AdpcmChannelState st;
    st.sample = sample;
    EncodeSample(kind, st);
    return st;
}

// The coding steps written out one by one, predictor updated bit by bit.
void ModelEncode(int kind, AdpcmChannelState& st)
{
    const int b = KindBits[kind];
    const std::int32_t x = ScaleDown(kind, st.sample);
    std::int32_t step = StepSizeTable[kind][st.stepIndex];
    const std::int32_t a0 = std::abs(ClampPredictor(kind, x - st.predictor));
    std::int32_t a = a0;
    int code = x < st.predictor ? 1 : 0;
    const int s = x < st.predictor ? -1 : 1;
    for (int n = 0; n < b - 1; ++n) {
        code <<= 1;
        if ((s == 1 && a >= step) || (s == -1 && a > step)) {
            code |= 1;
            st.predictor += s * step;
            a -= step;
        }
        step = step / 2;
    }
    st.predictor = ClampPredictor(kind, st.predictor + s * step);
    st.stepIndex = ClampStepIndex(kind, st.stepIndex + IndexAdjustTable[kind][code & (KindSignBit[kind] - 1)]);
    st.code = static_cast<std::uint8_t>(code);
    st.sample = ScaleUp(kind, st.predictor);
}

// The decoding steps written out: the difference summed bit by bit from the
// step, then the step index adapted.
void ModelDecode(int kind, AdpcmChannelState& st)
{
    const int b = KindBits[kind];
    const unsigned signBit = KindSignBit[kind];
    std::int32_t step = StepSizeTable[kind][st.stepIndex];
    std::int32_t delta = 0;
    for (int n = b - 2; n >= 0; --n) {
        if ((st.code >> n) & 1u) delta += step;
        step >>= 1;
    }
    delta += step;
    st.stepIndex = ClampStepIndex(kind, st.stepIndex + IndexAdjustTable[kind][st.code & (signBit - 1)]);
    st.predictor = ClampPredictor(kind, (st.code & signBit) ? st.predictor - delta : st.predictor + delta);
    st.sample = ScaleUp(kind, st.predictor);
}

}  // namespace

TEST(EncodeSample, WorkedExamplesFromReset)
{
    struct Case { int kind; std::int32_t in; int code; std::int32_t out; int stepIndex; };
    const Case cases[] = {
        {5, 256, 4, 288, 2},         // rising: equal difference sets the top bit
        {5, -256, 11, -224, 0},      // falling: equal difference does not
        {0, 16, 4, 18, 2},
        {0, -16, 11, -14, 0},
        {13, 16, 1, 24, 3},
        {13, -16, 2, -8, 0},
        {0, 32767, 7, 30, 11},
        {0, -32768, 15, -30, 11},
        {2, 100, 25, 102, 18},       // 6 bits: 64 + 32 + 4, then the half step 2
        {3, 132, 33, 134, 1},        // 7 bits: 128, then a rest equal to the step 4, then 2
        {4, -150, 202, -149, 4},     // 8 bits: a falling rest equal to the step 2 is not coded
        {1, 100, 15, 62, 15},        // 5 bits: every bit set from the smallest step
        {7, 4095, 63, 4032, 0},
        {7, 4096, 64, 4096, 0},
        {7, -4097, 0xBF, -4352, 0},  // code -65
        {6, -129, 0xFF, -256, 0},
        {6, 32767, 0x7F, 32512, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " sample " << c.in);
        const AdpcmChannelState st = EncodeFromReset(c.kind, c.in);
        EXPECT_EQ(st.code, c.code);
        EXPECT_EQ(st.sample, c.out);
        EXPECT_EQ(st.stepIndex, c.stepIndex);
    }
}

TEST(EncodeSample, SecondSampleUsesTheAdaptedStep)
{
    // Kind 5 after 256 (index 2, predictor 18): 0 falls by 18 against the
    // step 19, giving 1011, predictor 3 and index 1.
    AdpcmChannelState st = EncodeFromReset(5, 256);
    st.sample = 0;
    EncodeSample(5, st);
    EXPECT_EQ(st.code, 11);
    EXPECT_EQ(st.predictor, 3);
    EXPECT_EQ(st.sample, 48);
    EXPECT_EQ(st.stepIndex, 1);
}

TEST(EncodeSample, MatchesTheStepByStepModelOnLongSignals)
{
    const std::vector<std::int16_t> signal = testsignals::Varied();
    for (int kind : kAdpcmKinds) {
        SCOPED_TRACE(kind);
        AdpcmChannelState fast, model;
        for (std::size_t i = 0; i < signal.size(); ++i) {
            fast.sample = model.sample = signal[i];
            EncodeSample(kind, fast);
            ModelEncode(kind, model);
            ASSERT_EQ(fast, model) << "sample " << i;
        }
    }
}

TEST(DecodeSample, FollowsTheEncoderAfterEverySample)
{
    const std::vector<std::int16_t> signal = testsignals::Varied();
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 13}) {
        SCOPED_TRACE(kind);
        AdpcmChannelState enc, dec;
        for (std::size_t i = 0; i < signal.size(); ++i) {
            enc.sample = signal[i];
            EncodeSample(kind, enc);
            dec.code = enc.code & KindMask[kind];
            DecodeSample(kind, dec);
            ASSERT_EQ(dec.sample, enc.sample) << "sample " << i;
            ASSERT_EQ(dec.predictor, enc.predictor) << "sample " << i;
            ASSERT_EQ(dec.stepIndex, enc.stepIndex) << "sample " << i;
            ASSERT_GE(enc.stepIndex, 0);
            ASSERT_LE(enc.stepIndex, KindLastStepIndex[kind]);
            if (kind == KIND_4BIT_ADPCM1) {
                ASSERT_GE(enc.sample, -32768);
                ASSERT_LE(enc.sample, 32752);
            }
        }
    }
}

TEST(EncodeSample, ReconstructionTracksASine)
{
    // Signal-to-noise ratio on a 300 Hz sine once the step has settled:
    // about 6 dB more for every code bit.
    struct { int kind; double minDb; } cases[] = {{13, 25}, {0, 37}, {5, 37}, {1, 43}, {2, 49},
                                                  {3, 55}, {4, 61}, {7, 30}, {6, 30}};
    for (auto c : cases) {
        AdpcmChannelState st;
        double signal = 0, noise = 0;
        for (int i = 0; i < 16000; ++i) {
            const std::int32_t x = static_cast<std::int32_t>(10000 * std::sin(2 * 3.141592653589793 * 300 * i / 16000));
            st.sample = x;
            EncodeSample(c.kind, st);
            if (i < 1000) continue;
            signal += double(x) * x;
            noise += double(x - st.sample) * (x - st.sample);
        }
        EXPECT_GT(10 * std::log10(signal / noise), c.minDb) << "kind " << c.kind;
    }
}

TEST(DecodeSample, StepIndexSaturatesAtEachKindsLimits)
{
    struct { int kind; int last; } cases[] = {{0, 90}, {1, 81}, {2, 71}, {3, 63}, {4, 63}, {5, 48}, {13, 90}};
    for (auto c : cases) {
        SCOPED_TRACE(c.kind);
        AdpcmChannelState st;
        const std::uint8_t largest = KindSignBit[c.kind] - 1;  // rising, all magnitude bits
        for (int n = 0; n < 200; ++n) {
            st.code = largest;
            DecodeSample(c.kind, st);
        }
        EXPECT_EQ(st.stepIndex, c.last);
        EXPECT_EQ(st.predictor, c.kind == 5 ? 2047 : 32767);
        EXPECT_EQ(st.sample, c.kind == 5 ? 32752 : 32767);
        for (int n = 0; n < 200; ++n) {
            st.code = KindSignBit[c.kind] | largest;  // falling
            DecodeSample(c.kind, st);
        }
        EXPECT_EQ(st.sample, -32768);
        for (int n = 0; n < 200; ++n) {
            st.code = 0;
            DecodeSample(c.kind, st);
        }
        EXPECT_EQ(st.stepIndex, 0);
    }
}

TEST(EncodeSample, FullScaleAlternationStaysInRange)
{
    const std::vector<std::int16_t> alt = testsignals::FullScaleAlternation(5000);
    for (int kind : kAdpcmKinds) {
        AdpcmChannelState st;
        int top = 0;
        for (std::int16_t x : alt) {
            st.sample = x;
            EncodeSample(kind, st);
            top = std::max<int>(top, st.stepIndex);
        }
        // The step climbs to the top and the reconstruction swings widely.
        EXPECT_EQ(top, KindLastStepIndex[kind]) << kind;
    }
}

TEST(EncodeSample, NonlinearCodesEveryTenBitValue)
{
    for (int h = -512; h < 512; ++h) {
        AdpcmChannelState st = EncodeFromReset(KIND_NONLINEAR_PCM, h * 64 + 17);
        ASSERT_EQ(st.sample, NonlinearDecodeTable[st.code]) << h;
        // The reconstruction is the value rounded down to its segment's grid.
        const int grid = (h >= -64 && h <= 63) ? 1 : (h >= -256 && h <= 255) ? 4 : 16;
        ASSERT_EQ(st.sample / 64, h - ((h % grid) + grid) % grid) << h;
    }
}

TEST(ClampStepIndex, KindsWithoutARowUseNinety)
{
    EXPECT_EQ(ClampStepIndex(KIND_16BIT_PCM, 200), 90);
    EXPECT_EQ(ClampStepIndex(14, 95), 90);
    EXPECT_EQ(ClampStepIndex(KIND_4BIT_ADPCM1, 49), 48);
    EXPECT_EQ(ClampStepIndex(KIND_8BIT_ADPCM2, -2), 0);
}

// Random codes, from every step index and predictors near both rails: the
// decoder gives what the written-out steps give.
TEST(DecodeSample, MatchesTheStepByStepModelOnRandomCodes)
{
    std::uint32_t r = 12345;
    const auto next = [&r] { return (r = r * 1664525u + 1013904223u) >> 8; };
    for (int kind : kAdpcmKinds) {
        SCOPED_TRACE(kind);
        for (int start = 0; start <= KindLastStepIndex[kind]; ++start) {
            AdpcmChannelState fast, model;
            fast.stepIndex = model.stepIndex = static_cast<std::int16_t>(start);
            fast.predictor = model.predictor = ClampPredictor(kind, static_cast<std::int32_t>(next() % 65536) - 32768);
            for (int i = 0; i < 2000; ++i) {
                // Runs of one code drive the state to the ends of its ranges.
                const auto code = static_cast<std::uint8_t>((i / 50) % 3 == 0 ? (i / 150) : next());
                fast.code = model.code = static_cast<std::uint8_t>(code & KindMask[kind]);
                DecodeSample(kind, fast);
                ModelDecode(kind, model);
                ASSERT_EQ(fast, model) << "start " << start << ", sample " << i;
            }
        }
    }
}
