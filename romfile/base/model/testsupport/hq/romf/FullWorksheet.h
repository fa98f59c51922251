// A worksheet with every line used, for the benchmarks of the worksheet
// view.
#pragma once

#include <cstddef>

#include "hq/romf/Catalogue.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq::test {

// 1024 voice lines on the "3317" with every column shown: chained in
// sequences of four, every seventh line selected and every ninth named in
// Shift-JIS katakana, the others plain text.
inline WorksheetDocument FullWorksheet() {
    WorksheetDocument doc;
    doc.Device = MakeDeviceParams(FindDeviceIndex("3317"));
    doc.RebuildVisibleColumns();
    for (int i = 0; i < static_cast<int>(kWorksheetLineCount); ++i) {
        WorksheetLine line = MakeVoiceLine("/voices/phrase.wav", i, 16000 + i, CodingMethod::Adpcm2_4bit);
        WriteText(line.name, i % 9 == 0 ? "\x83\x65\x83\x58\x83\x67" : "phrase");
        WriteText(line.title, "A title of moderate length");
        line.seconds = line.sampleCount / 8000.0;
        line.chained = 1;
        line.position = static_cast<ChainPosition>(i % 4 == 3 ? 2 : i % 4 == 0 ? 0 : 1);
        line.selected = i % 7 == 0;
        doc.Lines[static_cast<std::size_t>(i)] = line;
    }
    return doc;
}

}  // namespace hq::test
