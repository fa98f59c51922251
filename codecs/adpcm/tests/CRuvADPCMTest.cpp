// The exported functions of libCRuvADPCM, called as the programs call them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CRuvADPCM.h"
#include "TestSignals.h"
#include "adpcm/AdpcmCore.h"

// Declared with C linkage and compared with the C++ calls below; for example, HeaderIsC_NumMethods
// must return the same 10 as adpcmGetNumMethod.
extern "C" int HeaderIsC_ResetMono16(char method);
extern "C" int HeaderIsC_NumMethods(void);

namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

// Only the tag, channels, rate and bits are set, and every other format field stays zero. method
// travels as char and adpcmReset reads it as signed char, so −1 and −128 arrive negative.
int Reset(int method, std::uint16_t channels = 1, std::uint16_t bits = 16, std::uint16_t tag = 0)
{
    WAVEFORMATEX format{};
    format.wFormatTag = tag;
    format.nChannels = channels;
    format.nSamplesPerSec = 16000;
    format.wBitsPerSample = bits;
    return adpcmReset(format, static_cast<char>(method));
}

// Samples as the caller's PCM bytes: 16-bit little-endian, or the high
// byte with its top bit inverted.
Bytes Pcm(const Samples& s, int bits)
{
    Bytes b;
    for (std::int16_t x : s) {
        if (bits == 16) {
            b.push_back(static_cast<std::uint8_t>(x));
            b.push_back(static_cast<std::uint8_t>(x >> 8));
        } else {
            // A sample becomes its high byte with the top bit flipped: 256 gives 0x01 ^ 0x80 =
            // 0x81, 0 gives 0x80, and −32768 gives 0x80 ^ 0x80 = 0x00.
            b.push_back(static_cast<std::uint8_t>((x >> 8) ^ 0x80));
        }
    }
    return b;
}

Samples FromPcm16(const Bytes& b)
{
    Samples s;
    // The loop needs i + 1 < size, so a trailing odd byte is dropped.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        s.push_back(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
    return s;
}

// Every method except 16-bit PCM writes one code byte per sample, whatever its code width.
int CodeBytesPerSample(int method) { return method == METHOD_16BIT_PCM ? 2 : 1; }

Bytes Encode(int method, int channels, int bits, const Bytes& pcm)
{
    EXPECT_EQ(Reset(method, channels, bits), 0);
    // adpcmEnc must return the number of samples it coded, not the number of bytes.
    const std::uint32_t samples = pcm.size() / (bits / 8);
    Bytes out(samples * CodeBytesPerSample(method));
    EXPECT_EQ(adpcmEnc(pcm.data(), out.data(), pcm.size()), samples);
    return out;
}

// adpcmEva overwrites the PCM in place with what decoding would play and returns the samples it
// covered. pcm is taken by value, so the caller's buffer is left as it was.
Bytes Preview(int method, int channels, int bits, Bytes pcm)
{
    EXPECT_EQ(Reset(method, channels, bits), 0);
    EXPECT_EQ(adpcmEva(pcm.data(), pcm.size()), pcm.size() / (bits / 8));
    return pcm;
}

Bytes Decode(int method, int channels, int bits, const Bytes& codes)
{
    EXPECT_EQ(Reset(method, channels, bits), 0);
    // adpcmDec counts codes, not bytes: a 4-byte 16-bit PCM code buffer gives a count of 2.
    const std::uint32_t count = codes.size() / CodeBytesPerSample(method);
    Bytes out(count * (bits / 8));
    EXPECT_EQ(adpcmDec(codes.data(), out.data(), count), count);
    return out;
}

Samples Short(std::size_t n)
{
    static const Samples varied = testsignals::Varied();
    // The varied signal must hold at least 20000 + n samples; the largest n asked for here is
    // 3001.
    return Samples(varied.begin() + 20000, varied.begin() + 20000 + static_cast<std::ptrdiff_t>(n));
}

// What the library does before any reset, captured before any test runs.
const Samples kEarlySignal = testsignals::SpeechLike(200);
// This runs during static initialisation, before any test has reset the one shared codec, so it
// records the constructed state. One output byte per sample is enough for that state.
const Bytes kCodesBeforeAnyReset = [] {
    const Bytes pcm = Pcm(kEarlySignal, 16);
    Bytes out(kEarlySignal.size());
    adpcmEnc(pcm.data(), out.data(), pcm.size());
    return out;
}();

}  // namespace

