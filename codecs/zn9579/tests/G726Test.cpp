// G.726 at all four rates against spandsp's coder, and the linear wrapper.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "G726.h"
#include "PeerCoders.h"
#include "TestSignals.h"

using g726::G726State;

namespace {

// Codes pcm with the peer coder at the given rate; the vector starts at pcm's size and shrinks to
// the count Encode returns, so a short result shows up in the size assertion of the test below.
std::vector<std::uint8_t> SpandspCodes(int bits, const std::vector<std::int16_t>& pcm)
{
    peer::G726Peer coder(bits);
    std::vector<std::uint8_t> codes(pcm.size());
    codes.resize(static_cast<std::size_t>(coder.Encode(pcm, codes)));
    return codes;
}

// Decodes with a fresh peer coder at the given rate; the result is trimmed to the count Decode
// returns.
std::vector<std::int16_t> SpandspDecode(int bits, const std::vector<std::uint8_t>& codes)
{
    peer::G726Peer coder(bits);
    std::vector<std::int16_t> pcm(codes.size());
    pcm.resize(static_cast<std::size_t>(coder.Decode(codes, pcm)));
    return pcm;
}

// Parameter is the code width in bits; the instantiation at the end runs 2, 3, 4 and 5.
class G726Rates : public testing::TestWithParam<int> {};

}  // namespace

TEST(G726, ResetValues)
{
    // Fields are first set away from their reset values, so each expectation shows that G726Reset
    // writes that field itself.
    G726State s;
    s.yl = 1;
    s.b[3] = 7;
    s.dq[5] = 0;
    s.td = 1;
    g726::G726Reset(s);
    EXPECT_EQ(s.yl, 34816);
    EXPECT_EQ(s.yu, 544);
    EXPECT_EQ(s.dms, 0);
    EXPECT_EQ(s.dml, 0);
    EXPECT_EQ(s.ap, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.a[i], 0);
        EXPECT_EQ(s.pk[i], 0);
        EXPECT_EQ(s.sr[i], 32);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.b[i], 0);
        EXPECT_EQ(s.dq[i], 32);
    }
    EXPECT_EQ(s.td, 0);
}

TEST_P(G726Rates, CodesMatchSpandspOnLongSignals)
{
    const int bits = GetParam();
    // Two seeds give two different long signals; each starts from a freshly constructed state.
    for (std::uint32_t seed : {7u, 1234u}) {
        const std::vector<std::int16_t> pcm = testsignals::Varied(seed);
        const std::vector<std::uint8_t> expected = SpandspCodes(bits, pcm);
        ASSERT_EQ(expected.size(), pcm.size());
        // No G726Reset call: a default-constructed state must already code exactly like the peer's
        // fresh coder from sample 0 on.
        G726State s;
        for (std::size_t i = 0; i < pcm.size(); ++i)
            ASSERT_EQ(g726::G726Encode(bits, s, pcm[i]), expected[i]) << "seed " << seed << ", sample " << i;
    }
}

TEST_P(G726Rates, DecoderMatchesSpandspWithinTheFourteenBitRange)
{
    // spandsp hands out sr << 2 without saturating; below the saturation
    // both must agree sample for sample.
    const int bits = GetParam();
    const std::vector<std::int16_t> pcm = testsignals::Varied(99);
    const std::vector<std::uint8_t> codes = SpandspCodes(bits, pcm);
    const std::vector<std::int16_t> expected = SpandspDecode(bits, codes);
    G726State s;
    std::size_t compared = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::int16_t out = g726::G726Decode(bits, s, codes[i]);
        // Saturated outputs are skipped because the peer does not saturate; at least three
        // quarters must still be compared, e.g. 751 of 1000 codes.
        if (out == 32767 || out == -32768) continue;
        ASSERT_EQ(out, expected[i]) << "sample " << i;
        ++compared;
    }
    EXPECT_GT(compared, codes.size() * 3 / 4);
}

TEST_P(G726Rates, DecoderFollowsTheEncoderAfterEverySample)
{
    const int bits = GetParam();
    const std::vector<std::int16_t> pcm = testsignals::Varied(3);
    G726State enc, dec;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const std::uint8_t code = g726::G726Encode(bits, enc, pcm[i]);
        ASSERT_LT(code, 1u << bits);
        g726::G726Decode(bits, dec, code);
        // The whole state is compared, not just the output, so any adaptation difference fails at
        // the sample where it starts.
        ASSERT_EQ(dec, enc) << "sample " << i;
    }
}

TEST_P(G726Rates, InputEntersAsFourteenBits)
{
    // The two low bits never count: -32768 enters as -8192, 32767 as 8191.
    const int bits = GetParam();
    const std::vector<std::int16_t> pcm = testsignals::Varied(5);
    for (int low : {1, 2, 3}) {
        G726State a, b;
        for (std::int16_t x : pcm) {
            // y keeps the top 14 bits of x and only changes the two low bits, so both encoders
            // must give equal codes and equal states.
            const std::int16_t y = static_cast<std::int16_t>((x & ~3) | low);
            ASSERT_EQ(g726::G726Encode(bits, a, static_cast<std::int16_t>(x & ~3)), g726::G726Encode(bits, b, y));
        }
        EXPECT_EQ(a, b);
    }
    G726State lowest, low4, highest, high4;
    // -32765 is -32768 with both low bits set, and 32764 is 32767 with them cleared, so each pair
    // differs only below the 14 bits.
    EXPECT_EQ(g726::G726Encode(bits, lowest, -32768), g726::G726Encode(bits, low4, -32765));
    EXPECT_EQ(g726::G726Encode(bits, highest, 32767), g726::G726Encode(bits, high4, 32764));
    EXPECT_EQ(lowest, low4);
    EXPECT_EQ(highest, high4);
}

TEST_P(G726Rates, ReconstructionsBeyondFourteenBitsSaturate)
{
    // The state keeps sr in floating format: its exponent tells whether
    // |sr| reached 8192.  Beyond that the sample saturates, below it the
    // sample is sr << 2.
    const int bits = GetParam();
    const std::vector<std::int16_t> pcm = testsignals::Varied(11);
    G726State enc, dec;
    int high = 0, low = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const std::int16_t out = g726::G726Decode(bits, dec, g726::G726Encode(bits, enc, pcm[i]));
        const bool negative = dec.sr[0] < 0;
        // For a negative sr, 0x400 is added before the bits above the low six are read as the
        // exponent; e.g. sr = 896 gives 896 >> 6 = 14, a saturated sample.
        const int f = negative ? dec.sr[0] + 0x400 : dec.sr[0];
        const int exponent = f >> 6;
        if (exponent >= 14) {
            ASSERT_EQ(out, negative ? -32768 : 32767) << "sample " << i;
            ++(negative ? low : high);
        } else {
            ASSERT_GT(out, -32768) << "sample " << i;
            ASSERT_LT(out, 32767) << "sample " << i;
            // Below saturation the output is sr << 2, so its two low bits are always zero.
            ASSERT_EQ(out % 4, 0);
        }
    }
    // Both signs must saturate at least once, so the signal exercises each saturation branch.
    EXPECT_GT(high, 0);
    EXPECT_GT(low, 0);
}

INSTANTIATE_TEST_SUITE_P(AllRates, G726Rates, testing::Values(2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });
