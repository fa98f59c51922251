// A program of the suite running in a process of its own, handled from the
// test as its user and the window manager handle it: started as a user
// starts it (on the emulated unit, hq/RunProgram.h), its window found on
// the screen by the process that shows it, closed by its close box, given
// the keyboard and clicked; and the status it ends with.  Keys are typed
// with the window test keys (WxKeys.h) once it has the keyboard.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

struct _XDisplay;

namespace hq::ui::test {

class ProgramOnScreen {
public:
    // Starts `program` with `args`; its settings and its own files go to
    // `folder`.
    ProgramOnScreen(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& folder);
    // A program still running is ended.
    ~ProgramOnScreen();
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;

    // Waits until the program shows its window in its place (shown, and
    // where it was over five looks); false when it ended first, when its
    // window has not settled within the window tests' patience from when
    // it showed, or when it shows more than one window then (a box at
    // start).
    bool WaitForWindow();
    // The program's windows on the screen, bottom to top, for messages.
    std::string Windows();

    // The window found by WaitForWindow is handled by these (nothing
    // happens without one).  The window manager's message to the window
    // when the user clicks its close box.
    void PressCloseBox();
    // Gives the window the keyboard, as a click on its title bar does, and
    // waits until it has it; false when it never got it.
    bool TakeKeyboard();
    // Clicks at `at` from the top left corner of the window's inside.
    void Click(const wxPoint& at);

    // Waits for the program to end: its exit status; -1 when it ended by a
    // signal or did not end by itself within the patience (it is ended
    // then).
    int WaitForExit();

private:
    _XDisplay* display_ = nullptr;
    pid_t pid_ = -1;
    int output_ = -1;
    unsigned long window_ = 0;
};

}  // namespace hq::ui::test
