// libZN9579 as a whole: encoder and decoder sides in lock-step, coded
// sizes, and its independence from libCRuvADPCM in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "CRuvADPCM.h"
#include "StreamReference.h"
#include "TestSignals.h"
#include "ZN9579.h"
#include "Zn9579Codec.h"

extern "C" uint32_t Zn9579HeaderIsC_Reset(void);

namespace {
using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;
}  // namespace

TEST(Zn9579Library, EncoderAndDecoderStatesInLockStepAfterEverySample)
{
    const Samples pcm = testsignals::Varied(31);
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13}) {
        SCOPED_TRACE(kind);
        zn9579::Zn9579Encoder enc;
        zn9579::Zn9579Decoder dec;
        enc.Reset();
        dec.Reset();
        for (std::size_t i = 0; i < pcm.size(); ++i) {
            const int ch = 1 + static_cast<int>(i % 2);
            std::uint8_t code = 0;
            std::int16_t out = 0;
            ASSERT_EQ(enc.Sample(ch, kind, &pcm[i], &code), 1u);
            ASSERT_EQ(dec.Sample(ch, kind, &code, &out), 1u);
            const auto& e = enc.Channel(ch - 1);
            const auto& d = dec.Channel(ch - 1);
            ASSERT_EQ(enc.G726(ch - 1), dec.G726(ch - 1)) << "sample " << i;
            ASSERT_EQ(d.stepIndex, e.stepIndex) << "sample " << i;
            ASSERT_EQ(d.predictor, e.predictor) << "sample " << i;
            if (!adpcm::IsG726Kind(kind)) {
                ASSERT_EQ(out, e.sample) << "sample " << i;
            }
        }
        EXPECT_EQ(enc.ByteCount(), pcm.size());
        EXPECT_EQ(dec.SampleCount(), pcm.size());
    }
    EXPECT_EQ(Zn9579HeaderIsC_Reset(), 0u);
}

// The single-sample call codes 16-bit PCM too: the code is the sample's
// low byte and the channel keeps the sample as it is.
TEST(Zn9579Library, SingleSampleCodesSixteenBitPcm)
{
    zn9579::Zn9579Encoder enc;
    enc.Reset();
    for (std::int16_t x : {std::int16_t(0x1234), std::int16_t(-2), std::int16_t(0x7F80)}) {
        std::uint8_t code = 0;
        ASSERT_EQ(enc.Sample(1, adpcm::KIND_16BIT_PCM, &x, &code), 1u);
        EXPECT_EQ(code, static_cast<std::uint8_t>(x & 0xFF));
        EXPECT_EQ(enc.Channel(0).sample, x);
    }
    EXPECT_EQ(enc.ByteCount(), 3u);
    // The decoder cannot rebuild a 16-bit sample from one byte.
    zn9579::Zn9579Decoder dec;
    dec.Reset();
    const std::uint8_t code = 0x34;
    std::int16_t out = 77;
    EXPECT_EQ(dec.Sample(1, adpcm::KIND_16BIT_PCM, &code, &out), 0u);
    EXPECT_EQ(out, 77);
}

// The stream's size for the ADPCM kinds the ROM file editor hands over:
// every code byte started plus two header bytes per block of 510.
TEST(Zn9579Library, CodedSizesFollowTheBlockLayout)
{
    struct Method { int kind; int codesPerByte; };
    // The kinds the coding methods of the worksheet code with (the encoder
    // front end's tests check its own sizes against this library).
    const Method methods[] = {{13, 4}, {0, 2}, {5, 2}, {5, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
    const Samples signal = testsignals::Varied(41);
    for (const Method& m : methods)
        for (std::int64_t samples : {1, 2, 3, 4, 5, 1019, 1020, 1021, 2040, 2041, 4079, 4080, 4081, 30001}) {
            SCOPED_TRACE(testing::Message() << "kind " << m.kind << ", " << samples << " samples");
            const Samples pcm(signal.begin(), signal.begin() + samples);
            Bytes low(pcm.size() * 2 + 16, 0x00), high(pcm.size() * 2 + 16, 0xFF);
            zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
            zn9579_enc(OP_BUFFER, 1, static_cast<char>(m.kind), pcm.data(), static_cast<std::uint32_t>(samples), low.data());
            zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
            zn9579_enc(OP_BUFFER, 1, static_cast<char>(m.kind), pcm.data(), static_cast<std::uint32_t>(samples), high.data());
            std::size_t touched = low.size();
            while (touched > 0 && low[touched - 1] == 0x00 && high[touched - 1] == 0xFF) --touched;
            const std::int64_t codeBytes = (samples + m.codesPerByte - 1) / m.codesPerByte;
            EXPECT_EQ(static_cast<std::int64_t>(touched), codeBytes + 2 * ((codeBytes + 509) / 510));
        }
}

TEST(Zn9579Library, StaysIndependentOfTheAdpcmLibrary)
{
    // Both libraries code and decode 4bit ADPCM1 streams; calls alternate
    // in small pieces and must give what each gives alone.
    const Samples a = testsignals::Varied(51), b = testsignals::Varied(52);
    const std::uint32_t n = 20000;
    WAVEFORMATEX format{};
    format.nChannels = 1;
    format.wBitsPerSample = 16;

    ASSERT_EQ(adpcmReset(format, METHOD_4BIT_ADPCM1), 0);
    Bytes aloneA(n);
    adpcmEnc(a.data(), aloneA.data(), 2 * n);
    Samples aloneDecA(n);
    adpcmDec(aloneA.data(), aloneDecA.data(), n);
    zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
    Bytes aloneB(n);
    const std::uint32_t bytesB = zn9579_enc(OP_BUFFER, 1, 5, b.data(), n, aloneB.data());
    aloneB.resize(bytesB);
    zn9579_dec(OP_RESET, 0, 0, nullptr, 0, nullptr);
    Samples aloneDecB(n);
    ASSERT_EQ(zn9579_dec(OP_BUFFER, 1, 5, aloneB.data(), bytesB, aloneDecB.data()), n);

    ASSERT_EQ(adpcmReset(format, METHOD_4BIT_ADPCM1), 0);
    zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
    zn9579_dec(OP_RESET, 0, 0, nullptr, 0, nullptr);
    Bytes mixedA(n), mixedB(n);
    Samples mixedDecA(n), mixedDecB(n + 100);
    std::uint32_t outB = 0, inB = 0, outDecB = 0;
    for (std::uint32_t at = 0; at < n; at += 100) {
        adpcmEnc(a.data() + at, mixedA.data() + at, 200);
        outB += zn9579_enc(OP_BUFFER, 1, 5, b.data() + at, 100, mixedB.data() + outB);
        adpcmDec(aloneA.data() + at, mixedDecA.data() + at, 100);
        const std::uint32_t piece = std::min<std::uint32_t>(50, bytesB - inB);
        outDecB += zn9579_dec(OP_BUFFER, 1, 5, aloneB.data() + inB, piece, mixedDecB.data() + outDecB);
        inB += piece;
    }
    outDecB += zn9579_dec(OP_BUFFER, 1, 5, aloneB.data() + inB, bytesB - inB, mixedDecB.data() + outDecB);
    mixedB.resize(outB);
    mixedDecB.resize(outDecB);
    EXPECT_EQ(mixedA, aloneA);
    EXPECT_EQ(mixedB, aloneB);
    EXPECT_EQ(mixedDecA, aloneDecA);
    EXPECT_EQ(mixedDecB, aloneDecB);
}
