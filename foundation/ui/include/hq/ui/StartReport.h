// Automated runs (window tests, scripts) start a program with
// "--close-after-start": it starts as usual and, once its window is in its
// place, writes one line saying what it shows to standard output and
// closes the window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/toplevel.h>

namespace hq::ui {

inline constexpr char kCloseAfterStart[] = "--close-after-start";

// The program's arguments after its name, with kCloseAfterStart taken out;
// `closeAfterStart` tells whether it was there.
std::vector<std::string> ProgramArguments(const wxArrayString& argv, bool& closeAfterStart);

// Once `window` is in its place (shown, laid out and still over a few
// rounds, as a window manager may move a new window more than once; at
// most ten seconds), writes report()'s line (none when empty) and calls
// `close`.  Nothing happens when the window is gone before.
void ReportAndCloseWhenPlaced(wxTopLevelWindow* window, std::function<std::string()> report,
                              std::function<void()> close);

}  // namespace hq::ui
