// The coder tables against their rules and the entries quoted for them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adpcm/AdpcmTables.h"

using namespace adpcm;

namespace {

// Copies count step sizes of one kind's row, from index first on, so a slice can be compared with
// a vector literal; first + count must not pass the row's end, as in Row(5, 49, 42), which reads
// indexes 49 through 90.
std::vector<int> Row(int kind, int first, int count)
{
    std::vector<int> v;
    for (int i = first; i < first + count; ++i) v.push_back(StepSizeTable[kind][i]);
    return v;
}

// The same copy over one kind's column of IndexAdjustTable, which is indexed by a code's magnitude
// bits (the code with its sign bit cleared).
std::vector<int> AdjustRow(int kind, int first, int count)
{
    std::vector<int> v;
    for (int m = first; m < first + count; ++m) v.push_back(IndexAdjustTable[kind][m]);
    return v;
}

}  // namespace

TEST(StepSizeTable, Adpcm2RowsFollowTheGeometricRule)
{
    // Each entry gives a kind, its step at index 0 and its last used index; every entry past that
    // last index must be 0.
    struct { int kind, base, last; } rows[] = {{0, 16, 90}, {13, 16, 90}, {1, 32, 81},
                                               {2, 64, 71}, {3, 128, 63}, {4, 128, 63}};
    for (auto r : rows) {
        SCOPED_TRACE(r.kind);
        for (int i = 0; i < kStepIndexes; ++i) {
            // Each step is base × 1.08^i rounded down. For kind 0 at index 3 that is 16 × 1.259712
            // = 20.155, so 20, the fourth quoted entry; for kind 1, index 1 gives 34.56, so 34.
            const int expected = i <= r.last ? static_cast<int>(std::floor(r.base * std::pow(1.08, i))) : 0;
            ASSERT_EQ(StepSizeTable[r.kind][i], expected) << "index " << i;
        }
    }
    // The row ends as quoted.
    EXPECT_EQ(Row(0, 0, 5), (std::vector<int>{16, 17, 18, 20, 21}));
    EXPECT_EQ(Row(0, 89, 2), (std::vector<int>{15095, 16302}));
    EXPECT_EQ(Row(1, 0, 3), (std::vector<int>{32, 34, 37}));
    EXPECT_EQ(Row(1, 80, 2), (std::vector<int>{15102, 16310}));
    EXPECT_EQ(Row(2, 0, 3), (std::vector<int>{64, 69, 74}));
    EXPECT_EQ(Row(2, 70, 2), (std::vector<int>{13990, 15110}));
    EXPECT_EQ(Row(3, 0, 3), (std::vector<int>{128, 138, 149}));
    EXPECT_EQ(Row(4, 62, 2), (std::vector<int>{15117, 16327}));
}

TEST(StepSizeTable, VoxRowAndEmptyColumns)
{
    // Kind 5's row is listed in full because the 1.08 rule does not produce it: its third entry is
    // 19, where 16 × 1.08² gives 18.
    const std::vector<int> vox{
        16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73,
        80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307,
        337, 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166,
        1282, 1411, 1552};
    EXPECT_EQ(Row(5, 0, 49), vox);
    // Indexes 49 to 90 are zero for kind 5, so its step index has to stay at 48 or below.
    EXPECT_EQ(Row(5, 49, 42), std::vector<int>(42, 0));
    // Kinds without an ADPCM step row have all 91 entries zero.
    for (int kind : {6, 7, 8, 9, 10, 11, 12, 14, 15}) EXPECT_EQ(Row(kind, 0, 91), std::vector<int>(91, 0)) << kind;
}

