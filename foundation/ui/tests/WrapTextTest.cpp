/*
 * Checks WrapText with a width function that counts every character as 10 px, so a limit of 90
 * holds nine characters. The first test walks through cases showing the order of breaks: at kept
 * newlines, then at blanks, then after path separators, then anywhere. The second test checks that
 * every line of a long message fits and that no visible character is lost.
 */
#include "hq/ui/WrapText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hq::ui::WrapText;

// Every character 10 px wide.
int Width(const std::wstring& s) { return static_cast<int>(s.size()) * 10; }

TEST(WrapText, BreaksAtBlanksThenAfterSeparatorsThenAnywhere) {
    using Lines = std::vector<std::wstring>;
    struct Case {
        const char* what;
        std::wstring text;
        int maxWidth;
        Lines lines;
    };
    // Example: "aaaa bbbb" measures exactly 90 and fits at 90, so the text breaks at the next
    // blank, which is dropped. A break right after a leading "/" is not used, so each line holds
    // ten characters.
    const Case cases[] = {
        {"short text stays", L"File open error.", 200, {L"File open error."}},
        {"lines of the text stay", L"Err2 : <3>\n\nmore", 200, {L"Err2 : <3>", L"", L"more"}},
        {"break at a blank, the blank dropped", L"aaaa bbbb cccc", 90, {L"aaaa bbbb", L"cccc"}},
        {"exactly the limit fits", L"aaaa bbbb", 90, {L"aaaa bbbb"}},
        {"a path breaks after a separator", L"Err1 : /home/user/data/voice.hex", 120,
         {L"Err1 :", L"/home/user/", L"data/", L"voice.hex"}},
        {"a word without separators breaks anywhere", L"abcdefghijklmnopqrstuvwxyz", 100,
         {L"abcdefghij", L"klmnopqrst", L"uvwxyz"}},
        {"a separator too early is no break", L"/abcdefghijklmnopqrstuvwxyz", 100,
         {L"/abcdefghi", L"jklmnopqrs", L"tuvwxyz"}},
        {"text without blanks (Japanese)", L"\u30c6\u30b9\u30c8\u30c6\u30b9\u30c8", 40,
         {L"\u30c6\u30b9\u30c8\u30c6", L"\u30b9\u30c8"}},
        {"narrower than one character", L"abc", 5, {L"a", L"b", L"c"}},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrapText(c.text, c.maxWidth, Width), c.lines);
    }
}

TEST(WrapText, LongTextsFitAndKeepEveryCharacter) {
    std::wstring text = L"Err2 : <3>\nThe HEX file ";
    // Forty "/folderN" pieces make one long run without blanks, which can break only after
    // separators or anywhere.
    for (int i = 0; i < 40; ++i) text += L"/folder" + std::to_wstring(i);
    text += L"/x.hex has a record that is cut short at line 1234.";
    const auto lines = WrapText(text, 300, Width);
    std::wstring joined;
    for (const std::wstring& line : lines) {
        EXPECT_LE(Width(line), 300) << std::string(line.begin(), line.end());
        joined += line;
    }
    // The lines carry no newlines and the wrapping may drop blanks, so both strings are compared
    // with those characters removed.
    std::wstring visible;
    for (wchar_t c : text)
        if (c != L' ' && c != L'\n') visible += c;
    std::wstring shown;
    for (wchar_t c : joined)
        if (c != L' ') shown += c;
    EXPECT_EQ(shown, visible);
}

}  // namespace