TEST(CRuvADPCM, BeforeAnyResetItCodes4bitAdpcm2Mono16)
{
    // A fresh channel state coding kind 4bit ADPCM2 must give the same codes, which pins the
    // default kind, the mono 16-bit layout and the zeroed state.
    adpcm::AdpcmChannelState st;
    Bytes expected;
    for (std::int16_t x : kEarlySignal) {
        st.sample = x;
        adpcm::EncodeSample(adpcm::KIND_4BIT_ADPCM2, st);
        expected.push_back(st.code);
    }
    EXPECT_EQ(kCodesBeforeAnyReset, expected);
}

TEST(CRuvADPCM, MethodNamesAndCount)
{
    // Methods 10 to 15 map to kind 0, so they report kind 0's name, the same as method 2.
    const char* names[16] = {"4bit ADPCM1", "2bit ADPCM2", "4bit ADPCM2", "5bit ADPCM2", "6bit ADPCM2",
                             "7bit ADPCM2", "8bit ADPCM2", "Non-liner PCM", "8bit PCM", "16bit PCM",
                             "4bit ADPCM2", "4bit ADPCM2", "4bit ADPCM2", "4bit ADPCM2", "4bit ADPCM2",
                             "4bit ADPCM2"};
    for (int method = 0; method < 16; ++method) {
        char buffer[ADPCM_METHOD_NAME_SIZE + 8];
        // Filling the buffer with 'x' makes a missing terminator fail the string comparison.
        std::memset(buffer, 'x', sizeof buffer);
        adpcmGetMethod(method, buffer);
        EXPECT_STREQ(buffer, names[method]) << method;
        EXPECT_LE(std::strlen(buffer) + 1, std::size_t{ADPCM_METHOD_NAME_SIZE});
    }
    // A method outside 0..15 writes only an empty string: the first byte becomes '\0' and the next
    // byte keeps its 'x'.
    for (int method : {-1, 16, 255, -128}) {
        char buffer[4] = {'x', 'x', 'x', 'x'};
        adpcmGetMethod(method, buffer);
        EXPECT_EQ(buffer[0], '\0') << method;
        EXPECT_EQ(buffer[1], 'x');
    }
    EXPECT_EQ(adpcmGetNumMethod(), 10);
    EXPECT_EQ(HeaderIsC_NumMethods(), 10);
}

TEST(CRuvADPCM, ResetWithAFormatTagStillResets)
{
    const Samples s = Short(300);
    const Bytes pcm = Pcm(s, 16);
    const Bytes reference = Encode(METHOD_5BIT_ADPCM2, 1, 16, pcm);

    // Disturb every state, then reset with a format tag other than 0.
    Reset(METHOD_16BIT_PCM, 2, 8);
    // 16-bit PCM over 8-bit input turns pcm.size() samples into two code bytes each, so the
    // scratch buffer needs twice the input size.
    Bytes scratch(2 * pcm.size());
    adpcmEnc(pcm.data(), scratch.data(), pcm.size());
    EXPECT_EQ(Reset(METHOD_5BIT_ADPCM2, 1, 16, /*tag*/ 1), -1);
    Bytes out(s.size());
    EXPECT_EQ(adpcmEnc(pcm.data(), out.data(), pcm.size()), s.size());
    // The output matches a fresh encoding, so the tagged reset restored every state even though it
    // returned −1.
    EXPECT_EQ(out, reference);
    EXPECT_EQ(HeaderIsC_ResetMono16(METHOD_5BIT_ADPCM2), 0);
}

TEST(CRuvADPCM, ResetRefusesFormatsItCannotCodeAndChangesNothing)
{
    const Samples s = Short(400);
    const Bytes pcm = Pcm(s, 16);
    const Bytes whole = Encode(METHOD_4BIT_ADPCM1, 1, 16, pcm);

    ASSERT_EQ(Reset(METHOD_4BIT_ADPCM1, 1, 16), 0);
    Bytes out(s.size());
    // The first 400 bytes are 200 samples; the refused resets happen mid-stream.
    adpcmEnc(pcm.data(), out.data(), 400);
    struct { int method, channels, bits; } refused[] = {
        {2, 1, 12}, {2, 1, 0}, {2, 1, 24}, {2, 0, 16}, {2, 3, 16}, {16, 1, 16}, {-1, 1, 16}, {-128, 2, 8}};
    for (auto r : refused) EXPECT_EQ(Reset(r.method, r.channels, r.bits), -1) << r.method << "/" << r.channels << "/" << r.bits;
    adpcmEnc(pcm.data() + 400, out.data() + 200, 400);
    // The second half goes on from sample 200 and matches the one-call encoding, so the refused
    // resets kept the kind, the format and both channel states.
    EXPECT_EQ(out, whole);
}

