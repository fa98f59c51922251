#include "StartUpBox.h"

#include "Pictures.h"
#include "WxTestEnv.h"
#include "X11Windows.h"
#include "hq/RunProgram.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace hq::ui::test {

namespace {

struct Seen {
    bool window = false, box = false, boxOnTop = false;
    std::string stack;
};

Seen Look(Display* display, pid_t pid) {
    Seen seen;
    int windowAt = -1, boxAt = -1, at = 0;
    for (Window w : ShownWindowsOf(display, pid)) {
        // A box belongs to a window of the program (the ROM writer's own
        // window is a dialog too, but it belongs to no other).
        Window owner = 0;
        const bool box = XGetTransientForHint(display, w, &owner) && owner != 0;
        seen.stack += std::string(box ? "box " : "window ") + "\"" + WindowTitle(display, w) + "\"; ";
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
    const hq::test::StartedProgram started = hq::test::StartOnEmulatedUnit(program, args, configHome, configHome);
    if (started.pid > 0) {
        // Once the box and the window are both up, what the window manager
        // does with them: the order stands when it has not changed over
        // five looks.  The look starts once the program is up, however
        // long its start takes.
        Seen seen;
        {
            IgnoringXErrors ignoring(display);
            int unchanged = 0;
            std::string last;
            if (AwaitFirstWindow(display, started.pid)) {
                LookUntil(
                    [&] {
                        seen = Look(display, started.pid);
                        unchanged = seen.box && seen.window && seen.stack == last ? unchanged + 1 : 0;
                        last = seen.stack;
                        return unchanged >= 5;
                    },
                    std::chrono::milliseconds(50));
            }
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
