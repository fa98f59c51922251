#include "StartUpBox.h"

#include "Pictures.h"
#include "WxTestEnv.h"
#include "hq/RunProgram.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace hq::ui::test {

namespace {

// Windows come and go while they are read: errors about them are no fault.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned char> Property(Display* display, Window window, const char* name, Atom type) {
    std::vector<unsigned char> bytes;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data) {
        // 32-bit items come as longs.
        const std::size_t size = format == 32 ? count * sizeof(long) : count * static_cast<std::size_t>(format / 8);
        bytes.assign(data, data + size);
    }
    if (data) XFree(data);
    return bytes;
}

std::vector<long> Longs(Display* display, Window window, const char* name, Atom type) {
    const std::vector<unsigned char> bytes = Property(display, window, name, type);
    std::vector<long> values(bytes.size() / sizeof(long));
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(values.size() * sizeof(long)),
              reinterpret_cast<unsigned char*>(values.data()));
    return values;
}

// The top-level windows of the display from the bottom to the top: the
// window manager's list when there is one, else the root's children.
std::vector<Window> BottomToTop(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    for (long w : Longs(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) windows.push_back(Window(w));
    if (!windows.empty()) return windows;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

struct Seen {
    bool window = false, box = false, boxOnTop = false;
    std::string stack;
};

Seen Look(Display* display, pid_t pid) {
    Seen seen;
    XSync(display, False);
    int windowAt = -1, boxAt = -1, at = 0;
    for (Window w : BottomToTop(display)) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable) continue;
        const std::vector<long> process = Longs(display, w, "_NET_WM_PID", XA_CARDINAL);
        if (process.empty() || process[0] != pid) continue;
        // A box belongs to a window of the program (the ROM writer's own
        // window is a dialog too, but it belongs to no other).
        Window owner = 0;
        const bool box = XGetTransientForHint(display, w, &owner) && owner != 0;
        char* name = nullptr;
        XFetchName(display, w, &name);
        seen.stack += std::string(box ? "box " : "window ") + "\"" + (name ? name : "") + "\"; ";
        if (name) XFree(name);
        (box ? boxAt : windowAt) = at++;
    }
    seen.window = windowAt >= 0;
    seen.box = boxAt >= 0;
    seen.boxOnTop = seen.window && seen.box && boxAt > windowAt;
    return seen;
}

}  // namespace

StartUpBox ShowStartUpBox(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& configHome, const std::string& pictureName) {
    StartUpBox result;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return result;
    XSetErrorHandler(IgnoreError);
    const hq::test::StartedProgram started = hq::test::StartOnEmulatedUnit(program, args, configHome, configHome);
    if (started.pid > 0) {
        // Once the box and the window are both up, what the window manager
        // does with them: the order stands when it has not changed over
        // five looks.
        using namespace std::chrono;
        const auto end = steady_clock::now() + kPatience;
        Seen seen;
        int unchanged = 0;
        std::string last;
        while (steady_clock::now() < end && unchanged < 5) {
            seen = Look(display, started.pid);
            unchanged = seen.box && seen.window && seen.stack == last ? unchanged + 1 : 0;
            last = seen.stack;
            std::this_thread::sleep_for(milliseconds(50));
        }
        result = {seen.window, seen.box, seen.boxOnTop, seen.stack};
        KeepPicture(ScreenPicture(), pictureName);
        ::kill(started.pid, SIGKILL);
        ::close(started.output);
        int status = 0;
        ::waitpid(started.pid, &status, 0);
    }
    XCloseDisplay(display);
    return result;
}

std::vector<UnreadableFile> UnreadableFiles(const std::filesystem::path& folder, const std::string& extension) {
    namespace fs = std::filesystem;
    const fs::path fifo = folder / ("fifo." + extension), device = folder / ("device." + extension),
                   directory = folder / ("folder." + extension), missing = folder / ("missing." + extension);
    ::mkfifo(fifo.c_str(), 0600);
    std::error_code ec;
    fs::create_symlink("/dev/null", device, ec);
    fs::create_directories(directory, ec);
    return {{"FIFO", fifo.string()}, {"device", device.string()}, {"folder", directory.string()},
            {"missing file", missing.string()}};
}

}  // namespace hq::ui::test
