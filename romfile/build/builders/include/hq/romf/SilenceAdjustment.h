// The silence codes that Create ROM File's top-and-end silence check asks
// for (SilenceTable: head and tail codes per phrase number) are written by
// the image builders of RomFamily 10 and 11 before and after each phrase's
// samples.  Every address behind such a phrase therefore moves.  This one
// function moves them, on a copy of the lines, for both the builders' phrase
// tables and the information file, so the two always agree.
#pragma once

#include <span>

#include "hq/romf/WorksheetDocument.h"

namespace hq {

// For each used voice line that is the first used voice line of its phrase
// number (in index order): extra = head + tail of that phrase.  When extra
// is not 0, the line's romEnd and romDataEnd grow by extra, and every later
// used voice line of another phrase number moves by extra (romStart, romEnd
// and romDataEnd).  Every line so changed gets sampleCount = romEnd -
// romStart + 1, the bytes it now covers.  Phrase numbers outside the table
// add nothing.
void AddPhraseSilence(std::span<WorksheetLine> lines, std::span<const PhraseSilence> silence);

}  // namespace hq
