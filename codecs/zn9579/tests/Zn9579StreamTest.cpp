// The block-format stream of libZN9579: headers, packing, splitting and
// decoding, through its exported functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "StreamReference.h"
#include "TestSignals.h"
#include "ZN9579.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

// Zero passed as both channel and kind to the reset calls, which also pass no samples and no
// output.
constexpr char kNone = 0;

// Resets encoder and decoder together, expecting each reset to report 0.
void ResetBoth()
{
    EXPECT_EQ(zn9579_enc(OP_RESET, kNone, kNone, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(zn9579_dec(OP_RESET, kNone, kNone, nullptr, 0, nullptr), 0u);
}

// One OP_BUFFER call from a reset; the output keeps the bytes touched.
Bytes EncodeStream(int kind, int channels, const Samples& pcm, std::uint32_t* result = nullptr)
{
    // Reset first so each stream starts from the reset state, whatever ran before.
    zn9579_enc(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
    // Two bytes per sample plus 64 leaves room for every kind tested; the zero fill lets tests
    // compare bytes past the returned count, such as a last half-written code byte.
    Bytes out(pcm.size() * 2 + 64, 0);
    const std::uint32_t n = zn9579_enc(OP_BUFFER, static_cast<char>(channels), static_cast<char>(kind), pcm.data(),
                                       static_cast<std::uint32_t>(pcm.size()), out.data());
    if (result) *result = n;
    return out;
}

// Builds frames L0 R0 L1 R1 ...; right must hold at least as many samples as left.
Samples Interleave(const Samples& left, const Samples& right)
{
    Samples both;
    for (std::size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    return both;
}

// The seeded test signal cut to n samples, or zero-padded if it is shorter.
Samples Signal(std::size_t n, std::uint32_t seed = 7)
{
    Samples v = testsignals::Varied(seed);
    v.resize(n);
    return v;
}

}  // namespace

TEST(Zn9579Stream, MonoBlockOf1020Samples)
{
    // 1021 samples: 1020 fill one block of kind 0 mono and the last one opens the next block.
    const Samples pcm = Signal(1021);
    std::uint32_t n = 0;
    const Bytes out = EncodeStream(0, 1, Samples(pcm.begin(), pcm.begin() + 1020), &n);
    // One block is 2 header bytes plus 510 code bytes of two 4-bit codes each: 2 + 1020 / 2 = 512.
    EXPECT_EQ(n, 512u);
    // From reset the header holds step index 0 and predictor byte 0.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);

    // The 1021st sample opens the next block with the state after 1020.
    std::uint8_t index = 0xEE, predictor = 0xEE;
    EXPECT_EQ(zn9579_enc(OP_STEP_INDEX, 1, 0, nullptr, 0, &index), 0u);
    EXPECT_EQ(zn9579_enc(OP_PREDICTOR, 1, 0, nullptr, 0, &predictor), 0u);
    Bytes next(4, 0xEE);
    // The result counts whole bytes only, the 2 header bytes; the third byte, holding one code, is
    // still written and is checked below against the reference.
    EXPECT_EQ(zn9579_enc(OP_BUFFER, 1, 0, &pcm[1020], 1, next.data()), 2u);
    EXPECT_EQ(next[0], index);
    EXPECT_EQ(next[1], predictor);
    const streamref::Coded ref = streamref::Encode(0, 1, pcm);
    // The reference for 1021 samples is 512 + 2 + 1 bytes.
    ASSERT_EQ(ref.stream.size(), 515u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 512), Bytes(ref.stream.begin(), ref.stream.begin() + 512));
    EXPECT_EQ(Bytes(next.begin(), next.begin() + 3), Bytes(ref.stream.begin() + 512, ref.stream.end()));
}

TEST(Zn9579Stream, HandWorkedStreams)
{
    // Each case: a label, kind, channel count, input samples, the leading output bytes expected
    // and the whole-byte count the call must return.
    struct Case {
        const char* what;
        int kind, channels;
        Samples pcm;
        Bytes expected;
        std::uint32_t result;
    };
    // Mono ADPCM streams begin with a 2-byte header and stereo kind 0 with 4 bytes, an index and a
    // predictor byte per channel, all zero from reset; kinds 6 and 7 write sample bytes with no
    // header. In stereo kind 0 each code byte holds two successive samples of one channel, a left
    // byte then a right byte.
    const Case cases[] = {
        // Left 16, 0 codes 4, 11; right -16, 0 codes 11, 3.
        {"stereo 4bit ADPCM2", 0, 2, {16, -16, 0, 0}, {0, 0, 0, 0, 0x4B, 0xB3}, 6},
        // 16, -16, 0, 0 code 1, 3, 0, 2 from the top bits down.
        {"mono 2bit ADPCM2", 13, 1, {16, -16, 0, 0}, {0, 0, 0x72}, 3},
        {"mono 8bit PCM", 6, 1, {0x1234, -2, -32768}, {0x12, 0xFF, 0x80}, 3},
        {"mono nonlinear PCM", 7, 1, {4095, 4096, -4097}, {63, 64, 0xBF}, 3},
        // -32768 then -80 code 15 then 3 in 4bit ADPCM1.
        {"mono 4bit ADPCM1", 5, 1, {-32768, -80}, {0, 0, 0xF3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t n = 0;
        const Bytes out = EncodeStream(c.kind, c.channels, c.pcm, &n);
        EXPECT_EQ(n, c.result);
        // Only the leading bytes are checked; the zero-filled rest of the buffer is not.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.expected.size())), c.expected);
    }
}

TEST(Zn9579Stream, EncoderReadsTheStateOfAChannel)
{
    // 4bit ADPCM1 after -32768 and -80: predictor -1 (high byte 255), step index 7.
    zn9579_enc(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
    const Samples pcm{-32768, -80};
    Bytes codes(2);
    // OP_SAMPLE codes one sample of the given channel, writes just its code with no header and
    // returns 1.
    EXPECT_EQ(zn9579_enc(OP_SAMPLE, 1, 5, &pcm[0], 1, &codes[0]), 1u);
    EXPECT_EQ(zn9579_enc(OP_SAMPLE, 1, 5, &pcm[1], 1, &codes[1]), 1u);
    EXPECT_EQ(codes, (Bytes{15, 3}));
    std::uint8_t predictor = 0, index = 0;
    EXPECT_EQ(zn9579_enc(OP_PREDICTOR, 1, 5, nullptr, 0, &predictor), 0u);
    EXPECT_EQ(zn9579_enc(OP_STEP_INDEX, 1, 5, nullptr, 0, &index), 0u);
    EXPECT_EQ(predictor, 255);
    EXPECT_EQ(index, 7);
    // The other channel is untouched.
    EXPECT_EQ(zn9579_enc(OP_STEP_INDEX, 2, 5, nullptr, 0, &index), 0u);
    // Channel 2 still holds the index 0 of the reset; the read overwrote the 7 read before.
    EXPECT_EQ(index, 0);
}

TEST(Zn9579Stream, EveryKindMatchesTheStreamModelMonoAndStereo)
{
    // Two different seeds so the stereo channels differ.
    const Samples left = testsignals::Varied(21), right = testsignals::Varied(22);
    for (int kind : {0, 1, 2, 3, 4, 5, 13, 6, 7, 9, 10, 11, 12})
        for (int channels : {1, 2})
            for (std::size_t frames : {std::size_t{5000}, left.size() - 3}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << channels << " ch, " << frames << " frames");
                // Two lengths, 5000 frames and three short of the whole signal, so the streams end
                // at different places.
                const Samples l(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(frames));
                const Samples r(right.begin(), right.begin() + static_cast<std::ptrdiff_t>(frames));
                const Samples pcm = channels == 1 ? l : Interleave(l, r);
                const streamref::Coded ref = streamref::Encode(kind, channels, pcm);
                std::uint32_t n = 0;
                const Bytes out = EncodeStream(kind, channels, pcm, &n);
                // The result counts only complete bytes, while the bytes written match the whole
                // reference, its last partial byte included.
                EXPECT_EQ(n, ref.completeBytes);
                ASSERT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(ref.stream.size())), ref.stream);

                if (kind == 6 || kind == 7) continue;  // not decoded as a stream
                // A fresh decoder state for each stream.
                zn9579_dec(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
                // Eight samples of slack for the padding codes a last byte can decode.
                Samples decoded(ref.reconstruction.size() + 8, 0);
                // Only the n complete bytes are decoded.
                const std::uint32_t m = zn9579_dec(OP_BUFFER, static_cast<char>(channels), static_cast<char>(kind),
                                                   ref.stream.data(), n, decoded.data());
                // Whole bytes decode every code of them, including padding
                // codes of a last partial byte of a full call.
                ASSERT_LE(m, decoded.size());
                // Only when no partial byte was dropped must every reconstructed sample come out;
                // otherwise there is no lower bound.
                ASSERT_GE(m, n == ref.stream.size() ? ref.reconstruction.size() : std::size_t{0});
                // Compare the common prefix, dropping padding samples past the reconstruction.
                decoded.resize(std::min<std::size_t>(m, ref.reconstruction.size()));
                EXPECT_EQ(decoded, Samples(ref.reconstruction.begin(), ref.reconstruction.begin() + static_cast<std::ptrdiff_t>(decoded.size())));
            }
}

TEST(Zn9579Stream, SeveralEncoderCallsMakeOneStream)
{
    // 600 and 420 samples of 4bit ADPCM1: 302 and 210 bytes.
    const Samples pcm = Signal(1020, 3);
    // The single-call stream that the two calls must reproduce byte for byte.
    const Bytes whole = EncodeStream(5, 1, pcm);
    zn9579_enc(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
    Bytes first(400, 0), second(400, 0);
    // 600 samples fill the 2 header bytes plus 300 code bytes.
    EXPECT_EQ(zn9579_enc(OP_BUFFER, 1, 5, pcm.data(), 600, first.data()), 302u);
    // The second call continues the same block, with no new header, since 600 + 420 = 1020 samples
    // complete it.
    EXPECT_EQ(zn9579_enc(OP_BUFFER, 1, 5, pcm.data() + 600, 420, second.data()), 210u);
    Bytes joined(first.begin(), first.begin() + 302);
    joined.insert(joined.end(), second.begin(), second.begin() + 210);
    EXPECT_EQ(joined, Bytes(whole.begin(), whole.begin() + 512));

    // Stereo 2bit ADPCM2 in calls of whole code bytes, across blocks.
    const Samples stereo = Interleave(Signal(6000, 4), Signal(6000, 5));
    const Bytes wholeStereo = EncodeStream(13, 2, stereo);
    zn9579_enc(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
    Bytes pieces;
    std::size_t at = 0;
    // Each step is a multiple of 8 samples, four frames, so with four 2-bit codes to a byte every
    // call ends on whole code bytes; the steps add up to 12000 = 2 x 6000.
    for (std::size_t step : {8u, 4000u, 16u, 2000u, 5976u}) {
        Bytes part(step * 2, 0);
        const std::uint32_t n = zn9579_enc(OP_BUFFER, 2, 13, stereo.data() + at, static_cast<std::uint32_t>(step), part.data());
        // Keep only the bytes the call reports as complete.
        pieces.insert(pieces.end(), part.begin(), part.begin() + n);
        at += step;
    }
    ASSERT_EQ(at, stereo.size());
    // Compared as a prefix, since the one-call stream may also hold a last partial byte.
    EXPECT_EQ(pieces, Bytes(wholeStereo.begin(), wholeStereo.begin() + static_cast<std::ptrdiff_t>(pieces.size())));
}

TEST(Zn9579Stream, DecodingSplitOverCallsEqualsOneCall)
{
    // Stereo streams of five kinds, each decoded once in one call and once in pieces.
    for (int kind : {0, 5, 4, 13, 10}) {
        SCOPED_TRACE(kind);
        const Samples stereo = Interleave(Signal(9000, 8), Signal(9000, 9));
        const streamref::Coded ref = streamref::Encode(kind, 2, stereo);
        zn9579_dec(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
        Samples whole(stereo.size() + 16);
        const std::uint32_t total = zn9579_dec(OP_BUFFER, 2, static_cast<char>(kind), ref.stream.data(),
                                               ref.completeBytes, whole.data());
        whole.resize(total);

        zn9579_dec(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
        Samples pieces;
        std::uint32_t at = 0;
        // Splits fall inside headers, right after them and mid-block.
        for (std::uint32_t step : {2u, 2u, 100u, 920u, 1026u, 4u}) {
            // Stops splitting before a step would pass the stream's complete bytes.
            if (at + step > ref.completeBytes) break;
            // Room for four samples per input byte plus slack.
            Samples part(step * 4 + 8);
            const std::uint32_t n = zn9579_dec(OP_BUFFER, 2, static_cast<char>(kind), ref.stream.data() + at, step, part.data());
            pieces.insert(pieces.end(), part.begin(), part.begin() + n);
            at += step;
        }
        Samples rest(whole.size());
        // The rest of the complete bytes in one call.
        const std::uint32_t n = zn9579_dec(OP_BUFFER, 2, static_cast<char>(kind), ref.stream.data() + at, ref.completeBytes - at, rest.data());
        pieces.insert(pieces.end(), rest.begin(), rest.begin() + n);
        // Equal output shows the decoder carries its block position and channel states across
        // calls.
        EXPECT_EQ(pieces, whole);
    }
}

TEST(Zn9579Stream, StereoDecoderResynchronisesAtABlock)
{
    // A decoder that starts at the third block takes both channels' states
    // from its header and decodes the code bytes behind it; the blocks after
    // it keep their boundaries.
    const Samples stereo = Interleave(Signal(5000, 12), Signal(5000, 13));
    const streamref::Coded ref = streamref::Encode(0, 2, stereo);
    // Stereo kind 0 blocks are 1024 bytes, a 4-byte header and 1020 code bytes for 1020 frames, so
    // the third block starts at 2048.
    const std::uint32_t start = 2 * 1024;
    const std::uint8_t* h = ref.stream.data() + start;
    zn9579_dec(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
    // With an input pointer and count 0 the state operations set a channel's step index or
    // predictor from one header byte; the header holds, per channel, its index byte and then its
    // predictor byte.
    EXPECT_EQ(zn9579_dec(OP_STEP_INDEX, 1, 0, h + 0, 0, nullptr), 0u);
    EXPECT_EQ(zn9579_dec(OP_PREDICTOR, 1, 0, h + 1, 0, nullptr), 0u);
    EXPECT_EQ(zn9579_dec(OP_STEP_INDEX, 2, 0, h + 2, 0, nullptr), 0u);
    EXPECT_EQ(zn9579_dec(OP_PREDICTOR, 2, 0, h + 3, 0, nullptr), 0u);
    // The complete bytes after this block's header.
    const std::uint32_t count = ref.completeBytes - start - 4;
    Samples out(count * 2 + 8);
    const std::uint32_t n = zn9579_dec(OP_BUFFER, 2, 0, h + 4, count, out.data());
    out.resize(n);

    // What the decoder must produce: the code bytes of every block behind
    // the header, decoded from the header's state.
    adpcm::AdpcmChannelState st[2];
    for (int c = 0; c < 2; ++c) {
        st[c].stepIndex = h[2 * c];
        // The predictor byte is the predictor's signed high byte, so 0xFF gives -256.
        st[c].predictor = static_cast<std::int8_t>(h[2 * c + 1]) * 256;
    }
    Samples expected;
    for (std::uint32_t j = start + 4; j < ref.completeBytes; j += 2) {
        if (j % 1024 < 4) continue;  // a later block's header
        // Codes come high nibble first, and each byte pair is left then right, so this order
        // yields interleaved frames.
        for (int shift : {4, 0})
            for (int c = 0; c < 2; ++c) {
                st[c].code = (ref.stream[j + c] >> shift) & 15;
                // Decodes as kind 0, updating the channel's state for the next code.
                adpcm::DecodeSample(0, st[c]);
                expected.push_back(static_cast<std::int16_t>(st[c].sample));
            }
    }
    EXPECT_EQ(out, expected);
    // Two blocks of 1020 frames are skipped: 5000 - 2040 = 2960 frames, 5920 samples.
    EXPECT_EQ(out.size(), 2 * (5000u - 2 * 1020));
}

TEST(Zn9579Stream, MonoDecoderResynchronisesAtABlock)
{
    const Samples pcm = Signal(4000, 14);
    const streamref::Coded ref = streamref::Encode(5, 1, pcm);
    // A mono kind 5 block is 512 bytes, so the second block starts here.
    const std::uint32_t start = 512;
    zn9579_dec(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
    zn9579_dec(OP_STEP_INDEX, 1, 5, &ref.stream[start], 0, nullptr);
    zn9579_dec(OP_PREDICTOR, 1, 5, &ref.stream[start + 1], 0, nullptr);
    // The complete bytes after its 2-byte header.
    const std::uint32_t count = ref.completeBytes - start - 2;
    Samples out(count * 2);
    // Every sample behind the first block (1020 samples), the headers of
    // the later blocks skipped.
    EXPECT_EQ(ref.completeBytes, 2008u);
    // 1494 bytes remain; skipping the two later 2-byte headers leaves 1490 code bytes of two
    // samples each, 2980 = 4000 - 1020.
    EXPECT_EQ(zn9579_dec(OP_BUFFER, 1, 5, &ref.stream[start + 2], count, out.data()), 4000u - 1020u);
}

TEST(Zn9579Stream, StepIndexBytesAreClampedToTheKind)
{
    // Each case sets a step index byte on a reset decoder, decodes code 0 and expects the sample
    // that step gives.
    struct Case { int kind; std::uint8_t index; std::int16_t sample; };
    // Code 0 from predictor 0 adds the smallest part of the step:
    // kind 5 at index 48: 1552 >> 3 = 194, times 16; kind 1 at index 81:
    // 16310 >> 4 = 1019; a negative byte gives index 0.
    const Case cases[] = {{5, 127, 3104}, {5, 49, 3104}, {1, 100, 1019}, {0, 0x80, 2}, {0, 0xFF, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index byte " << int(c.index));
        zn9579_dec(OP_RESET, kNone, kNone, nullptr, 0, nullptr);
        EXPECT_EQ(zn9579_dec(OP_STEP_INDEX, 1, static_cast<char>(c.kind), &c.index, 0, nullptr), 0u);
        const std::uint8_t code = 0;
        std::int16_t out = 0;
        EXPECT_EQ(zn9579_dec(OP_SAMPLE, 1, static_cast<char>(c.kind), &code, 1, &out), 1u);
        EXPECT_EQ(out, c.sample);
    }
}

TEST(Zn9579Stream, RefusedChannelsKindsAndPartialFrames)
{
    ResetBoth();
    const Samples pcm{1000, -1000, 2000, -2000, 3000};
    Bytes out(8, 0xEE);
    // Channels 0, 3 and -1 are refused by every operation with a result of 0.
    for (char ch : {0, 3, -1}) {
        EXPECT_EQ(zn9579_enc(OP_SAMPLE, ch, 0, pcm.data(), 1, out.data()), 0u);
        EXPECT_EQ(zn9579_enc(OP_STEP_INDEX, ch, 0, nullptr, 0, out.data()), 0u);
        EXPECT_EQ(zn9579_enc(OP_PREDICTOR, ch, 0, nullptr, 0, out.data()), 0u);
        EXPECT_EQ(zn9579_enc(OP_BUFFER, ch, 0, pcm.data(), 4, out.data()), 0u);
    }
    for (char kind : {8, 14, 15, -1, 100}) {
        // The single-sample call codes kind 8 (its low byte) and refuses
        // only kinds outside 0..13.
        if (kind != 8) {
            EXPECT_EQ(zn9579_enc(OP_SAMPLE, 1, kind, pcm.data(), 1, out.data()), 0u);
        }
        EXPECT_EQ(zn9579_enc(OP_BUFFER, 1, kind, pcm.data(), 4, out.data()), 0u);
    }
    // Operation 9 is refused as well.
    EXPECT_EQ(zn9579_enc(9, 1, 0, pcm.data(), 4, out.data()), 0u);
    // No refused call touched the output.
    EXPECT_EQ(out, Bytes(8, 0xEE));

    // A stereo count of 5 samples codes two frames: two 5-bit code bytes each.
    EXPECT_EQ(zn9579_enc(OP_BUFFER, 2, 12, pcm.data(), 5, out.data()), 4u);
    // The fifth sample, half a frame, writes nothing.
    EXPECT_EQ(out[4], 0xEE);

    // The sentinel 0x5555 shows which outputs a decode call wrote.
    std::int16_t decoded[8];
    std::fill(std::begin(decoded), std::end(decoded), std::int16_t{0x5555});
    for (char ch : {0, 3})
        EXPECT_EQ(zn9579_dec(OP_BUFFER, ch, 12, out.data(), 4, decoded), 0u);
    // Kinds 6 and 7, which the encoder takes, are refused by the decoder, like 8 and 14.
    for (char kind : {6, 7, 8, 14})
        EXPECT_EQ(zn9579_dec(OP_BUFFER, 1, kind, out.data(), 4, decoded), 0u);
    EXPECT_EQ(decoded[0], 0x5555);
    // Of 5 bytes only the two whole frames decode, 4 samples; the odd byte is left over.
    EXPECT_EQ(zn9579_dec(OP_BUFFER, 2, 12, out.data(), 5, decoded), 4u);
    EXPECT_EQ(decoded[4], 0x5555);
}
