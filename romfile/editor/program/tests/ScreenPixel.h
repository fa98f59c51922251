// The colour of one pixel of the X screen, read from the server (what the
// user sees), as 0xRRGGBB; -1 when the display cannot be read.
#pragma once

namespace romftest {

long ScreenPixel(int x, int y);

}  // namespace romftest
