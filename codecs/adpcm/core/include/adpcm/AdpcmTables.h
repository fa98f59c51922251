// Tables of the per-sample voice coder, indexed by codec kind (0..15).
// Everything here is a compile-time constant: the tables live in read-only
// data and nothing is computed when a library is loaded.
#pragma once

#include <array>
#include <cstdint>

namespace adpcm {

// The coder kinds shared by both codec libraries.
enum CodecKind : std::int8_t {
    // Numbers the coder kinds and builds, at compile time, the tables the coder indexes by kind:
    // code widths, masks and sign bits, the last step index, display names, step-size rows,
    // step-index adjustments per code magnitude, and the nonlinear PCM expansion. Every per-kind
    // array has 16 columns, so any kind 0..15 can index it; columns with no coder of that sort
    // hold zeros or empty strings. For each sample the coder reads the step size at the current
    // step index, codes the sample, and then moves the index by the adjustment for the code's
    // magnitude, clamped to the kind's last index.
    KIND_4BIT_ADPCM2 = 0,
    KIND_5BIT_ADPCM2 = 1,
    KIND_6BIT_ADPCM2 = 2,
    KIND_7BIT_ADPCM2 = 3,
    KIND_8BIT_ADPCM2 = 4,
    KIND_4BIT_ADPCM1 = 5,
    KIND_8BIT_PCM = 6,
    KIND_NONLINEAR_PCM = 7,
    KIND_16BIT_PCM = 8,
    KIND_G726_2BIT = 9,
    KIND_G726_3BIT = 10,
    KIND_G726_4BIT = 11,
    KIND_G726_5BIT = 12,
    // 2-bit ADPCM2 comes after the G.726 kinds, so its width 2 and sign bit 2 sit in column 13.
    KIND_2BIT_ADPCM2 = 13,
};

// Column 14 is the target for kinds outside 0..13 in DispatchKind; columns 14 and 15 are empty.
inline constexpr int kKindColumns = 16;
// Indexes 0..90 cover the largest last step index, 90.
inline constexpr int kStepIndexes = 91;
// An 8-bit code less its sign bit has 128 magnitudes (mask 127), the widest adjustment row needed.
inline constexpr int kMagnitudes = 128;

// Code bits, code mask and sign bit of each kind (columns 14 and 15 empty).
inline constexpr std::array<std::uint8_t, kKindColumns> KindBits{
    4, 5, 6, 7, 8, 4, 8, 8, 16, 2, 3, 4, 5, 2, 0, 0};
// For the coded kinds the mask is 2^bits - 1; for example, 5 bits give 31. For 16-bit PCM it is
// 255, because the code is split into bytes.
inline constexpr std::array<std::uint8_t, kKindColumns> KindMask{
    15, 31, 63, 127, 255, 15, 255, 255, 255, 3, 7, 15, 31, 3, 0, 0};
// For the ADPCM kinds this is the top code bit, (mask + 1) / 2; the G.726 kinds have 0 here.
inline constexpr std::array<std::uint8_t, kKindColumns> KindSignBit{
    8, 16, 32, 64, 128, 8, 128, 128, 128, 0, 0, 0, 0, 2, 0, 0};

// Last valid step index of each kind; kinds without a row of their own use 90.
inline constexpr std::array<std::int16_t, kKindColumns> KindLastStepIndex{
    90, 81, 71, 63, 63, 48, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90};

// Display names; "Non-liner PCM" is the name the programs have always shown.
inline constexpr std::array<const char*, kKindColumns> KindName{
    "4bit ADPCM2", "5bit ADPCM2", "6bit ADPCM2", "7bit ADPCM2", "8bit ADPCM2",
    "4bit ADPCM1", "8bit PCM",    "Non-liner PCM", "16bit PCM", "G726 2bit",
    "G726 3bit",   "G726 4bit",   "G726 5bit",   "2bit ADPCM2", "",   ""};

// These are the kinds that use a step-size row and an adjustment row: 0..5 and 13.
constexpr bool IsAdpcmKind(int kind) { return (kind >= 0 && kind <= 5) || kind == 13; }
constexpr bool IsG726Kind(int kind) { return kind >= 9 && kind <= 12; }

namespace detail {

using StepRow = std::array<std::int32_t, kStepIndexes>;

// floor(base x 1.08^i), i = 0 .. last index, written out.
inline constexpr StepRow kSteps16{
    16, 17, 18, 20, 21, 23, 25, 27, 29, 31, 34, 37, 40, 43, 46, 50, 54, 59, 63,
    69, 74, 80, 86, 93, 101, 109, 118, 127, 138, 149, 161, 173, 187, 202, 219,
    236, 255, 275, 298, 321, 347, 375, 405, 437, 472, 510, 551, 595, 643, 694,
    750, 810, 875, 945, 1020, 1102, 1190, 1286, 1388, 1500, 1620, 1749, 1889,
    2040, 2204, 2380, 2570, 2776, 2998, 3238, 3497, 3777, 4079, 4406, 4758,
    5139, 5550, 5994, 6474, 6991, 7551, 8155, 8807, 9512, 10273, 11095, 11982,
    12941, 13976, 15095, 16302};
// Only indexes 0..81 are used (the last index of kind 1); the remaining entries of the 91-entry
// row are zero.
inline constexpr StepRow kSteps32{
    32, 34, 37, 40, 43, 47, 50, 54, 59, 63, 69, 74, 80, 87, 93, 101, 109, 118,
    127, 138, 149, 161, 173, 187, 202, 219, 236, 255, 276, 298, 322, 347, 375,
    405, 438, 473, 510, 551, 596, 643, 695, 750, 810, 875, 945, 1021, 1103,
    1191, 1286, 1389, 1500, 1620, 1750, 1890, 2041, 2205, 2381, 2572, 2777,
    3000, 3240, 3499, 3779, 4081, 4408, 4760, 5141, 5553, 5997, 6477, 6995,
    7555, 8159, 8812, 9517, 10278, 11100, 11988, 12948, 13983, 15102, 16310};
// Kind 2 uses indexes 0..71.
inline constexpr StepRow kSteps64{
    64, 69, 74, 80, 87, 94, 101, 109, 118, 127, 138, 149, 161, 174, 187, 203,
    219, 236, 255, 276, 298, 322, 347, 375, 405, 438, 473, 511, 552, 596, 644,
    695, 751, 811, 876, 946, 1021, 1103, 1192, 1287, 1390, 1501, 1621, 1751,
    1891, 2042, 2206, 2382, 2573, 2779, 3001, 3241, 3501, 3781, 4083, 4410,
    4763, 5144, 5555, 6000, 6480, 6998, 7558, 8163, 8816, 9521, 10283, 11106,
    11994, 12954, 13990, 15110};
// This row serves both the 7-bit and 8-bit ADPCM2 kinds, with last index 63.
inline constexpr StepRow kSteps128{
    128, 138, 149, 161, 174, 188, 203, 219, 236, 255, 276, 298, 322, 348, 375,
    406, 438, 473, 511, 552, 596, 644, 695, 751, 811, 876, 946, 1022, 1104,
    1192, 1288, 1391, 1502, 1622, 1752, 1892, 2043, 2207, 2384, 2574, 2780,
    3003, 3243, 3502, 3783, 4085, 4412, 4765, 5146, 5558, 6003, 6483, 7002,
    7562, 8167, 8820, 9526, 10288, 11111, 12000, 12960, 13997, 15117, 16327};
// The VOX ADPCM step sizes.
inline constexpr StepRow kStepsVox{
    16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73,
    80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307,
    337, 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166,
    1282, 1411, 1552};
// All zeros: the step-size row of every kind without adaptive steps.
inline constexpr StepRow kNoSteps{};

using AdjustRow = std::array<std::int16_t, kMagnitudes>;

// Negative entries move the step index down for small magnitudes and positive ones move it up;
// magnitudes a kind cannot produce stay 0.
constexpr AdjustRow MakeAdjustRow(int kind)
{
    AdjustRow row{};
    switch (kind) {
    case KIND_4BIT_ADPCM2: {
        constexpr std::int16_t v[8] = {-2, -2, -2, -2, 2, 6, 9, 11};
        for (int m = 0; m < 8; ++m) row[m] = v[m];
        break;
    }
    case KIND_5BIT_ADPCM2: {
        constexpr std::int16_t up[8] = {2, 5, 7, 9, 11, 12, 14, 15};
        // For 5 bits, magnitudes 0..3 give -2, 4..7 give -1, and 8..15 take up[0..7].
        for (int m = 0; m < 4; ++m) row[m] = -2;
        for (int m = 4; m < 8; ++m) row[m] = -1;
        for (int m = 8; m < 16; ++m) row[m] = up[m - 8];
        break;
    }
    case KIND_6BIT_ADPCM2: {
        constexpr std::int16_t up[16] = {1, 3, 5, 6, 9, 10, 12, 14,
                                         16, 18, 19, 21, 23, 25, 27, 28};
        for (int m = 0; m < 8; ++m) row[m] = -2;
        for (int m = 8; m < 16; ++m) row[m] = -1;
        for (int m = 16; m < 32; ++m) row[m] = up[m - 16];
        break;
    }
    case KIND_7BIT_ADPCM2:
        for (int m = 0; m < 12; ++m) row[m] = -2;
        for (int m = 12; m < 32; ++m) row[m] = -1;
        // Magnitude 32 + k gets (3k + 3) / 4: k = 0 gives 0, k = 1 gives 1, and k = 31 gives 24.
        for (int k = 0; k < 32; ++k) row[32 + k] = static_cast<std::int16_t>((3 * k + 3) / 4);
        break;
    case KIND_8BIT_ADPCM2:
        for (int m = 0; m < 20; ++m) row[m] = -2;
        for (int m = 20; m < 64; ++m) row[m] = -1;
        // Magnitude 64 + k gets (2k + 1) / 5: k = 0 gives 0, k = 2 gives 1, and k = 63 gives 25.
        for (int k = 0; k < 64; ++k) row[64 + k] = static_cast<std::int16_t>((2 * k + 1) / 5);
        // The formula would give 125 / 5 = 25 for k = 62; this entry is set to 24 instead.
        row[64 + 62] = 24;
        break;
    case KIND_4BIT_ADPCM1: {
        constexpr std::int16_t v[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
        for (int m = 0; m < 8; ++m) row[m] = v[m];
        break;
    }
    case KIND_2BIT_ADPCM2:
        // The 2-bit kind has one magnitude bit, so it has only magnitudes 0 and 1.
        row[0] = -2;
        row[1] = 3;
        break;
    // The PCM kinds, the G.726 kinds and columns 14 and 15 get an all-zero row, so their step
    // index never moves.
    default:
        break;
    }
    return row;
}

}  // namespace detail

// Step sizes, [kind][step index]; entries past a kind's last index are 0.
inline constexpr std::array<detail::StepRow, kKindColumns> StepSizeTable{
    detail::kSteps16,  detail::kSteps32,  detail::kSteps64,  detail::kSteps128,
    detail::kSteps128, detail::kStepsVox, detail::kNoSteps, detail::kNoSteps,
    detail::kNoSteps,  detail::kNoSteps,  detail::kNoSteps,  detail::kNoSteps,
    detail::kNoSteps,  detail::kSteps16,  detail::kNoSteps,  detail::kNoSteps};

// Step-index adjustments, [kind][code magnitude].
inline constexpr std::array<detail::AdjustRow, kKindColumns> IndexAdjustTable = [] {
    std::array<detail::AdjustRow, kKindColumns> t{};
    for (int k = 0; k < kKindColumns; ++k) t[k] = detail::MakeAdjustRow(k);
    return t;
}();

// Expansion of the 8-bit nonlinear PCM code (indexed by the code byte).
inline constexpr std::array<std::int16_t, 256> NonlinearDecodeTable = [] {
    std::array<std::int16_t, 256> t{};
    // The loop runs over signed code values but stores them by byte, so c = -1 lands at t[255] and
    // gives -64.
    for (int c = -128; c < 128; ++c) {
        int v;
        // There are five segments. -64..63 maps linearly, times 64. 64..111 goes from 4096 in
        // steps of 256 (111 gives 16128). 112 and above go from 16384 in steps of 1024. -112..-65
        // go from -16384 in steps of 256 (-65 gives -4352). Below -112 the values go from -32768
        // in steps of 1024 (-113 gives -17408).
        if (c >= -64 && c <= 63) v = c * 64;
        else if (c >= 64 && c <= 111) v = 4096 + (c - 64) * 256;
        else if (c >= 112) v = 16384 + (c - 112) * 1024;
        else if (c >= -112) v = -16384 + (c + 112) * 256;
        else v = -32768 + (c + 128) * 1024;
        t[static_cast<std::uint8_t>(c)] = static_cast<std::int16_t>(v);
    }
    return t;
}();

}  // namespace adpcm
