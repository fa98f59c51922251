/*
 * Runs EncodeSample and DecodeSample for a run-time kind through DispatchKind's template
 * instances; kinds outside 0..13 do nothing.
 */
#include "adpcm/AdpcmCore.h"

namespace adpcm {

void EncodeSample(int kind, AdpcmChannelState& st)
{
    DispatchKind(kind, [&](auto k) { EncodeSample<decltype(k)::value>(st); });
}

void DecodeSample(int kind, AdpcmChannelState& st)
{
    DispatchKind(kind, [&](auto k) { DecodeSample<decltype(k)::value>(st); });
}

}  // namespace adpcm
