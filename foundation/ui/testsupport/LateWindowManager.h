// The window manager slow to answer a program's first window, as on a
// machine too busy to give it a turn: the window tests' window manager
// (openbox, started by tools/with-window-manager, which exports its process
// as HQ_WINDOW_MANAGER_PID) is stopped while the program starts.
#pragma once

struct _XDisplay;

namespace hq::ui::test {

class LateWindowManager {
public:
    // Stops the window manager and watches the screen for what programs ask
    // of it; IsHeld() tells whether there was one to stop.
    LateWindowManager();
    // Lets the window manager go on, if AnswerLate() has not.
    ~LateWindowManager();
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;

    bool IsHeld() const;

    // Waits for another process's window to ask for the size of its frame
    // (a program's first window, about to be shown), then holds the window
    // manager three seconds longer (the toolkit waits one second for the
    // answer) or until the window is shown without it, and lets it go on.
    // False when no window asked within the window tests' patience (the
    // window manager goes on then too).
    bool AnswerLate();

private:
    void Release();

    _XDisplay* display_ = nullptr;
    int pid_ = 0;
};

}  // namespace hq::ui::test
