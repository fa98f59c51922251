/*
 * Converts window rectangles and positions to and from blank-separated decimal text. It also
 * chooses which show state to save and how to restore it, and checks whether a stored place
 * overlaps a screen enough to be reached, falling back to a default when it does not.
 */
#include "hq/ui/Placement.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace hq::ui {

namespace {

// Splits `text` at blanks and reads exactly `count` decimal integers within
// the coordinate limit.
bool ReadNumbers(std::string_view text, int* out, int count) {
    int found = 0;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        while (i < text.size() && blank(text[i])) ++i;
        if (i == text.size()) break;
        // A value beyond count fails the whole read, so extra numbers are rejected rather than
        // ignored.
        if (found == count) return false;
        std::size_t end = i;
        while (end < text.size() && !blank(text[end])) ++end;
        long long value = 0;
        const char* first = text.data() + i;
        const char* last = text.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // Any trailing character in a piece, as in "12px", fails the read, and so does a leading
        // '+', which from_chars does not take.
        if (ec != std::errc() || ptr != last) return false;
        if (value < -kCoordinateLimit || value > kCoordinateLimit) return false;
        out[found++] = static_cast<int>(value);
        i = end;
    }
    return found == count;
}

}  // namespace

std::string FormatRect(const WindowRect& rect) {
    char text[64];
    // Each value is zero-padded to four characters including its sign, so left 5 and top -3 print
    // as "0005 -003".
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d", rect.left, rect.top, rect.right,
                  rect.bottom);
    return text;
}

std::string FormatPos(const WindowPos& pos) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d %04d", pos.left, pos.top);
    return text;
}

std::optional<WindowRect> ParseRect(std::string_view text) {
    int v[4];
    if (!ReadNumbers(text, v, 4)) return std::nullopt;
    WindowRect rect{v[0], v[1], v[2], v[3]};
    // Empty or inverted rectangles are refused; for example, right equal to left gives nullopt.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return std::nullopt;
    return rect;
}

std::optional<WindowPos> ParsePos(std::string_view text) {
    int v[2];
    if (!ReadNumbers(text, v, 2)) return std::nullopt;
    return WindowPos{v[0], v[1]};
}

SavedState StateToSave(ShowState state, bool restoresToMaximized) {
    switch (state) {
        case ShowState::Normal: return {false, false};
        case ShowState::Maximized: return {false, true};
        // A minimized window saves the icon flag together with whether it would come back
        // maximized. Hidden saves as normal.
        case ShowState::Minimized: return {true, restoresToMaximized};
        case ShowState::Hidden: break;
    }
    return {false, false};
}

RestorePlan PlanRestore(const SavedState& saved) {
    // A minimized restore carries the max flag, so leaving the minimized state later can go to
    // maximized.
    if (saved.icon) return {ShowState::Minimized, saved.max};
    if (saved.max) return {ShowState::Maximized, true};
    return {ShowState::Normal, false};
}

bool IsReachable(const WindowRect& rect, const std::vector<WindowRect>& screens) {
    // At least 40 by 20 pixels of the rectangle, or all of it when it is smaller, must lie on a
    // single screen. A rectangle 30 wide needs 30 pixels of horizontal overlap.
    const int needX = std::min(40, std::max(rect.Width(), 1));
    const int needY = std::min(20, std::max(rect.Height(), 1));
    for (const WindowRect& s : screens) {
        const int w = std::min(rect.right, s.right) - std::max(rect.left, s.left);
        const int h = std::min(rect.bottom, s.bottom) - std::max(rect.top, s.top);
        if (w >= needX && h >= needY) return true;
    }
    return false;
}

WindowRect ReachableOr(const WindowRect& stored, const WindowRect& fallback,
                       const std::vector<WindowRect>& screens) {
    return IsReachable(stored, screens) ? stored : fallback;
}

WindowPos ReachablePosOr(const WindowPos& stored, int width, int height, const WindowPos& fallback,
                         const std::vector<WindowRect>& screens) {
    // With no screens known the stored position stands, whereas ReachableOr falls back, because
    // IsReachable is false for an empty list.
    if (screens.empty()) return stored;
    const WindowRect rect{stored.left, stored.top, stored.left + width, stored.top + height};
    return IsReachable(rect, screens) ? stored : fallback;
}

}  // namespace hq::ui
