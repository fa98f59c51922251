#include "hq/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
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

// What tells one folder from another: a folder removed and made again
// under its name is another folder.
struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

// The folder a path names now, if any (a symlink or a file of that name is
// none).
std::optional<FolderId> NamedId(const fs::path& folder) {
    struct stat named {};
    if (::lstat(folder.c_str(), &named) != 0 || !S_ISDIR(named.st_mode)) return std::nullopt;
    return FolderId{named.st_dev, named.st_ino};
}

// The folder fd holds.
std::optional<FolderId> HeldId(int fd) {
    struct stat held {};
    if (::fstat(fd, &held) != 0) return std::nullopt;
    return FolderId{held.st_dev, held.st_ino};
}

// The folder at that path is still the one fd holds (a clean-up may have
// removed it between its making and its lock, anyone may have since).
bool StillNamed(int fd, const fs::path& folder) {
    const std::optional<FolderId> held = HeldId(fd);
    return held && held == NamedId(folder);
}

// The process folders this process made, removed when it ends.  A child
// forked without exec inherits the list, so each folder keeps the id of the
// process that made it.
struct MadeFolder {
    pid_t maker;
    std::string program;
    std::string name;  // "<program>.<host>.<pid>", the folder's name before any "_<n>"
    fs::path folder;
    int lock;                    // holds the folder's lock for the life of the process; -1 while not
    std::optional<FolderId> id;  // the folder made, when one was
};

struct MadeFolders {
    std::mutex lock;
    std::vector<MadeFolder> folders;
};

MadeFolders& Made() {
    static MadeFolders* made = new MadeFolders;  // outlives every static destructor
    return *made;
}

// The folder of the entry is still the one this process made.
bool StillMine(const MadeFolder& entry) {
    if (entry.lock >= 0) return StillNamed(entry.lock, entry.folder);
    return entry.id && entry.id == NamedId(entry.folder);
}

// Removes, with everything in them, the folders this process made that are
// still the ones it made (one removed and made again by another is left to
// its maker), and lets their locks go.
void RemoveMadeFolders() {
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> hold(made.lock);
    for (const MadeFolder& entry : made.folders) {
        if (entry.maker != ::getpid()) continue;
        std::error_code ec;
        if (StillMine(entry)) fs::remove_all(entry.folder, ec);
        if (entry.lock >= 0) ::close(entry.lock);
    }
    made.folders.clear();
}

// Opens the folder itself (never a symlink of its name) and takes its lock
// without waiting; the descriptor, or -1 with errno telling why
// (EWOULDBLOCK: another process holds the lock).
int LockFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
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

// What came of taking one folder name.
struct Taking {
    enum Outcome {
        Taken,     // the folder is this process's: locked (lock), or made
                   // by this call without its lock (no descriptor was free
                   // for it, or it could not be opened)
        Busy,      // not to be taken: a live process holds it, or what is
                   // there cannot be opened and locked (a file, a symlink,
                   // no free descriptor to tell whether it is held)
        Refused,   // it could not be made (no folder there)
    } outcome;
    int lock = -1;
    std::optional<FolderId> id = std::nullopt;
};

// Makes the folder, or finds it made, and takes its lock.  A folder found
// made that nobody holds is the process's too: emptied first when `empty`
// (what a killed process of the same id left).  A folder removed by a
// clean-up between its making and its lock is made again; one removed each
// time is Busy.
Taking TakeFolder(const fs::path& folder, bool empty) {
    for (int tries = 0; tries < 16; ++tries) {
        const bool fresh = ::mkdir(folder.c_str(), 0777) == 0;
        if (!fresh && errno != EEXIST) return {Taking::Refused};
        // Known before the lock is tried, so that one made without it is
        // told from whatever comes under its name later.
        const std::optional<FolderId> made = fresh ? NamedId(folder) : std::nullopt;
        const int fd = LockFolder(folder);
        if (fd >= 0 && StillNamed(fd, folder)) {
            if (!fresh && empty) {
                std::error_code ec;
                for (const fs::path& entry : FolderEntries(folder, ec)) {
                    std::error_code removeError;
                    fs::remove_all(entry, removeError);
                }
            }
            return {Taking::Taken, fd, HeldId(fd)};
        }
        if (fd >= 0) {
            ::close(fd);  // removed or replaced before it was locked: again
            continue;
        }
        if (errno == ENOENT || (fresh && errno == EWOULDBLOCK)) continue;  // a clean-up is removing it
        if (!fresh || !made) return {Taking::Busy};
        return {Taking::Taken, -1, made};  // its own, without its lock
    }
    return {Taking::Busy};
}

