/*
 * Widens the ROM span of each used voice phrase by its head plus tail silence, and shifts every
 * later used voice of another phrase by the same amount. Only the first line of a phrase number
 * grows; later lines of that phrase keep their addresses, and phrases outside the silence table
 * are skipped.
 */
#include "hq/romf/SilenceAdjustment.h"

#include <cstdint>
#include <set>

namespace hq {

namespace {

bool IsUsedVoice(const WorksheetLine& line) {
    return line.used != 0 && line.kind == LineKind::Voice;
}

// The sample count becomes the inclusive span: start 0 and end 49 give 50.
void Cover(WorksheetLine& line) { line.sampleCount = line.romEnd - line.romStart + 1; }

}  // namespace

void AddPhraseSilence(std::span<WorksheetLine> lines, std::span<const PhraseSilence> silence) {
    std::set<int32_t> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        WorksheetLine& line = lines[i];
        if (!IsUsedVoice(line) || !seen.insert(line.phraseNumber).second) continue;
        const int32_t phrase = line.phraseNumber;
        if (phrase < 0 || static_cast<std::size_t>(phrase) >= silence.size()) continue;
        const int32_t extra = silence[phrase].head + silence[phrase].tail;
        if (extra == 0) continue;
        line.romEnd += extra;
        line.romDataEnd += extra;
        Cover(line);
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            WorksheetLine& later = lines[j];
            if (!IsUsedVoice(later) || later.phraseNumber == phrase) continue;
            later.romStart += extra;
            later.romEnd += extra;
            later.romDataEnd += extra;
            Cover(later);
        }
    }
}

}  // namespace hq
