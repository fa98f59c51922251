/*
 * Takes a rectangle of the default display's root window and turns each pixel into 0xRRGGBB by the
 * root visual's colour masks, row by row. Nothing is read, and the vector stays empty, when the
 * display cannot be opened, its attributes cannot be read, or the rectangle is not wholly on the
 * root window.
 */
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace romwtest {

std::vector<unsigned long> ScreenPixels(int left, int top, int width, int height) {
    std::vector<unsigned long> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    XWindowAttributes root{};
    const Window window = DefaultRootWindow(display);
    if (XGetWindowAttributes(display, window, &root) && left >= 0 && top >= 0 && width > 0 &&
        height > 0 && left + width <= root.width && top + height <= root.height) {
        if (XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
            const Visual* v = root.visual;
            auto channel = [](unsigned long p, unsigned long mask) {
                // A zero mask gives 0 here, which also keeps the loop below from running forever;
                // for mask 0x00FF00 the shift stops at 8.
                if (mask == 0) return 0UL;
                int shift = 0;
                while (((mask >> shift) & 1) == 0) ++shift;
                return ((p & mask) >> shift) & 0xFF;
            };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    pixels.push_back((channel(p, v->red_mask) << 16) | (channel(p, v->green_mask) << 8) |
                                     channel(p, v->blue_mask));
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixels;
}

}  // namespace romwtest
