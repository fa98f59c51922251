#include "hq/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <set>
#include <random>
#include <string>
#include <streambuf>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "hq/FileSet.h"
#include "hq/FolderEntries.h"

namespace hq {

namespace fs = std::filesystem;

namespace {

WriteFaultHook g_writeFault = nullptr;
RefusalHook g_refusal = nullptr;

// As many symbolic links as the system follows in one path before it
// reports a loop.
constexpr int kMostLinks = 40;

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The longest tail a temporary name adds to its stem: ".tmp", a process id
// (at most 7 digits), "_" and a number of at most 6 digits.
constexpr std::size_t kTemporaryTail = 4 + 7 + 1 + 6;

// The pid in a temporary file's name "<name>.tmp<pid>_<n>", or 0 when the
// rest after "<name>.tmp" is not of that shape.
pid_t TempOwner(std::string_view rest) {
    const std::size_t bar = rest.find('_');
    if (bar == 0 || bar == std::string_view::npos || bar + 1 == rest.size()) return 0;
    long pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + bar, pid);
    if (ec != std::errc() || end != rest.data() + bar || pid <= 0) return 0;
    for (char c : rest.substr(bar + 1))
        if (c < '0' || c > '9') return 0;
    return static_cast<pid_t>(pid);
}

int Refusal(const fs::path& file) { return g_refusal != nullptr ? g_refusal(file) : 0; }

// The most bytes a name may have in folder (255 where the system cannot
// tell).
std::size_t NameLimit(const fs::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) { g_writeFault = hook; }

void SetRefusalHook(RefusalHook hook) { g_refusal = hook; }

fs::path ResolveLinks(fs::path path, std::error_code& error) {
    error.clear();
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        fs::path link = fs::read_symlink(path, ec);
        if (ec) return path;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return path;
}

std::string TemporaryStem(const fs::path& target) {
    const std::string name = target.filename().string();
    const std::size_t limit = NameLimit(FolderOf(target));
    if (name.size() + kTemporaryTail <= limit || limit <= kTemporaryTail) return name;
    // Too long: the stem is cut (at a character's first byte), the
    // extension kept, so the temporary file still tells what it is for.
    const std::size_t dot = name.rfind('.');
    const std::size_t room = limit - kTemporaryTail;
    const std::string extension =
        dot != std::string::npos && dot > 0 && name.size() - dot < room ? name.substr(dot) : std::string();
    std::size_t cut = room - extension.size();
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + extension;
}

bool RemoveFile(const fs::path& file, std::error_code& error) {
    error.clear();
    if (const int refused = Refusal(file); refused != 0) {
        error.assign(refused, std::generic_category());
        return false;
    }
    fs::remove(file, error);
    return !error;
}

bool MayReplaceFile(const fs::path& target, std::error_code& error) {
    const fs::path resolved = ResolveLinks(target, error);
    if (error) return false;
    struct stat st {};
    if (::stat(resolved.c_str(), &st) != 0) return true;  // a new file
    // Only a file is replaced, never a folder or a device; and not a file
    // that no one may write (it stays so even for the superuser).
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return false;
    int refused = Refusal(resolved);
    if (refused == 0 && ::faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0) refused = errno;
    if (refused != 0) error.assign(refused, std::generic_category());
    return refused == 0;
}

bool WriteFully(int fd, std::string_view bytes, const fs::path& file, std::uint64_t at, std::error_code& error) {
    if (g_writeFault != nullptr) {
        if (const int injected = g_writeFault(file, at, bytes.size()); injected != 0) {
            error.assign(injected, std::generic_category());
            return false;
        }
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error.assign(n < 0 ? errno : EIO, std::generic_category());
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The stream of an AtomicFile: buffers what is written and writes it to
// the temporary file's descriptor, keeping the system's reason when a write
// fails (a full disk, a failing device).
class AtomicFile::Buffer : public std::streambuf {
public:
    Buffer(int fd, fs::path file, std::error_code& error)
        : fd_(fd), file_(std::move(file)), error_(error), space_(kSize) {
        setp(space_.data(), space_.data() + space_.size());
    }

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n < static_cast<std::streamsize>(kSize)) return std::streambuf::xsputn(s, n);
        // A large block goes straight to the file.
        if (!Drain() || !Put(std::string_view(s, static_cast<std::size_t>(n)))) return 0;
        return n;
    }
    int sync() override { return Drain() ? 0 : -1; }
    // Seeking leaves a hole where nothing was written (a sparse file keeps
    // its holes).
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (!(which & std::ios_base::out) || !Drain()) return pos_type(off_type(-1));
        const int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
        const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
        if (at < 0) {
            error_.assign(errno, std::generic_category());
            return pos_type(off_type(-1));
        }
        position_ = static_cast<std::uint64_t>(at);
        return pos_type(static_cast<off_type>(at));
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    static constexpr std::size_t kSize = 1 << 16;

    bool Put(std::string_view bytes) {
        if (error_) return false;
        if (!WriteFully(fd_, bytes, file_, position_, error_)) return false;
        position_ += bytes.size();
        return true;
    }
    bool Drain() {
        const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(space_.data(), space_.data() + space_.size());
        return pending.empty() ? !error_ : Put(pending);
    }

    int fd_;
    fs::path file_;
    std::error_code& error_;
    std::vector<char> space_;
    std::uint64_t position_ = 0;  // the file offset the next write goes to
};

void SyncFolder(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

namespace {

// Takes the lock of a temporary file just created as fd under `name`: its
// writer holds it as long as it lives, and whoever finds the lock free may
// take the file for a leftover (RemoveIfUnlocked).  False when such a
// clean-up got to the file first (it holds the lock, or has already
// removed the name): the file is lost to its writer, which makes another.
// A file system that keeps no such locks leaves the file unlocked, and
// then nobody can take it for a leftover.
bool LockTemporary(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    struct stat st {};
    return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// Removes `file`, a temporary file, when its writer no longer holds its
// lock: a killed save's leftover, whatever became of its process id (ids
// are reused, and repeat across containers that share a folder).  A file
// that may be a set's journal (mayBeJournal: a temporary name of
// "<name>.SET") stays when it reads as one.
void RemoveIfUnlocked(const fs::path& file, bool mayBeJournal) {
    const LeftoverLock lock(file);
    if (lock.Held() && !(mayBeJournal && FileSet::MayBeJournal(lock.Descriptor()))) ::unlink(file.c_str());
}

}  // namespace

// The lock is held while the file is read and its name removed, and the
// name must still be the file locked, so that a writer that has just made
// it and not yet locked it finds the file gone (LockTemporary) and makes
// another.
LeftoverLock::LeftoverLock(const fs::path& file) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_WRONLY | kFlags);  // a file of mode 0200
    if (fd < 0) {
        error_.assign(errno, std::generic_category());
        return;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        error_ = std::make_error_code(std::errc::no_such_file_or_directory);
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno == EWOULDBLOCK ? std::make_error_code(std::errc::resource_unavailable_try_again)
                                      : std::error_code(errno, std::generic_category());
    } else if (::lstat(file.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
        error_ = std::make_error_code(std::errc::no_such_file_or_directory);
    } else {
        fd_ = fd;
        return;
    }
    ::close(fd);
}

LeftoverLock::~LeftoverLock() {
    if (fd_ >= 0) ::close(fd_);
}

int CreateTemporary(const fs::path& beside, unsigned mode, fs::path& created) {
    if (const int refused = Refusal(beside); refused != 0) {
        errno = refused;
        return -1;
    }
    const fs::path stem = beside.parent_path() / TemporaryStem(beside);
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path candidate = stem;
        candidate += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rd() % 1000000);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0) {
            if (errno != EEXIST) return -1;
            continue;
        }
        if (LockTemporary(fd)) {
            created.swap(candidate);  // cannot fail once the file is made
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

int TemporaryOwner(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || tmp == 0) return 0;
    return TempOwner(std::string_view(name).substr(tmp + 4));
}

namespace {

// Whether file is named as a temporary file "<stem>.tmp<pid>_<n>" made for
// a target whose temporary names begin with stem.
bool TemporaryOf(const fs::path& file, std::string_view stem) {
    const std::string name = file.filename().string();
    return name.size() > stem.size() + 4 && name.starts_with(stem) && name.compare(stem.size(), 4, ".tmp") == 0 &&
           TempOwner(std::string_view(name).substr(stem.size() + 4)) != 0;
}

}  // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)), out_(nullptr) {}

AtomicFile::~AtomicFile() {
    if (!committed_) Discard();
}

bool AtomicFile::Fail(int error) {
    if (!error_) error_.assign(error, std::generic_category());
    return false;
}

void AtomicFile::Close() {
    out_.rdbuf(nullptr);
    buffer_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void AtomicFile::Discard() {
    Close();
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
}

bool AtomicFile::Open(Leftovers leftovers) {
    if (fd_ >= 0 || committed_) return false;
    std::error_code loop;
    resolved_ = ResolveLinks(target_, loop);
    if (loop) return Fail(loop.value());
    if (leftovers == Leftovers::Remove) RemoveStaleTemporaries(resolved_);
    const int fd = CreateTemporary(resolved_, 0666, temp_);
    if (fd < 0) return Fail(errno);
    fd_ = fd;
    // The stream writes the very file just created, through its descriptor.
    buffer_ = std::make_unique<Buffer>(fd_, temp_, error_);
    out_.rdbuf(buffer_.get());
    out_.clear();
    return true;
}

bool AtomicFile::Write(std::span<const std::uint8_t> data) {
    return Write(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

bool AtomicFile::Write(std::string_view text) {
    if (!buffer_) return false;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out_);
}

bool AtomicFile::Finish() {
    if (!buffer_ || fd_ < 0) return false;
    out_.flush();
    bool ok = static_cast<bool>(out_);
    out_.rdbuf(nullptr);
    buffer_.reset();
    if (ok && !error_ && !MayTakeThePlaceOfTarget()) ok = false;
    if (ok && ::fsync(fd_) != 0) ok = Fail(errno);
    // The descriptor stays open, and with it the temporary file's lock,
    // until the file has replaced its target or is given up.
    if (!ok) Discard();
    return ok;
}

bool AtomicFile::MayTakeThePlaceOfTarget() {
    std::error_code refused;
    if (!MayReplaceFile(resolved_, refused)) return refused ? Fail(refused.value()) : false;
    struct stat old {};
    if (::stat(resolved_.c_str(), &old) != 0) return true;  // a new file
    if (fd_ >= 0) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd_, old.st_uid, old.st_gid);  // kept where the system allows
        if (::fchmod(fd_, old.st_mode & 07777) != 0) return Fail(errno);
    }
    return true;
}

bool AtomicFile::TargetReplaceable() const {
    std::error_code refused;
    return MayReplaceFile(resolved_, refused);
}

bool AtomicFile::Replace(bool syncFolder) {
    if (temp_.empty() || buffer_ || committed_) return false;
    std::error_code ec;
    fs::rename(temp_, resolved_, ec);
    if (ec) {
        if (!error_) error_ = ec;
        return false;
    }
    Close();
    if (syncFolder) SyncFolder(FolderOf(resolved_));
    committed_ = true;
    return true;
}

bool AtomicFile::Commit() { return Finish() && Replace(); }

void AtomicFile::Keep() {
    Close();
    temp_.clear();
}

void RemoveStaleTemporaries(const fs::path& target) { RemoveStaleTemporaries(std::vector<fs::path>{target}); }

void RemoveStaleTemporaries(const std::vector<fs::path>& targets, const std::vector<fs::path>& keep) {
    // The files to keep, by what they are: a journal may name a file by
    // another path than the folder's listing gives.
    std::set<std::pair<dev_t, ino_t>> kept;
    for (const fs::path& file : keep) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0) kept.emplace(st.st_dev, st.st_ino);
    }
    // One pass over each folder, however many names it is asked about.
    std::map<fs::path, std::vector<std::string>> byFolder;
    for (const fs::path& target : targets) {
        std::error_code loop;
        const fs::path resolved = ResolveLinks(target, loop);
        if (!loop) byFolder[FolderOf(resolved)].push_back(TemporaryStem(resolved));
    }
    for (const auto& [folder, stems] : byFolder) {
        // The names first, then the removals: the folder is not changed
        // while it is listed.
        // A journal's temporary names are those of "<name>.SET".
        std::vector<std::pair<fs::path, bool>> temporaries;
        std::error_code ec;
        for (const fs::path& entry : FolderEntries(folder, ec))
            for (const std::string& stem : stems)
                if (TemporaryOf(entry, stem)) {
                    temporaries.emplace_back(entry, std::string_view(stem).ends_with(FileSet::kJournalExtension));
                    break;
                }
        for (const auto& [file, mayBeJournal] : temporaries) {
            struct stat st {};
            if (::lstat(file.c_str(), &st) == 0 && kept.count({st.st_dev, st.st_ino}) != 0) continue;
            RemoveIfUnlocked(file, mayBeJournal);
        }
    }
}

bool WriteFileAtomic(const fs::path& target, std::span<const std::uint8_t> data) {
    AtomicFile f(target);
    return f.Open() && f.Write(data) && f.Commit();
}

bool WriteFileAtomic(const fs::path& target, std::string_view text) {
    AtomicFile f(target);
    return f.Open() && f.Write(text) && f.Commit();
}

}  // namespace hq
