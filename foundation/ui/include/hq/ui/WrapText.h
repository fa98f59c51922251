// Breaks a message into lines no wider than a limit, for message boxes that
// must fit a small screen: lines break at blanks, a word wider than the
// limit (a long path) breaks after its last folder separator that fits,
// else anywhere.  Nothing but the blanks at the breaks is dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hq::ui {

// `widthOf` gives the drawn width of a piece of text.  Each '\n' of `text`
// starts a line of its own.  Every line keeps at least one character, so a
// limit narrower than one character still ends.
std::vector<std::wstring> WrapText(const std::wstring& text, int maxWidth,
                                   const std::function<int(const std::wstring&)>& widthOf);

}  // namespace hq::ui
