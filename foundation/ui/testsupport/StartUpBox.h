// Where a program's start-up box ends up on the screen: the program is
// started as a user starts it (on the emulated unit, its settings under a
// given folder), and once it shows its main window and a box, the
// stacking order of the window manager (_NET_CLIENT_LIST_STACKING), or of
// the bare display without one, tells which of the two is on top.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hq::ui::test {

struct StartUpBox {
    bool windowShown = false;  // the program's main window is on the screen
    bool boxShown = false;     // a box that belongs to it is on the screen
    bool boxOnTop = false;     // the box is stacked above the main window
    std::string stack;         // the program's windows, bottom to top, for messages
};

// Starts `program` with `args`, waits until it shows a box beside its main
// window and their order on the screen stands (or a generous time-out),
// keeps a picture of the screen as `pictureName` (HQ_TEST_PICTURES) and
// ends the program.
StartUpBox ShowStartUpBox(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& configHome, const std::string& pictureName);

// Files a program cannot open, named `name.<extension>` in `folder`: a
// FIFO, a device (a link to /dev/null), a folder, and a missing file; each
// with what it is.
struct UnreadableFile {
    const char* what;
    std::string path;
};
std::vector<UnreadableFile> UnreadableFiles(const std::filesystem::path& folder, const std::string& extension);

}  // namespace hq::ui::test
