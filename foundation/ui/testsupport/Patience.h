// How long the window tests wait for what they expect, and the wait that
// looks again until it holds.  Plain standard library: the support's Xlib
// sources and the wx side (WxTestEnv.h) both include it without the two
// libraries' names meeting.
#pragma once

#include <chrono>
#include <thread>

namespace hq::ui::test {

// How long a window test waits for what it expects (a window mapped, the
// focus arrived, work started) before it gives up: generous, so that a
// loaded machine only takes longer, never fails.
inline constexpr std::chrono::seconds kPatience{20};

// Looks again, `apart` from the last look, until `done` holds; false after
// `patience` (the window tests' patience unless told).  It lets no window event through: for a
// thread other than the window thread (work waiting for what the window
// thread does), or for what needs no event of this process (another
// program's windows, a file another process writes).
template <typename Done>
bool LookUntil(Done done, std::chrono::milliseconds apart = std::chrono::milliseconds(20),
               std::chrono::milliseconds patience = kPatience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(apart);
    }
    return true;
}

}  // namespace hq::ui::test
