#include <string>
#include <vector>

#include "hq/DocHelpers.h"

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

bool SyncIdenticalVoices(WorksheetDocument& doc) {
    auto& lines = doc.Lines;
    std::vector<std::string> paths(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsVoiceLine(lines[i])) paths[i] = ReadText(lines[i].path);

    bool changed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsVoiceLine(lines[i])) continue;
        const WorksheetLine& a = lines[i];
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            WorksheetLine& b = lines[j];
            if (!IsVoiceLine(b) || b.method != a.method || paths[j] != paths[i]) continue;
            if (b.phraseNumber != a.phraseNumber || b.romStart != a.romStart || b.romEnd != a.romEnd ||
                b.romDataEnd != a.romDataEnd) {
                b.phraseNumber = a.phraseNumber;
                b.romStart = a.romStart;
                b.romEnd = a.romEnd;
                b.romDataEnd = a.romDataEnd;
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace hq