TEST(IndexAdjustTable, Columns)
{
    // Kind 0 has 4-bit codes, so it uses 8 magnitudes: the four smaller ones lower the index by 2,
    // and the larger ones raise it by 2 to 11.
    EXPECT_EQ(AdjustRow(0, 0, 8), (std::vector<int>{-2, -2, -2, -2, 2, 6, 9, 11}));
    EXPECT_EQ(AdjustRow(1, 0, 16), (std::vector<int>{-2, -2, -2, -2, -1, -1, -1, -1, 2, 5, 7, 9, 11, 12, 14, 15}));
    EXPECT_EQ(AdjustRow(2, 0, 8), std::vector<int>(8, -2));
    EXPECT_EQ(AdjustRow(2, 8, 8), std::vector<int>(8, -1));
    EXPECT_EQ(AdjustRow(2, 16, 16), (std::vector<int>{1, 3, 5, 6, 9, 10, 12, 14, 16, 18, 19, 21, 23, 25, 27, 28}));
    EXPECT_EQ(AdjustRow(3, 0, 12), std::vector<int>(12, -2));
    EXPECT_EQ(AdjustRow(3, 12, 20), std::vector<int>(20, -1));
    EXPECT_EQ(AdjustRow(3, 32, 9), (std::vector<int>{0, 1, 2, 3, 3, 4, 5, 6, 6}));
    EXPECT_EQ(AdjustRow(3, 62, 2), (std::vector<int>{23, 24}));
    EXPECT_EQ(AdjustRow(4, 0, 20), std::vector<int>(20, -2));
    EXPECT_EQ(AdjustRow(4, 20, 44), std::vector<int>(44, -1));
    EXPECT_EQ(AdjustRow(4, 64, 10), (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 3, 3, 3}));
    EXPECT_EQ(AdjustRow(4, 124, 4), (std::vector<int>{24, 24, 24, 25}));
    EXPECT_EQ(AdjustRow(5, 0, 8), (std::vector<int>{-1, -1, -1, -1, 2, 4, 6, 8}));
    EXPECT_EQ(AdjustRow(13, 0, 2), (std::vector<int>{-2, 3}));
    // Everything past each column's magnitudes is 0.
    const int used[16] = {8, 16, 32, 64, 128, 8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
    // used[kind] is 2^(bits − 1), the magnitude count for that kind's code width. Kinds with no
    // column use none, so their whole column up to kMagnitudes must be 0.
    for (int kind = 0; kind < 16; ++kind)
        for (int m = used[kind]; m < kMagnitudes; ++m) ASSERT_EQ(IndexAdjustTable[kind][m], 0) << kind << "/" << m;
    // The rising halves of kinds 3 and 4 follow their rules.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(IndexAdjustTable[3][32 + k], static_cast<int>(std::ceil(3.0 * k / 4))) << k;
    // At k = 62, entry 126 holds 24 where floor(125 / 5) gives 25. The quoted tail 24, 24, 24, 25
    // for k = 60..63 and the static_assert below both pin that value.
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(IndexAdjustTable[4][64 + k], k == 62 ? 24 : static_cast<int>(std::floor((2.0 * k + 1) / 5))) << k;
}

TEST(NonlinearDecodeTable, Segments)
{
    struct { int code; int sample; } cases[] = {
        {0, 0}, {1, 64}, {63, 4032}, {64, 4096}, {65, 4352}, {111, 16128}, {112, 16384},
        {127, 31744}, {-1, -64}, {-64, -4096}, {-65, -4352}, {-112, -16384}, {-113, -17408},
        {-128, -32768}};
    // Codes are written as signed values and cast to uint8_t to index the table, so −1 reads entry
    // 0xFF. The spacing widens by segment: 64 per code up to 64, then 256 per code up to 112, then
    // 1024 per code; for example 112 + 15 gives 16384 + 15 × 1024 = 31744.
    for (auto c : cases)
        EXPECT_EQ(NonlinearDecodeTable[static_cast<std::uint8_t>(c.code)], c.sample) << c.code;
    // Strictly rising with the code read as signed.
    for (int c = -127; c < 128; ++c)
        EXPECT_LT(NonlinearDecodeTable[static_cast<std::uint8_t>(c - 1)], NonlinearDecodeTable[static_cast<std::uint8_t>(c)]);
}

TEST(KindTables, BitsMaskSignAndNames)
{
    // The mask rule is checked for kinds 0 to 13, and the sign-bit rule only for kinds that
    // IsAdpcmKind accepts.
    for (int kind = 0; kind < 14; ++kind) {
        if (kind == 8) continue;  // a two-byte code
        EXPECT_EQ(KindMask[kind], (1 << KindBits[kind]) - 1) << kind;
        if (IsAdpcmKind(kind)) {
            EXPECT_EQ(KindSignBit[kind], 1 << (KindBits[kind] - 1)) << kind;
        }
    }
    EXPECT_STREQ(KindName[KIND_NONLINEAR_PCM], "Non-liner PCM");
    EXPECT_STREQ(KindName[KIND_2BIT_ADPCM2], "2bit ADPCM2");
    EXPECT_STREQ(KindName[KIND_G726_3BIT], "G726 3bit");
}

// The tables are constants of the program image, not built at start-up.
static_assert(StepSizeTable[0][90] == 16302 && StepSizeTable[5][48] == 1552);
// A static_assert only compiles if these entries are constant expressions.
static_assert(IndexAdjustTable[4][126] == 24 && NonlinearDecodeTable[0x80] == -32768);
