/*
 * Dispatches a run-time code width to the per-width template coder, so callers holding the width
 * in a variable reach the right tables; widths outside 2..5 return 0 without touching the state.
 */
#include "G726.h"

namespace g726 {

std::uint8_t G726Encode(int bits, G726State& s, std::int16_t sample)
{
    switch (bits) {
    case 2: return G726EncodeSample<2>(s, sample);
    case 3: return G726EncodeSample<3>(s, sample);
    case 4: return G726EncodeSample<4>(s, sample);
    case 5: return G726EncodeSample<5>(s, sample);
    default: return 0;
    }
}

std::int16_t G726Decode(int bits, G726State& s, std::uint8_t code)
{
    switch (bits) {
    case 2: return G726DecodeSample<2>(s, code);
    case 3: return G726DecodeSample<3>(s, code);
    case 4: return G726DecodeSample<4>(s, code);
    case 5: return G726DecodeSample<5>(s, code);
    default: return 0;
    }
}

}  // namespace g726
