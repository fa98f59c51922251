// Small worksheets for the view tests.
#pragma once

#include <initializer_list>
#include <string>

#include "hq/romf/Catalogue.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq::test {

// A document for the chip with the bare number `chip`, all columns shown in
// the default order.
inline WorksheetDocument MakeViewDocument(const char* chip = "3317") {
    WorksheetDocument doc;
    doc.Device = MakeDeviceParams(FindDeviceIndex(chip));
    doc.RebuildVisibleColumns();
    return doc;
}

inline void ShowColumns(WorksheetDocument& doc, std::initializer_list<std::int32_t> ids) {
    doc.VisibleCount = 0;
    for (std::int32_t id : ids) doc.VisibleColumns[static_cast<std::size_t>(doc.VisibleCount++)] = id;
}

// A used line of an edit-ROM sequence.
inline WorksheetLine MakeChainedLine(std::int32_t address, ChainPosition position, LineKind kind = LineKind::Voice) {
    WorksheetLine line = MakeVoiceLine(kind == LineKind::Voice ? "/v/a.wav" : "", address, 800,
                                       CodingMethod::Adpcm2_4bit);
    line.kind = kind;
    line.chained = 1;
    line.position = position;
    line.userAddress = address;
    return line;
}

}  // namespace hq::test
