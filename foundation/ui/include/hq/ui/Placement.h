// Window placement as the programs keep it in their settings: the restored
// rectangle and the launcher's position as fixed-width decimal texts, the
// minimized/maximized flags, and the fall-back when a stored placement lies
// off every screen.  Plain C++ so that it is tested without a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hq::ui {

// Profile section and values of the main frames' placement.
inline constexpr const char* kWindowSizeSection = "Window Size";
inline constexpr const char* kRectKey = "Rect";
inline constexpr const char* kIconKey = "Icon";
inline constexpr const char* kMaxKey = "Max";

// A rectangle in screen pixels; right and bottom are exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

struct WindowPos {
    int left = 0;
    int top = 0;
    bool operator==(const WindowPos&) const = default;
};

// Where a main frame opens the first time.
inline constexpr WindowRect kDefaultFrameRect{10, 10, 500, 400};
// Where the launcher opens the first time.
inline constexpr WindowPos kDefaultLauncherPos{10, 10};

// Stored coordinates beyond this magnitude are taken as damaged.
inline constexpr int kCoordinateLimit = 32767;

// "%04d %04d %04d %04d": left, top, right, bottom.
std::string FormatRect(const WindowRect& rect);
// "%04d %04d": left, top.
std::string FormatPos(const WindowPos& pos);

// Reads the texts written above.  The numbers are separated by blanks, so a
// coordinate that needed five characters is still read correctly.  Anything
// else (too few or too many numbers, stray characters, a coordinate beyond
// kCoordinateLimit, a rectangle without area) gives nullopt.
std::optional<WindowRect> ParseRect(std::string_view text);
std::optional<WindowPos> ParsePos(std::string_view text);

// How a window was shown when it was closed.
enum class ShowState { Normal, Minimized, Maximized, Hidden };

// The "Icon" and "Max" values.
struct SavedState {
    bool icon = false;
    bool max = false;
    bool operator==(const SavedState&) const = default;
};

// Values to store for a window in `state`; `restoresToMaximized` tells for
// a minimized window whether it was maximized before.
SavedState StateToSave(ShowState state, bool restoresToMaximized);

// How to show a window again from its stored values.
struct RestorePlan {
    ShowState show = ShowState::Normal;  // Minimized is shown without activation
    bool restoreToMaximized = false;     // a minimized window comes back maximized
    bool operator==(const RestorePlan&) const = default;
};
RestorePlan PlanRestore(const SavedState& saved);

// True when enough of `rect` lies on one of `screens` to grab and move it
// (at least 40 x 20 pixels of it, or all of a smaller window).
bool IsReachable(const WindowRect& rect, const std::vector<WindowRect>& screens);

// The stored rectangle when it is reachable, else `fallback`.
WindowRect ReachableOr(const WindowRect& stored, const WindowRect& fallback,
                       const std::vector<WindowRect>& screens);

// The stored position of a window `width` x `height` when the window is
// reachable there, else `fallback`; with no screen known, `stored`.
WindowPos ReachablePosOr(const WindowPos& stored, int width, int height, const WindowPos& fallback,
                         const std::vector<WindowRect>& screens);

}  // namespace hq::ui
