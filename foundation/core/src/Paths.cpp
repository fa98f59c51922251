#include "hq/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "hq/FolderEntries.h"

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

// The process folders this process made, each with the descriptor that
// holds its lock for the life of the process (-1 where it could not be
// taken), removed when it ends.  A child forked without exec inherits the
// list, so each folder keeps the id of the process that made it.
struct MadeFolder {
    pid_t maker;
    std::string program;
    fs::path folder;
    int lock;
};

struct MadeFolders {
    std::mutex lock;
    std::vector<MadeFolder> folders;
};

MadeFolders& Made() {
    static MadeFolders* made = new MadeFolders;  // outlives every static destructor
    return *made;
}

void RemoveMadeFolders() {
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> hold(made.lock);
    for (const MadeFolder& entry : made.folders) {
        if (entry.maker != ::getpid()) continue;
        std::error_code ec;
        fs::remove_all(entry.folder, ec);
        if (entry.lock >= 0) ::close(entry.lock);
    }
    made.folders.clear();
}

// Opens the folder itself (never a symlink of its name) and takes its lock
// without waiting; the descriptor, or -1 (errno EWOULDBLOCK: another
// process holds the lock).
int LockFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// The folder is still the one that fd holds: a clean-up may have removed it
// between its making and its lock.
bool StillNamed(int fd, const fs::path& folder) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(folder.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// A process folder's name: "<prefix><pid>", or "<prefix><pid>_<n>" for a
// process whose id a live process of another container also has.
bool ProcessFolderName(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || !name.starts_with(prefix)) return false;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t bar = rest.find('_');
    const auto digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(rest.substr(0, bar)) && (bar == std::string_view::npos || digits(rest.substr(bar + 1)));
}

// Removes the folders of `parent` named for processes of the program
// (prefix) whose lock no process holds: a copy of the program that was
// killed or crashed left them, whatever became of its process id.  The lock
// is held while the folder goes.
void RemoveLeftOvers(const fs::path& parent, const std::string& prefix, const std::vector<MadeFolder>& mine) {
    std::vector<fs::path> candidates;
    std::error_code ec;
    for (const fs::path& entry : FolderEntries(parent, ec)) {
        const bool own = std::any_of(mine.begin(), mine.end(), [&](const MadeFolder& m) { return m.folder == entry; });
        if (!own && ProcessFolderName(entry.filename().string(), prefix)) candidates.push_back(entry);
    }
    for (const fs::path& folder : candidates) {
        const int fd = LockFolder(folder);
        if (fd < 0) continue;
        std::error_code removeError;
        if (StillNamed(fd, folder)) fs::remove_all(folder, removeError);
        ::close(fd);
    }
}

// Makes and locks this process's folder "<name>" in parent, or, while a
// live process holds a folder of that name, "<name>_<n>".  A folder of the
// name that nobody holds is what a killed process of the same id left: it
// is emptied and taken.  The lock's descriptor goes to lock (-1 when it
// could not be taken: the folder is made and used all the same).
fs::path MakeLockedFolder(const fs::path& parent, const std::string& name, int& lock) {
    lock = -1;
    for (int n = 0, made = 0; n < 1000 && made < 16;) {
        const fs::path folder = parent / (n == 0 ? name : name + "_" + std::to_string(n));
        const bool fresh = ::mkdir(folder.c_str(), 0777) == 0;
        if (!fresh && errno != EEXIST) break;
        const int fd = LockFolder(folder);
        if (fd < 0 && errno == EWOULDBLOCK) {
            ++n;  // a live process's, or one a clean-up is removing
            continue;
        }
        if (fd < 0 && errno != ENOENT) break;
        if (fd < 0 || !StillNamed(fd, folder)) {
            if (fd >= 0) ::close(fd);
            ++made;  // removed by a clean-up before it was locked: made again
            continue;
        }
        if (!fresh) {
            std::error_code ec;
            for (const fs::path& entry : FolderEntries(folder, ec)) {
                std::error_code removeError;
                fs::remove_all(entry, removeError);
            }
        }
        lock = fd;
        return folder;
    }
    const fs::path folder = parent / name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace

fs::path ProcessFolder(std::string_view program) {
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> hold(made.lock);
    for (MadeFolder& entry : made.folders) {
        if (entry.maker != ::getpid() || entry.program != program) continue;
        std::error_code ec;
        fs::create_directories(entry.folder, ec);
        if (entry.lock < 0) entry.lock = LockFolder(entry.folder);
        return entry.folder;
    }
    const std::string prefix = std::string(program) + "." + HostName() + ".";
    const fs::path parent = UserFolder();
    RemoveLeftOvers(parent, prefix, made.folders);
    if (made.folders.empty()) std::atexit(RemoveMadeFolders);
    MadeFolder entry{::getpid(), std::string(program), {}, -1};
    entry.folder = MakeLockedFolder(parent, prefix + std::to_string(::getpid()), entry.lock);
    made.folders.push_back(entry);
    return entry.folder;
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
