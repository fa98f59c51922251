// Small builders for worksheet documents in the helper tests.
#pragma once

#include <string>

#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq::test {

// Builds a used voice line through MakeVoiceLine with the given path, phrase, method and rate,
// then sets its user address. Defaults are 2-bit-free Adpcm2_4bit at 8000.
inline WorksheetLine Voice(std::int32_t address, std::int32_t phrase, const std::string& path = "",
                           CodingMethod method = CodingMethod::Adpcm2_4bit, std::int32_t fs = 8000) {
    WorksheetLine l = MakeVoiceLine(path, phrase, 0, method, fs);
    l.userAddress = address;
    return l;
}

// Builds a used, chained Middle silence line from InitLine's defaults at the given address.
inline WorksheetLine Silence(std::int32_t address) {
    WorksheetLine l;
    InitLine(l);
    l.used = 1;
    l.chained = 1;
    l.position = ChainPosition::Middle;
    l.kind = LineKind::Silence;
    l.userAddress = address;
    return l;
}

}  // namespace hq::test