TEST(CRuvADPCM, EncodeCodesEverySampleWithTheMethodsKind)
{
    const Samples s = testsignals::Varied();
    const int kinds[16] = {5, 13, 0, 1, 2, 3, 4, 7, 6, 8, 0, 0, 0, 0, 0, 0};
    // Method 12 checks one of the numbers past the ten named methods.
    for (int method : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        SCOPED_TRACE(method);
        const int kind = kinds[method];
        Bytes expected;
        adpcm::AdpcmChannelState st;
        for (std::int16_t x : s) {
            // 16-bit PCM emits each sample as two little-endian bytes rather than calling
            // EncodeSample.
            if (kind == adpcm::KIND_16BIT_PCM) {
                expected.push_back(static_cast<std::uint8_t>(x));
                expected.push_back(static_cast<std::uint8_t>(x >> 8));
            } else {
                st.sample = x;
                adpcm::EncodeSample(kind, st);
                expected.push_back(st.code);
            }
        }
        EXPECT_EQ(Encode(method, 1, 16, Pcm(s, 16)), expected);
    }
}

TEST(CRuvADPCM, EightBitPcmGoldens)
{
    // 0x81 is the sample 256, 0x80 the sample 0.
    EXPECT_EQ(Encode(METHOD_4BIT_ADPCM1, 1, 8, {0x81, 0x80}), (Bytes{4, 11}));
    // The preview plays 288 and 48, whose high bytes 0x01 and 0x00 flip back to 0x81 and 0x80, so
    // in 8 bits the reconstruction error vanishes.
    EXPECT_EQ(Preview(METHOD_4BIT_ADPCM1, 1, 8, {0x81, 0x80}), (Bytes{0x81, 0x80}));  // 288, 48
    // 8-bit PCM flips the top bit, turning unsigned bytes into signed high bytes: 0x00 becomes
    // 0x80 and 0xFF becomes 0x7F.
    EXPECT_EQ(Encode(METHOD_8BIT_PCM, 1, 8, {0x00, 0xFF, 0x80, 0x7F}), (Bytes{0x80, 0x7F, 0x00, 0xFF}));
    // The input 0x00 is the sample −32768, coded as the 16-bit little-endian bytes 00 80.
    EXPECT_EQ(Encode(METHOD_16BIT_PCM, 1, 8, {0x00, 0xFF}), (Bytes{0x00, 0x80, 0x00, 0x7F}));
    EXPECT_EQ(Decode(METHOD_8BIT_PCM, 1, 8, {0x80, 0x7F}), (Bytes{0x00, 0xFF}));
    // Playing 16-bit codes as 8 bits keeps the high byte and flips its top bit: 0x1234 gives 0x12
    // ^ 0x80 = 0x92, and 0xFFFE gives 0x7F.
    EXPECT_EQ(Decode(METHOD_16BIT_PCM, 1, 8, {0x34, 0x12, 0xFE, 0xFF}), (Bytes{0x92, 0x7F}));
    // 16-bit samples: 8-bit PCM codes the high byte, its preview clears the low byte.
    EXPECT_EQ(Encode(METHOD_8BIT_PCM, 1, 16, {0x34, 0x12, 0xFE, 0xFF}), (Bytes{0x12, 0xFF}));
    EXPECT_EQ(Preview(METHOD_8BIT_PCM, 1, 16, {0x34, 0x12, 0xFE, 0xFF}), (Bytes{0x00, 0x12, 0x00, 0xFF}));
    EXPECT_EQ(Decode(METHOD_8BIT_PCM, 1, 16, {0x12, 0xFF}), (Bytes{0x00, 0x12, 0x00, 0xFF}));
    // Nonlinear PCM: -4097 codes as -65 and plays as -4352.
    EXPECT_EQ(Encode(METHOD_NONLINEAR_PCM, 1, 16, Pcm({4095, 4096, -4097}, 16)), (Bytes{63, 64, 0xBF}));
    EXPECT_EQ(FromPcm16(Preview(METHOD_NONLINEAR_PCM, 1, 16, Pcm({4095, 4096, -4097}, 16))), (Samples{4032, 4096, -4352}));
}

