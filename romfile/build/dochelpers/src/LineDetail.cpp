/*
 * Formats the detail line for a message about one worksheet line: its position when it lies in the
 * document, its user and phrase numbers in hex, then its voice path if any.
 */
#include <cstdio>

#include "hq/romf/DocHelpers.h"

namespace hq {

std::string WorksheetLineDetail(const WorksheetDocument& doc, const WorksheetLine& line) {
    const WorksheetLine* first = doc.Lines.data();
    // A copy or a line from elsewhere has no index in doc.Lines, so its numbers print without a
    // line number.
    const bool inDocument = &line >= first && &line < first + doc.Lines.size();
    char text[96];
    if (inDocument)
        std::snprintf(text, sizeof text, "Worksheet line %d: User No : %X, Phrase No : %X",
                      static_cast<int>(&line - first) + 1, static_cast<unsigned>(line.userAddress),
                      static_cast<unsigned>(line.phraseNumber));
    else
        std::snprintf(text, sizeof text, "User No : %X, Phrase No : %X", static_cast<unsigned>(line.userAddress),
                      static_cast<unsigned>(line.phraseNumber));
    std::string detail = text;
    const std::string path = ReadText(line.path);
    if (!path.empty()) detail += "\n" + path;
    return detail;
}

}  // namespace hq
