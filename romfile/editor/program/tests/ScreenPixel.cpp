/*
 * Reads one pixel of the X root window back from the server and packs it as 0xRRGGBB. Builds
 * without X11 get a stub returning -1. Each call opens and closes its own display connection, so
 * calls share no state.
 */
#include "ScreenPixel.h"

#if HQ_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace romftest {

#if HQ_HAVE_X11

long ScreenPixel(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    long colour = -1;
    XWindowAttributes root{};
    const Window window = DefaultRootWindow(display);
    if (XGetWindowAttributes(display, window, &root) && x >= 0 && y >= 0 && x < root.width && y < root.height) {
        if (XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap)) {
            const unsigned long p = XGetPixel(image, 0, 0);
            const Visual* v = root.visual;
            // Each channel is shifted down by its mask's lowest set bit and cut to 8 bits, so a
            // mask of 0xFF00 gives shift 8. A zero mask gives 0.
            auto channel = [p](unsigned long mask) {
                if (mask == 0) return 0L;
                int shift = 0;
                while (((mask >> shift) & 1) == 0) ++shift;
                return static_cast<long>((p & mask) >> shift) & 0xFF;
            };
            colour = (channel(v->red_mask) << 16) | (channel(v->green_mask) << 8) | channel(v->blue_mask);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return colour;
}
#else
long ScreenPixel(int, int) { return -1; }
#endif

}  // namespace romftest