// Makes and locks this process's folder "<name>" in parent, or, while that
// name is Busy, the first of "<name>_1", "<name>_2"... that is not; the
// entry takes the folder, its lock and its id.  When a name's making is
// refused, the entry names that folder, not made, with no lock and no id:
// the callers' own making of it and their writes into it meet the same
// refusal, and no folder of another process is handed out.  Should the
// first thousand names all be Busy, it names the one past them, likewise
// not made.
void MakeLockedFolder(const fs::path& parent, MadeFolder& entry) {
    constexpr int kNames = 1000;
    const auto named = [&](int n) { return parent / (n == 0 ? entry.name : entry.name + "_" + std::to_string(n)); };
    for (int n = 0; n < kNames; ++n) {
        entry.folder = named(n);
        const Taking taking = TakeFolder(entry.folder, true);
        if (taking.outcome == Taking::Busy) continue;
        entry.lock = taking.lock;
        entry.id = taking.id;
        return;
    }
    entry.folder = named(kNames);
    entry.lock = -1;
    entry.id.reset();
}

// Keeps the entry's folder this process's own and locked: one made without
// its lock is locked once a descriptor is free; one removed (or put back by
// another hand) since is made again and locked, under its name while that
// is free, so that no copy starting next takes it for a leftover.
void KeepFolder(MadeFolder& entry) {
    if (entry.lock >= 0 && StillNamed(entry.lock, entry.folder)) return;
    if (entry.lock < 0 && entry.id && entry.id == NamedId(entry.folder)) {
        const int fd = LockFolder(entry.folder);
        if (fd >= 0 && StillNamed(fd, entry.folder)) {
            entry.lock = fd;
            return;
        }
        if (fd >= 0) {
            ::close(fd);  // another folder came under its name meanwhile
        } else if (errno != ENOENT && errno != EWOULDBLOCK) {
            return;  // still no descriptor for its lock: unlocked until a later call
        }
    }
    if (entry.lock >= 0) ::close(entry.lock);  // it holds a folder that is gone
    entry.lock = -1;
    entry.id.reset();
    const fs::path parent = entry.folder.parent_path();
    std::error_code ec;
    fs::create_directories(parent, ec);
    // A folder under the name now that nobody holds is taken as it is: the
    // callers of this process make folders under that name themselves.
    const Taking taking = TakeFolder(entry.folder, false);
    if (taking.outcome == Taking::Busy) {
        MakeLockedFolder(parent, entry);
        return;
    }
    entry.lock = taking.lock;
    entry.id = taking.id;
}

}  // namespace

fs::path ProcessFolder(std::string_view program) {
    MadeFolders& made = Made();
    std::lock_guard<std::mutex> hold(made.lock);
    for (MadeFolder& entry : made.folders) {
        if (entry.maker != ::getpid() || entry.program != program) continue;
        KeepFolder(entry);
        return entry.folder;
    }
    const std::string prefix = std::string(program) + "." + HostName() + ".";
    const fs::path parent = UserFolder();
    RemoveLeftOvers(parent, prefix, made.folders);
    if (made.folders.empty()) std::atexit(RemoveMadeFolders);
    MadeFolder entry{::getpid(), std::string(program), prefix + std::to_string(::getpid()), {}, -1, std::nullopt};
    MakeLockedFolder(parent, entry);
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
