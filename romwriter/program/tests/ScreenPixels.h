// Pictures of the screen taken in the test's own process, from the display
// server (what the user sees, window manager and all).
#pragma once

#include <vector>

namespace romwtest {

// The colours of the screen's pixels in a rectangle (screen coordinates),
// row by row, as 0xRRGGBB; empty when the display cannot be read or the
// rectangle leaves the screen.
std::vector<unsigned long> ScreenPixels(int left, int top, int width, int height);

}  // namespace romwtest
