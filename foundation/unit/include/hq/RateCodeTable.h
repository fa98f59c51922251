// Sampling rates to the unit's one-byte rate codes.  A code is
// family * 16 + (multiple - 1) of a base rate: family 0 = 2000 Hz,
// 1 = 3200 Hz, 2 = 16000/3 Hz, 3 = 11025 Hz.
#pragma once

#include <array>
#include <cstdint>

struct RateCodeRow {
    int upTo;            // highest rate of the row (Hz)
    std::uint8_t code;
    int nominal;         // the rate the unit runs at (Hz)
};

extern const std::array<RateCodeRow, 41> RateCodeTable;

// Lowest and highest rate the unit streams at.
inline constexpr int UNIT_MIN_RATE = 1;
inline constexpr int UNIT_MAX_RATE = 53333;

// Code of the first row whose upper bound is not below fs; 0 above 53333.
std::uint8_t RateCode(int fs);
// Nominal rate of a code; 0 for a code the table does not hold.
int NominalRate(std::uint8_t code);
