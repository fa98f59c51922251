// The main window's title of the three document programs: the document's
// name, then the program's window title, which is the text before the first
// line end of the program's document string ("Halcyra3 Wave Editor\n\n
// Hq7Wed\n..."): "hello.wav - Halcyra3 Wave Editor".
#pragma once

#include <string>
#include <string_view>

namespace hq::ui {

// The window title that leads `documentString`.
std::string WindowTitleOf(std::string_view documentString);

// "<documentName> - <window title>".
std::string DocumentWindowTitle(std::string_view documentName, std::string_view documentString);

}  // namespace hq::ui
