// Small worksheets for the Create ROM File and information-file tests.
#pragma once

#include <string>

#include "hq/romf/Catalogue.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq::test {

inline WorksheetDocument DocFor(int32_t deviceIndex) {
    WorksheetDocument doc;
    doc.Device = MakeDeviceParams(deviceIndex);
    return doc;
}

// A used voice line; the ROM addresses are the caller's.
inline WorksheetLine Voice(const std::string& path, const std::string& name, int32_t phrase, int32_t samples,
                           CodingMethod method, int32_t rate = 8000) {
    WorksheetLine line = MakeVoiceLine(path, phrase, samples, method, rate);
    WriteText(line.name, name);
    line.seconds = rate > 0 ? static_cast<double>(samples) / rate : 0.0;
    return line;
}

inline WorksheetLine& At(WorksheetLine& line, int32_t start, int32_t end, int32_t dataEnd = -1) {
    line.romStart = start;
    line.romEnd = end;
    line.romDataEnd = dataEnd < 0 ? end : dataEnd;
    return line;
}

// Chains a line into a sequence at a user address.
inline WorksheetLine& Chain(WorksheetLine& line, int32_t userAddress, ChainPosition position) {
    line.chained = 1;
    line.userAddress = userAddress;
    line.position = position;
    return line;
}

inline WorksheetLine Silence(int32_t userAddress, ChainPosition position) {
    WorksheetLine line;
    InitLine(line);
    line.used = 1;
    line.kind = LineKind::Silence;
    Chain(line, userAddress, position);
    return line;
}

inline std::string Sp(std::size_t n) { return std::string(n, ' '); }

}  // namespace hq::test
