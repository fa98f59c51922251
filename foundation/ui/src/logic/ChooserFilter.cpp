/*
 * Turns the programs' chooser filters ("HEX Files (*.hex)|*.hex||") into description and pattern
 * pairs, then into a chooser wildcard whose patterns also match any letter case. It also names a
 * saved file by the chosen filter's extension. TypedPatterns keeps the written wildcard and state
 * across a chooser's OK presses: a typed pattern becomes one extra choice after the written ones,
 * and choosing a file brings the written choices back.
 */
#include "hq/ui/ChooserFilter.h"

#include <algorithm>
#include <utility>

#include "hq/Paths.h"

namespace hq::ui {

namespace {

// Only blanks are trimmed, not tabs; an all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Always gives at least one part, with empty parts kept: "a||" split at '|' gives "a", "" and "".
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return IsLetter(c) ? static_cast<char>(c | 0x20) : c; }

// Equal but for the case of ASCII letters.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The extension of a file name without its dot; empty when it has none.
std::string ExtensionOfName(std::string_view name) {
    const std::string extension = hq::ExtensionOf(name);
    return extension.empty() ? extension : extension.substr(1);
}

}  // namespace

std::string AnyCasePattern(std::string_view pattern) {
    std::string out;
    for (char c : pattern) {
        if (!IsLetter(c)) {
            out += c;
            continue;
        }
        // Setting bit 0x20 gives the lower-case letter and clearing it the upper-case one: 'H'
        // gives "[hH]", so "*.hex" becomes "*.[hH][eE][xX]".
        const char lower = static_cast<char>(c | 0x20);
        out += '[';
        out += lower;
        out += static_cast<char>(lower & ~0x20);
        out += ']';
    }
    return out;
}

std::vector<ChooserFilterChoice> ChooserChoices(std::string_view filter) {
    const std::vector<std::string_view> parts = Split(filter, '|');
    std::vector<ChooserFilterChoice> choices;
    // Stepping by two reads description and pattern pairs; an odd trailing part without its
    // pattern is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string_view description = Trimmed(parts[i]);
        // "HEX Files (*.hex)|*.hex||" splits into four parts; the pair at index 2 has an empty
        // description, so it yields one choice.
        if (description.empty()) break;  // the empty pair that ends the list
        ChooserFilterChoice choice{std::string(description), {}};
        for (std::string_view pattern : Split(parts[i + 1], ';')) {
            pattern = Trimmed(pattern);
            if (!pattern.empty()) choice.patterns.emplace_back(pattern);
        }
        choices.push_back(std::move(choice));
    }
    return choices;
}

std::string ChooserWildcard(std::string_view filter) {
    std::string out;
    for (const ChooserFilterChoice& choice : ChooserChoices(filter)) {
        if (!out.empty()) out += '|';
        out += choice.description;
        out += '|';
        std::string patterns;
        for (const std::string& pattern : choice.patterns) {
            const std::string anyCase = AnyCasePattern(pattern);
            for (const std::string* p : {&pattern, &anyCase}) {
                // A pattern without letters ("*") equals its any-case form and is written once.
                if (p == &anyCase && anyCase == pattern) continue;
                if (!patterns.empty()) patterns += ';';
                patterns += *p;
            }
        }
        out += patterns;
    }
    return out;
}

std::string ChooserExtension(std::string_view filter, std::size_t choice) {
    const std::vector<ChooserFilterChoice> choices = ChooserChoices(filter);
    if (choices.empty()) return {};
    // A choice index beyond the list falls back to the first choice.
    const ChooserFilterChoice& chosen = choices[choice < choices.size() ? choice : 0];
    if (chosen.patterns.empty()) return {};
    std::string extension = ExtensionOfName(chosen.patterns.front());
    // A wildcard extension ("*.*" or "*.[hH]...") names no extension to add.
    if (extension.find_first_of("*?[") != std::string::npos) return {};
    return extension;
}

std::string SaveChooserName(std::string_view path, std::string_view filter, std::size_t choice) {
    const std::string extension = ChooserExtension(filter, choice);
    std::string result(path);
    const std::size_t slash = result.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(result).substr(nameAt);
    if (name.empty() || extension.empty()) return result;
    const std::string last = ExtensionOfName(name);
    // "song" becomes "song.hex", and "song." becomes "song.hex" without a second dot.
    if (last.empty()) {
        if (name.back() != '.') result += '.';
        return result + extension;
    }
    const std::string_view stem = name.substr(0, name.size() - last.size() - 1);
    // Only a doubled filter extension is cut, in any case: "a.hex.HEX" becomes "a.hex"; "a.bin"
    // and "a.hex" stay as they are.
    if (SameLetters(last, extension) && SameLetters(ExtensionOfName(stem), extension))
        result.resize(nameAt + stem.size());
    return result;
}

// Only '*' and '?' in the last path component count, so a folder name with them does not.
bool NamesPattern(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.find_first_of("*?") != std::string_view::npos;
}

TypedPatterns::TypedPatterns(std::string wildcard)
    : wildcard_(std::move(wildcard)), written_(ChooserChoices(wildcard_).size()) {}

TypedPatterns::Step TypedPatterns::Ok(const std::vector<std::string>& paths, std::size_t shown) {
    const auto pattern = std::find_if(paths.begin(), paths.end(), [](const std::string& p) { return NamesPattern(p); });
    if (pattern == paths.end()) {
        // A file: the written choices come back before the chooser closes.
        if (shown < written_) return {true, std::nullopt};
        // A typed choice is showing; the written wildcard comes back with the choice that was
        // shown before the first pattern was typed.
        return {true, Shown{wildcard_, before_}};
    }
    const std::size_t slash = pattern->rfind('/');
    const std::string name = slash == std::string::npos ? *pattern : pattern->substr(slash + 1);
    // A '|' in the name would split the wildcard, so no choice is made from it.
    if (name.find('|') != std::string::npos) return {false, std::nullopt};
    if (shown < written_) before_ = shown;
    // The typed name serves as its own description: "*.bin" after one written choice adds
    // "*.bin|*.bin;*.[bB][iI][nN]" at index 1. Each new pattern replaces the previous typed one,
    // since it is appended to the written wildcard.
    const std::string typed = ChooserWildcard(name + '|' + name);
    return {false, Shown{wildcard_.empty() ? typed : wildcard_ + '|' + typed, written_}};
}

}  // namespace hq::ui
