#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hq/romf/DocHelpers.h"

namespace hq {

namespace {

bool IsVoiceLine(const WorksheetLine& line) { return line.used != 0 && line.kind == LineKind::Voice; }

}  // namespace

bool UsesAdpcm1Method(const WorksheetDocument& doc) {
    for (const WorksheetLine& line : doc.Lines)
        if (line.used == 1 && line.kind == LineKind::Voice &&
            (line.method == CodingMethod::Adpcm_4bit || line.method == CodingMethod::Adpcm_3bit))
            return true;
    return false;
}

bool SyncIdenticalVoices(WorksheetContents& doc) {
    // Every voice line takes the phrase number and addresses of the first
    // voice line with the same path and method; one pass with the first
    // line of each pair looked up.
    auto& lines = doc.Lines;
    std::map<std::pair<std::string, CodingMethod>, std::size_t> first;
    bool changed = false;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        WorksheetLine& b = lines[j];
        if (!IsVoiceLine(b)) continue;
        const auto [at, isFirst] = first.try_emplace({ReadText(b.path), b.method}, j);
        if (isFirst) continue;
        const WorksheetLine& a = lines[at->second];
        if (b.phraseNumber != a.phraseNumber || b.romStart != a.romStart || b.romEnd != a.romEnd ||
            b.romDataEnd != a.romDataEnd) {
            b.phraseNumber = a.phraseNumber;
            b.romStart = a.romStart;
            b.romEnd = a.romEnd;
            b.romDataEnd = a.romDataEnd;
            changed = true;
        }
    }
    return changed;
}

}  // namespace hq
