// Test-tone generators of Insert Wave.  Each starts at phase 0 and writes n
// signed 16-bit samples; level is in percent of full scale.
#pragma once

#include <cstdint>

namespace hq::wedt {

void GenerateSine(std::int16_t* out, std::int64_t n, double frequency, int fs, double level);
void GenerateSquare(std::int16_t* out, std::int64_t n, double frequency, int fs, double level);
// polarity 0: rising from -A, 1: falling from +A.
void GenerateSawtooth(std::int16_t* out, std::int64_t n, double frequency, int fs, double level,
                      int polarity);

}  // namespace hq::wedt
