#include "LateWindowManager.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "Patience.h"
#include "X11Windows.h"

#include <X11/Xatom.h>

namespace hq::ui::test {

namespace {

// How much later than asked the window manager answers: well past the one
// second the toolkit waits before it shows a window without the answer.
constexpr std::chrono::seconds kLateBy{3};

// The window whose _NET_REQUEST_FRAME_EXTENTS message comes next from a
// process other than this one; 0 when none came before `until`.
Window NextFrameSizeRequest(Display* display, std::chrono::steady_clock::time_point until) {
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != request) continue;
            const std::vector<long> owner = Longs(display, event.xclient.window, "_NET_WM_PID", XA_CARDINAL);
            if (!owner.empty() && owner[0] != getpid()) return event.xclient.window;
        }
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return 0;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

LateWindowManager::LateWindowManager() {
    const char* pid = std::getenv("HQ_WINDOW_MANAGER_PID");
    if (!pid) return;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    // Messages to the window manager go to the root with this mask: every
    // client that selects it hears them.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    pid_ = std::atoi(pid);
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) pid_ = 0;
}

LateWindowManager::~LateWindowManager() {
    Release();
    if (display_) XCloseDisplay(display_);
}

bool LateWindowManager::IsHeld() const { return pid_ > 0; }

void LateWindowManager::Release() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    pid_ = 0;
}

bool LateWindowManager::AnswerLate() {
    if (!IsHeld()) return false;
    const Window asking = NextFrameSizeRequest(display_, std::chrono::steady_clock::now() + kPatience);
    if (asking) {
        // Shown without the answer, the window asks to be mapped (with its
        // state, _NET_WM_STATE) and waits for the window manager.
        IgnoringXErrors ignoring(display_);
        LookUntil([&] { return !Longs(display_, asking, "_NET_WM_STATE", XA_ATOM).empty(); },
                  std::chrono::milliseconds(20), kLateBy);
    }
    Release();
    return asking != 0;
}

}  // namespace hq::ui::test
