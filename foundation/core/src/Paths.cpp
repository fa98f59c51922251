#include "hq/Paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <signal.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hq {

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

std::vector<fs::path> ProgramFileFolders() { return {ExecutableFolder(), fs::path(HQ_INSTALL_DATADIR)}; }

fs::path FindProgramFile(std::string_view name) {
    std::error_code ec;
    const std::vector<fs::path> folders = ProgramFileFolders();
    for (const fs::path& folder : folders) {
        if (fs::exists(folder / std::string(name), ec)) return folder / std::string(name);
    }
    return folders.front() / std::string(name);
}

fs::path UserFolder() {
    fs::path folder;
    if (const char* dir = std::getenv("HQ_USER_DIR"); dir && *dir) {
        folder = dir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folder = fs::path(xdg) / "hq7";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = fs::path(home) / ".local" / "share" / "hq7";
    } else {
        folder = fs::temp_directory_path() / "hq7";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

namespace {

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    std::string host(name);
    for (char& c : host)
        if (c == '/' || c == '\\') c = '_';
    return host;
}

// The process folders this process made, removed when it ends.  A child
// forked without exec inherits the list, so each folder keeps the id of the
// process that made it.
struct MadeFolders {
    std::mutex lock;
    std::vector<std::pair<pid_t, fs::path>> folders;
};

MadeFolders& Made() {
    static MadeFolders* made = new MadeFolders;  // outlives every static destructor
    return *made;
}

void RemoveMadeFolders() {
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> hold(made.lock);
    for (const auto& [maker, folder] : made.folders) {
        if (maker != ::getpid()) continue;
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    made.folders.clear();
}

// Removes the folders "<prefix><pid>" in `parent` whose process no longer
// runs: a copy of the program that was killed or crashed left them.
void RemoveLeftOvers(const fs::path& parent, const std::string& prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        long pid = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc() || stop != digits.data() + digits.size() || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (fs::is_directory(fs::symlink_status(it->path(), removeError))) fs::remove_all(it->path(), removeError);
    }
}

}  // namespace

fs::path ProcessFolder(std::string_view program) {
    const std::string prefix = std::string(program) + "." + HostName() + ".";
    const fs::path parent = UserFolder();
    fs::path folder = parent / (prefix + std::to_string(::getpid()));
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> hold(made.lock);
    const std::pair<pid_t, fs::path> mine{::getpid(), folder};
    if (std::find(made.folders.begin(), made.folders.end(), mine) == made.folders.end()) {
        RemoveLeftOvers(parent, prefix);
        if (made.folders.empty()) std::atexit(RemoveMadeFolders);
        made.folders.push_back(mine);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

namespace {
std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }
}  // namespace

std::string FileNameOf(std::string_view path) {
    std::size_t sep = LastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string FolderOf(std::string_view path) {
    std::size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string StemOf(std::string_view path) {
    std::string name = FileNameOf(path);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ExtensionOf(std::string_view path) {
    std::string name = FileNameOf(path);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

}  // namespace hq
