// Worksheet lines made by the tests themselves.
#pragma once

#include <cstdint>
#include <string>

#include "hq/romf/WorksheetDocument.h"

namespace hq::test {

// A used voice line outside any sequence, its user address equal to its
// phrase number; the ROM addresses stay unset.
inline WorksheetLine MakeVoiceLine(const std::string& path, std::int32_t phrase, std::int32_t samples,
                                   CodingMethod method, std::int32_t rate = 8000) {
    WorksheetLine line;
    InitLine(line);
    line.used = 1;
    line.kind = LineKind::Voice;
    line.chained = 0;
    line.position = ChainPosition::None;
    line.phraseNumber = phrase;
    line.userAddress = phrase;
    WriteText(line.path, path);
    line.samplingRate = rate;
    line.sampleCount = samples;
    line.method = method;
    return line;
}

}  // namespace hq::test
