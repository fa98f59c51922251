#include "hq/ui/WrapText.h"

#include <cstddef>

namespace hq::ui {

namespace {

using WidthOf = std::function<int(const std::wstring&)>;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Length of the longest start of `word` that fits (at least one character);
// drawn widths grow with the length, so a binary search finds it.
std::size_t FittingPrefix(const std::wstring& word, int maxWidth, const WidthOf& widthOf) {
    std::size_t low = 1, high = word.size();
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (widthOf(word.substr(0, mid)) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// Breaks one line of the text (no '\n') into `out`.
void WrapLine(const std::wstring& line, int maxWidth, const WidthOf& widthOf, std::vector<std::wstring>& out) {
    std::wstring current;
    std::size_t pos = 0;
    while (pos < line.size()) {
        // The next piece: the blanks before a word and the word.
        std::size_t wordStart = line.find_first_not_of(L' ', pos);
        if (wordStart == std::wstring::npos) wordStart = line.size();
        std::size_t wordEnd = line.find(L' ', wordStart);
        if (wordEnd == std::wstring::npos) wordEnd = line.size();
        const std::wstring blanks = line.substr(pos, wordStart - pos);
        std::wstring word = line.substr(wordStart, wordEnd - wordStart);
        pos = wordEnd;

        if (widthOf(current + blanks + word) <= maxWidth) {
            current += blanks + word;
            continue;
        }
        // The word goes to a new line; blanks at the break are dropped.
        if (!current.empty()) {
            out.push_back(current);
            current.clear();
        }
        while (word.size() > 1 && widthOf(word) > maxWidth) {
            const std::size_t fit = FittingPrefix(word, maxWidth, widthOf);
            // A path breaks after a folder separator when one lies in the
            // last two thirds of the piece that fits.
            std::size_t cut = fit;
            for (std::size_t i = fit; i * 3 > fit && i > 1; --i) {
                if (IsSeparator(word[i - 1])) {
                    cut = i;
                    break;
                }
            }
            out.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        current = word;
    }
    out.push_back(current);
}

}  // namespace

std::vector<std::wstring> WrapText(const std::wstring& text, int maxWidth, const WidthOf& widthOf) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', start);
        WrapLine(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start), maxWidth,
                 widthOf, lines);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace hq::ui
