/*
 * Takes pictures of the screen through an Xlib connection opened for each picture, turning every
 * pixel into wxImage RGB bytes by the visual's colour masks. KeepPicture writes a picture as a PNG
 * file when HQ_TEST_PICTURES names a folder. SettledPicture takes pictures again and again through
 * PumpUntil, so window events keep being handled between looks, until two in a row are alike.
 */
#include "Pictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "WxTestEnv.h"

// After every other header: Xlib's macros (None, Status, Bool) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace hq::ui::test {

namespace {

// The position of a mask's lowest bit and the mask's width, for reading a
// colour channel out of a pixel of any visual.
struct Channel {
    unsigned long mask;
    int shift = 0, bits = 0;
    // Counts the zero bits below the mask, then its run of one bits: mask 0xF800 gives shift 11
    // and bits 5, and mask 0xFF0000 gives shift 16 and bits 8.
    explicit Channel(unsigned long m) : mask(m) {
        while (m && !(m & 1)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
    }
    unsigned char Of(unsigned long pixel) const {
        if (bits == 0) return 0;
        const unsigned long value = (pixel & mask) >> shift;
        // Wider channels keep their top eight bits, and narrower ones are scaled up to 0..255:
        // with 5 bits, 31 gives 31*255/31 = 255 and 16 gives 131.
        return static_cast<unsigned char>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
    }
};

void AddPngHandler() {
    static std::once_flag once;
    // call_once keeps threads that keep pictures at once from adding two handlers, and FindHandler
    // skips a PNG handler that was added before.
    std::call_once(once, [] {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    });
}

}  // namespace

wxImage ScreenPicture(const wxRect& area) {
    // The connection is closed by the unique_ptr on every return below.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return {};
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), root, &attributes)) return {};
    const wxRect screen(0, 0, attributes.width, attributes.height);
    // An empty area stands for the whole screen.
    const wxRect part = area.IsEmpty() ? screen : area;
    // An area that reaches past the root window is refused before XGetImage is asked for it.
    if (!screen.Contains(part)) return {};
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display.get(), root, part.x, part.y, static_cast<unsigned>(part.width),
                  static_cast<unsigned>(part.height), AllPlanes, ZPixmap),
        destroy);
    if (!image) return {};
    const Channel red(attributes.visual->red_mask), green(attributes.visual->green_mask),
        blue(attributes.visual->blue_mask);
    // Left uncleared, since the loop writes every byte.
    wxImage picture(part.width, part.height, false);
    unsigned char* rgb = picture.GetData();
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            *rgb++ = red.Of(pixel);
            *rgb++ = green.Of(pixel);
            *rgb++ = blue.Of(pixel);
        }
    }
    return picture;
}

bool KeepingPictures() {
    const char* folder = std::getenv("HQ_TEST_PICTURES");
    return folder && *folder;
}

std::string KeepPicture(const wxImage& picture, const std::string& name) {
    // Nothing is written, and "" is returned, for a picture that is not Ok.
    if (!KeepingPictures() || !picture.IsOk()) return {};
    const char* folder = std::getenv("HQ_TEST_PICTURES");
    AddPngHandler();
    std::filesystem::create_directories(folder);
    const std::string file = (std::filesystem::path(folder) / (name + ".png")).string();
    // "" when the PNG could not be saved.
    return picture.SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG) ? file : std::string();
}

wxImage SettledPicture(const std::string& name) {
    wxImage last;
    PumpUntil(
        [&] {
            wxImage now = ScreenPicture();
            // The first look never counts as alike, since `last` is not Ok yet, so at least two
            // pictures are taken.
            const bool same = now.IsOk() && last.IsOk() && now.GetWidth() == last.GetWidth() &&
                              now.GetHeight() == last.GetHeight() &&
                              std::equal(now.GetData(), now.GetData() + now.GetWidth() * now.GetHeight() * 3,
                                         last.GetData());
            last = now;
            // A picture that cannot be taken ends the wait as well; after five seconds the last
            // picture is returned either way.
            return same || !now.IsOk();
        },
        std::chrono::seconds(5));
    KeepPicture(last, name);
    return last;
}

}  // namespace hq::ui::test