TEST(CRuvADPCM, StereoCodesEachChannelWithItsOwnState)
{
    // The right channel uses another seed so that the two channel states diverge.
    const Samples left = Short(3001), right = testsignals::SpeechLike(3001, 16000, 99);
    Samples both;
    for (std::size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    for (int bits : {8, 16})
        for (int method = 0; method < 10; ++method) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", " << bits << " bits");
            const int w = CodeBytesPerSample(method);
            const Bytes l = Encode(method, 1, bits, Pcm(left, bits));
            const Bytes r = Encode(method, 1, bits, Pcm(right, bits));
            Bytes expected;
            for (std::size_t i = 0; i < left.size(); ++i) {
                // The stereo codes are expected interleaved sample by sample: w bytes of left,
                // then w bytes of right.
                expected.insert(expected.end(), l.begin() + i * w, l.begin() + (i + 1) * w);
                expected.insert(expected.end(), r.begin() + i * w, r.begin() + (i + 1) * w);
            }
            EXPECT_EQ(Encode(method, 2, bits, Pcm(both, bits)), expected);

            // The preview runs the same states and the decoder mirrors them.
            const int pb = bits / 8;
            const Bytes lp = Preview(method, 1, bits, Pcm(left, bits));
            const Bytes rp = Preview(method, 1, bits, Pcm(right, bits));
            Bytes expectedPreview;
            for (std::size_t i = 0; i < left.size(); ++i) {
                expectedPreview.insert(expectedPreview.end(), lp.begin() + i * pb, lp.begin() + (i + 1) * pb);
                expectedPreview.insert(expectedPreview.end(), rp.begin() + i * pb, rp.begin() + (i + 1) * pb);
            }
            EXPECT_EQ(Preview(method, 2, bits, Pcm(both, bits)), expectedPreview);
        }
}

TEST(CRuvADPCM, DecodingTheCodesPlaysWhatThePreviewPlays)
{
    const Samples s = testsignals::Varied();
    for (int channels : {1, 2})
        for (int bits : {8, 16})
            for (int method = 0; method < 10; ++method) {
                SCOPED_TRACE(testing::Message() << "method " << method << ", " << bits << " bits, " << channels << " ch");
                const Bytes pcm = Pcm(s, bits);
                const Bytes codes = Encode(method, channels, bits, pcm);
                // Decoding the codes must reproduce, byte for byte, what the preview wrote in
                // place, for every method, width and channel count.
                ASSERT_EQ(Decode(method, channels, bits, codes), Preview(method, channels, bits, pcm));
            }
}

TEST(CRuvADPCM, PreviewOfSixteenBitPcmLeavesTheBuffer)
{
    const Bytes pcm = Pcm(Short(100), 16);
    EXPECT_EQ(Preview(METHOD_16BIT_PCM, 1, 16, pcm), pcm);
    // 8-bit PCM at 8 bits also leaves the buffer unchanged.
    EXPECT_EQ(Preview(METHOD_8BIT_PCM, 1, 8, Pcm(Short(100), 8)), Pcm(Short(100), 8));
}

TEST(CRuvADPCM, CountsOfZeroTouchNothing)
{
    ASSERT_EQ(Reset(METHOD_4BIT_ADPCM2, 2, 16), 0);
    Bytes pcm(8, 0x55), codes(8, 0xAA);
    // A zero count returns 0 and writes nothing to either buffer.
    EXPECT_EQ(adpcmEnc(pcm.data(), codes.data(), 0), 0u);
    EXPECT_EQ(adpcmEva(pcm.data(), 0), 0u);
    EXPECT_EQ(adpcmDec(codes.data(), pcm.data(), 0), 0u);
    EXPECT_EQ(pcm, Bytes(8, 0x55));
    EXPECT_EQ(codes, Bytes(8, 0xAA));
}

