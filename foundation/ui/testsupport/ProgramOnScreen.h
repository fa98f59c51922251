// A program of the suite running in a process of its own, handled from the
// test as its user and the window manager handle it: started as a user
// starts it (on the emulated unit, hq/RunProgram.h), its window found on
// the screen by the process that shows it, closed by its close box, given
// the keyboard and clicked, moved, sized and maximized as the window
// manager's own controls do it; the boxes it shows, what it writes to
// standard error and the status it ends with.  Keys are typed with the
// window test keys (WxKeys.h) once it has the keyboard.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

struct _XDisplay;

namespace hq::ui::test {

class ProgramOnScreen {
public:
    // Starts `program` with `args`; its settings and its own files go to
    // `folder`, what it writes to standard error to a file there.
    ProgramOnScreen(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& folder);
    // A program still running is ended.
    ~ProgramOnScreen();
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;

    // Waits until the program shows its window in its place (shown, and
    // where it was over five looks) and, when `titled` is given, with a
    // title that holds it: a program started on a document shows its
    // window first and opens the document then, with a progress window
    // while that takes a moment, and names it in the title once it is
    // open.  False when it ended first, when its window has not settled
    // within the window tests' patience from when it showed, or when it
    // shows more than one window then (a box at start).
    bool WaitForWindow(const std::string& titled = {});
    // Waits until the program has its one window minimized by the window
    // manager (listed by it as minimized, with a title that holds `titled`
    // when that is given, and none of the program's windows on the screen)
    // over five looks, and the program has taken what the display sent it
    // so far (WaitUntilAnswering).  False when it did not within the
    // patience.
    bool WaitForMinimizedWindow(const std::string& titled = {});
    // The program's windows on the screen, bottom to top, for messages.
    std::string Windows();

    // The window found by WaitForWindow is handled by these (nothing
    // happens without one).  The window manager's message to the window
    // when the user clicks its close box.
    void PressCloseBox();
    // Gives the window the keyboard, as a click on its title bar does, and
    // waits until it has it; false when it never got it.
    bool TakeKeyboard();
    // Moves the pointer to `at` from the top left corner of the window's
    // inside, or clicks there.
    void PointAt(const wxPoint& at);
    void Click(const wxPoint& at);

    // Waits until the program has handled what the display sent it so far:
    // it answers the window manager's ping, which it takes in turn with its
    // other events (a program still busy starting answers once its event
    // loop runs).  False when it did not answer within the patience.
    bool WaitUntilAnswering();
    // Waits until the program shows `count` windows (its window and its
    // tool windows and boxes) on the screen, standing still; false when it
    // has not within the patience.
    bool WaitUntilShowing(std::size_t count);
    // Waits until the window has the keyboard without giving it to it (as
    // after a box of the program closes); false when it never had it.
    bool WaitForKeyboard();
    // Waits until the program shows a box (a window that belongs to its
    // window) above its window, standing still, with the keyboard; false
    // when it has not within the patience.
    bool WaitForBox();
    // Waits until the box found by WaitForBox has gone from the screen.
    bool WaitUntilBoxCloses();
    // The inside of the box found by WaitForBox on the screen; empty when
    // it is not on the screen.
    wxRect BoxRect();
    // A picture of the part `area` of the box's inside once it has stood
    // still over five looks and, when `unlike` is given, shows otherwise
    // than it (a chooser that shows other files); an image that is not Ok()
    // when it never did (the box went).
    wxImage SteadyBoxPicture(const wxRect& area, const wxImage& unlike = wxImage());

    // The window's frame (with the window manager's decoration) and its
    // inside on the screen; empty when it is not on the screen.
    wxRect FrameRect();
    wxRect ClientRect();
    bool IsMaximized();
    // The window manager keeps the window minimized, off the screen.
    bool IsMinimized();
    // Asks the window manager, as its own controls do, to put the frame at
    // `frame` (position and size; it may keep the window larger than the
    // program allows), without waiting.
    void AskFrameAt(const wxRect& frame);
    // Asks the window manager to put the frame at `frame`, or to maximize
    // or un-maximize it, and waits until it is done, the window stands
    // still and, unless the program is paused, the program has taken the
    // change (WaitUntilAnswering); false when that did not come within the
    // patience.
    bool MoveFrameTo(const wxRect& frame);
    bool Maximize(bool maximize);
    // Asks the window manager to minimize the window, as its own control
    // does, or to bring it back from minimized, as a task bar does, and
    // waits likewise.
    bool Minimize(bool minimize);
    // Waits until `done` holds and the window has stood still over five
    // looks; false when that did not come within the patience.
    bool WaitUntilStill(const std::function<bool()>& done);

    // A picture of the part `area` of the window's inside as it shows now,
    // once it has stood still over five looks; an image that is not Ok()
    // when it never did.
    wxImage SteadyPicture(const wxRect& area);
    // Waits until the part `area` of the window's inside shows `look`
    // again (a control enabled again once a command is over).
    bool WaitUntilLooks(const wxRect& area, const wxImage& look);
    // Waits until the program has painted its window: its inside shows
    // more than one colour (unpainted, it is all one, black) and has stood
    // still over five looks; false when it has not within the patience.
    bool WaitUntilPainted();

    // Stops the program, as a machine too busy to give it a turn would,
    // until Resume(): what the display and the window manager send it
    // meanwhile waits, to be taken all at once.  A program still paused
    // when the test ends is ended.
    void Pause();
    void Resume();

    // What the program has written to standard error so far.
    std::string ErrorOutput() const;
    // The value of `key` in `section` of the program's settings as they
    // are stored now ("" when there is none).
    std::string Setting(const std::string& section, const std::string& key) const;

    // Waits for the program to end: its exit status; -1 when it ended by a
    // signal or did not end by itself within the patience (it is ended
    // then).
    int WaitForExit();

private:
    // The part `area` of the window's inside (of the box's, `ofBox`) as it
    // shows now.
    wxImage Picture(const wxRect& area, bool ofBox = false);
    // SteadyPicture of a picture that is `wanted`.
    wxImage SteadyPictureWhere(const wxRect& area, const std::function<bool(const wxImage&)>& wanted,
                               bool ofBox = false);

    std::filesystem::path settingsFile_;
    std::filesystem::path errorFile_;
    _XDisplay* display_ = nullptr;
    pid_t pid_ = -1;
    bool paused_ = false;
    int output_ = -1;
    unsigned long window_ = 0;
    unsigned long box_ = 0;
};

}  // namespace hq::ui::test
