#include "ProgramOnScreen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "X11Windows.h"
#include "hq/RunProgram.h"

#include <X11/extensions/XTest.h>

namespace hq::ui::test {

ProgramOnScreen::ProgramOnScreen(const std::filesystem::path& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& folder)
    : display_(XOpenDisplay(nullptr)) {
    const hq::test::StartedProgram started = hq::test::StartOnEmulatedUnit(program, args, folder, folder);
    pid_ = started.pid;
    output_ = started.output;
}

ProgramOnScreen::~ProgramOnScreen() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    if (display_) XCloseDisplay(display_);
}

bool ProgramOnScreen::WaitForWindow() {
    if (!display_ || pid_ <= 0) return false;
    IgnoringXErrors ignoring(display_);
    if (!AwaitFirstWindow(display_, pid_)) return false;
    // In its place once its one window is where it was over five looks.
    int x = 0, y = 0, unchanged = 0;
    unsigned width = 0, height = 0;
    const bool placed = LookUntil([&] {
        const std::vector<Window> shown = ShownWindowsOf(display_, pid_);
        Window root = 0, child = 0;
        int nowX = 0, nowY = 0;
        unsigned nowWidth = 0, nowHeight = 0, border = 0, depth = 0;
        if (shown.size() != 1 ||
            !XGetGeometry(display_, shown[0], &root, &nowX, &nowY, &nowWidth, &nowHeight, &border, &depth) ||
            !XTranslateCoordinates(display_, shown[0], root, 0, 0, &nowX, &nowY, &child)) {
            unchanged = 0;
            return false;
        }
        unchanged = shown[0] == window_ && nowX == x && nowY == y && nowWidth == width && nowHeight == height
                        ? unchanged + 1
                        : 0;
        window_ = shown[0];
        x = nowX, y = nowY, width = nowWidth, height = nowHeight;
        return unchanged >= 5;
    });
    return placed && ShownWindowsOf(display_, pid_).size() == 1;
}

std::string ProgramOnScreen::Windows() {
    std::string list;
    if (!display_) return "no display";
    IgnoringXErrors ignoring(display_);
    for (Window w : ShownWindowsOf(display_, pid_)) list += "\"" + WindowTitle(display_, w) + "\"; ";
    return list.empty() ? "none" : list;
}

void ProgramOnScreen::PressCloseBox() {
    if (!window_) return;
    IgnoringXErrors ignoring(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
}

bool ProgramOnScreen::TakeKeyboard() {
    if (!window_) return false;
    IgnoringXErrors ignoring(display_);
    XRaiseWindow(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    return LookUntil([this] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == window_;
    });
}

void ProgramOnScreen::Click(const wxPoint& at) {
    if (!window_) return;
    IgnoringXErrors ignoring(display_);
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), at.x, at.y, &x, &y, &child);
    // Through the display's test extension, as the pointer moves and the
    // button goes down and up under a user's hand.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
}

int ProgramOnScreen::WaitForExit() {
    if (pid_ <= 0) return -1;
    int status = 0;
    if (!LookUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;  // ended by the destructor
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hq::ui::test