TEST(CRuvADPCM, CountsEndingInsideAFrameCoverWholeFramesOnly)
{
    const Bytes pcm = Pcm({1000, -1000, 2000, -2000}, 16);
    // For stereo at 16 bits, 6 or 7 bytes hold 3 samples, cut to one frame of 2; 2 bytes hold a
    // single sample, under a frame, so 0. For mono, 5 bytes hold 2 samples.
    struct { int channels; std::uint32_t bytes; std::uint32_t samples; } cases[] = {
        {2, 6, 2}, {2, 7, 2}, {2, 2, 0}, {1, 5, 2}, {1, 1, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch, " << c.bytes << " bytes");
        ASSERT_EQ(Reset(METHOD_4BIT_ADPCM2, c.channels, 16), 0);
        Bytes codes(4, 0xEE);
        EXPECT_EQ(adpcmEnc(pcm.data(), codes.data(), c.bytes), c.samples);
        // Code bytes past the returned count still hold 0xEE.
        EXPECT_EQ(Bytes(codes.begin() + c.samples, codes.end()), Bytes(4 - c.samples, 0xEE));

        ASSERT_EQ(Reset(METHOD_4BIT_ADPCM2, c.channels, 16), 0);
        Bytes buffer = pcm;
        EXPECT_EQ(adpcmEva(buffer.data(), c.bytes), c.samples);
        // PCM past the covered 2 × samples bytes keeps its original bytes.
        EXPECT_EQ(Bytes(buffer.begin() + 2 * c.samples, buffer.end()), Bytes(pcm.begin() + 2 * c.samples, pcm.end()));

    }
    // A stereo count of three codes decodes one frame and leaves the third sample.
    ASSERT_EQ(Reset(METHOD_4BIT_ADPCM2, 2, 16), 0);
    Bytes out(6, 0xEE);
    // Three codes cover 3 − 3 % 2 = 2 samples, so only the first 4 output bytes are written.
    EXPECT_EQ(adpcmDec(Bytes{1, 2, 3}.data(), out.data(), 3), 2u);
    EXPECT_EQ(Bytes(out.begin() + 4, out.end()), Bytes(2, 0xEE));
}

TEST(CRuvADPCM, AStreamMayBeCodedInSeveralCalls)
{
    const Samples s = testsignals::Varied();
    for (int method : {0, 1, 4, 7}) {
        SCOPED_TRACE(method);
        const Bytes pcm = Pcm(s, 16);  // stereo frames of 4 bytes
        const Bytes whole = Preview(method, 2, 16, pcm);
        ASSERT_EQ(Reset(method, 2, 16), 0);
        Bytes halves = pcm;
        // Half the buffer is rounded down to a multiple of 4 bytes, one stereo frame, so the
        // second call starts on the left channel.
        const std::uint32_t first = (pcm.size() / 2) & ~3u;
        adpcmEva(halves.data(), first);
        adpcmEva(halves.data() + first, pcm.size() - first);
        EXPECT_EQ(halves, whole);

        const Bytes codes = Encode(method, 2, 16, pcm);
        const Bytes decoded = Decode(method, 2, 16, codes);
        ASSERT_EQ(Reset(method, 2, 16), 0);
        Bytes pieces(decoded.size());
        // 1000 codes are 500 frames; the second call writes from byte 2 × 1000 because each
        // decoded sample takes 2 bytes, and the channel states carry over between the calls.
        const std::uint32_t n1 = 1000, n2 = codes.size() - n1;
        adpcmDec(codes.data(), pieces.data(), n1);
        adpcmDec(codes.data() + n1, pieces.data() + 2 * n1, n2);
        EXPECT_EQ(pieces, decoded);
    }
}

TEST(CRuvADPCM, ReturnBytes)
{
    // Direction 1 maps PCM bytes to code bytes and 0 maps code bytes back; here 2 gives the same
    // as 0. 4bit ADPCM2 at 16 bits turns 1000 bytes into 500 samples and so 500 codes. The odd 7
    // bytes hold 3 whole samples, giving 3 codes, and 7 16-bit PCM code bytes hold 3 codes, giving
    // 6 bytes.
    struct { int method, bits, direction; std::uint32_t in, out; } cases[] = {
        {METHOD_16BIT_PCM, 16, 1, 1000, 1000}, {METHOD_16BIT_PCM, 16, 0, 1000, 1000},
        {METHOD_4BIT_ADPCM2, 16, 1, 1000, 500}, {METHOD_4BIT_ADPCM2, 16, 0, 500, 1000},
        {METHOD_4BIT_ADPCM2, 8, 1, 1000, 1000}, {METHOD_NONLINEAR_PCM, 16, 2, 300, 600},
        {METHOD_16BIT_PCM, 8, 1, 1000, 2000}, {METHOD_16BIT_PCM, 8, 0, 2000, 1000},
        {METHOD_2BIT_ADPCM2, 16, 1, 7, 3}, {METHOD_16BIT_PCM, 16, 0, 7, 6}};
    for (auto c : cases) {
        ASSERT_EQ(Reset(c.method, 1, c.bits), 0);
        EXPECT_EQ(adpcmReturnBytes(c.direction, c.in), c.out) << c.method << "/" << c.bits << "/" << c.direction << "/" << c.in;
    }
}
