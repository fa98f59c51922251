#include "hq/FileSet.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "hq/FolderEntries.h"

namespace hq {

namespace fs = std::filesystem;

namespace {

FileSet::StepHook g_hook = nullptr;

bool Step(FileSetStep step, std::size_t index) { return g_hook == nullptr || g_hook(step, index); }

// Version 1 named the files by absolute paths; version 2 names them
// relative to the journal's folder, each with what the file is and, for a
// file renamed over its target, what the target was.
constexpr std::string_view kJournalHeadV1 = "HQ7 FILE SET 1\n";
constexpr std::string_view kJournalHeadV2 = "HQ7 FILE SET 2\n";
static_assert(kJournalHeadV1.size() == kJournalHeadV2.size());
constexpr std::string_view kJournalEnd = "END\n";
constexpr std::uintmax_t kLargestJournal = 1u << 20;

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

std::error_code LastError() { return {errno, std::generic_category()}; }

// Folders and files are told apart by what they are, not by how they are
// spelled: a folder reached through a symlink, through "..", or as a
// relative path is the same folder.

// The same folder: the same device and inode.
bool SameFolder(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The same name in the same folder: the entry itself, not what a symlink of
// that name leads to.
bool SameEntry(const fs::path& a, const fs::path& b) {
    return a.filename() == b.filename() && SameFolder(FolderOf(a), FolderOf(b));
}

// The absolute path with every symlink of it followed, as far as the
// folders exist; an error (an empty path, a working folder that is gone)
// in `ec`.
fs::path Resolved(const fs::path& path, std::error_code& ec) {
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? fs::path() : fs::weakly_canonical(absolute, ec);
}

// The same file, symlinks followed: the same device and inode when both are
// there, else the same fully resolved path.
bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    const fs::path ca = Resolved(a, ea);
    const fs::path cb = Resolved(b, eb);
    return !ea && !eb && ca == cb;
}

// A regular file itself, never a symlink: the only kind of file an earlier
// set wrote under its names, and so the only kind a set removes.
bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// What a file is, as a journal records it: its length and time of change.
// A rename keeps both, wherever the folder is renamed or mounted (also on
// a file system whose inode numbers change from one mount to the next); a
// file written in its place by anyone else differs.
struct Identity {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const Identity&) const = default;
};

// The identity of the regular file at path (symlinks not followed).
std::optional<Identity> IdentityOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::string IdentityText(const Identity& id) {
    return std::to_string(id.size) + ' ' + std::to_string(id.seconds) + ' ' + std::to_string(id.nanoseconds);
}

std::optional<Identity> ParseIdentity(std::string_view text) {
    Identity id;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    auto number = [&](auto& value, bool last) {
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next == p || (last ? next != end : (next == end || *next != ' '))) return false;
        p = last ? next : next + 1;
        return true;
    };
    if (number(id.size, false) && number(id.seconds, false) && number(id.nanoseconds, true)) return id;
    return std::nullopt;
}

// A journal's name for path: relative to the journal's folder (the name
// alone for a file in it), so that the folder may move.
std::string JournalName(const fs::path& path, const fs::path& folder) {
    if (SameFolder(FolderOf(path), folder)) return path.filename().string();
    std::error_code ec;
    const fs::path relative = fs::relative(path, folder, ec);
    if (!ec && !relative.empty()) return relative.string();
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path.string() : absolute.string();
}

// One entry of a journal: a temporary file renamed over its target, or
// (temp empty) a target that the set removes, with the identity of the
// temporary file or of the file to remove, and of the file the rename
// replaces (none where there was no file; a version-1 journal records
// neither).
struct JournalEntry {
    fs::path temp;
    fs::path target;
    std::optional<Identity> identity;
    std::optional<Identity> previous;
};

struct Journal {
    std::vector<JournalEntry> entries;
    bool complete = false;  // the end mark is there: the renames may have begun
    bool lost = false;      // an entry cannot be read as one of ours: what the set holds cannot be told
};

// The fields of a journal's body: texts, each ended by a NUL.
std::vector<std::string_view> Fields(std::string_view body, bool& whole) {
    std::vector<std::string_view> fields;
    while (!body.empty()) {
        const std::size_t end = body.find('\0');
        if (end == std::string_view::npos) break;
        fields.push_back(body.substr(0, end));
        body.remove_prefix(end + 1);
    }
    whole = body.empty();
    return fields;
}

// A journal's entries, the paths taken in `folder` (the journal's folder,
// as the reader names it).  Only a temporary file of the journal's own
// process, beside its target and named after it, is taken, and only a
// removal in the journal's own folder: a journal cannot move or remove any
// other file.
void ReadEntries(std::string_view body, bool version2, int pid, const fs::path& folder, Journal& journal) {
    bool whole = false;
    const std::vector<std::string_view> fields = Fields(body, whole);
    const std::size_t width = version2 ? 4 : 2;
    if (!whole || fields.size() % width != 0) journal.lost = true;
    const std::string marker = ".tmp" + std::to_string(pid) + "_";
    for (std::size_t i = 0; i + width <= fields.size(); i += width) {
        JournalEntry entry;
        if (version2) {
            entry.identity = ParseIdentity(fields[i + 2]);
            entry.previous = ParseIdentity(fields[i + 3]);
            if (!entry.identity || (!fields[i + 3].empty() && !entry.previous)) {
                journal.lost = true;
                continue;
            }
        }
        // A version-1 journal names its files by absolute paths, which a
        // path of the folder replaces; a version-2 journal relative to it.
        const fs::path target(fields[i + 1]);
        if (target.empty() || !target.has_filename() || (!version2 && !target.is_absolute())) continue;
        entry.target = folder / target;
        if (fields[i].empty()) {
            const bool inFolder = version2 ? !target.has_parent_path() : SameFolder(target.parent_path(), folder);
            if (inFolder) journal.entries.push_back(std::move(entry));
            continue;
        }
        const fs::path temp(fields[i]);
        if (temp.parent_path() != target.parent_path() ||
            !temp.filename().string().starts_with(TemporaryStem(entry.target) + marker))
            continue;
        entry.temp = folder / temp;
        journal.entries.push_back(std::move(entry));
    }
}

// What a file named as a journal holds.
enum class JournalKind {
    None,        // no journal of ours: another content, or (mineOnly) another user's
    CutShort,    // cut off before its header was whole: its run had committed nothing
    Whole,       // a header, then entries (and the end mark once complete)
    Unreadable,  // it cannot be read
};

// Reads the journal file `file` of process pid.
JournalKind ReadJournal(const fs::path& file, int pid, bool mineOnly, Journal& journal, std::error_code& error) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        error = LastError();
        return error == std::errc::no_such_file_or_directory ? JournalKind::None : JournalKind::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) return JournalKind::None;
    if (mineOnly && st.st_uid != ::geteuid()) return JournalKind::None;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(file, bytes, kLargestJournal, &error)) {
        // Gone meanwhile (its run ended), or larger than any journal.
        if (error == std::errc::no_such_file_or_directory || error == std::errc::file_too_large)
            return JournalKind::None;
        return JournalKind::Unreadable;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A run killed while it wrote the header's first bytes leaves them alone
    // (or an empty file): a journal that never named a file.
    if (text.size() < kJournalHeadV2.size())
        return kJournalHeadV1.starts_with(text) || kJournalHeadV2.starts_with(text) ? JournalKind::CutShort
                                                                                    : JournalKind::None;
    const bool version2 = text.starts_with(kJournalHeadV2);
    if (!version2 && !text.starts_with(kJournalHeadV1)) return JournalKind::None;
    text.remove_prefix(kJournalHeadV2.size());
    journal.complete = text.ends_with(kJournalEnd);
    if (journal.complete) text.remove_suffix(kJournalEnd.size());
    ReadEntries(text, version2, pid, FolderOf(file), journal);
    return JournalKind::Whole;
}

// A journal of a set: "<name>.SET.tmp<pid>_<n>"; its pid, or 0 for another
// name.
int JournalOwner(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || !std::string_view(name).substr(0, tmp).ends_with(FileSet::kJournalExtension))
        return 0;
    return TemporaryOwner(file);
}

// Where an entry of a journal stands.
enum class EntryState {
    Done,     // carried out already, or never begun
    Pending,  // still to be carried out
    Lost,     // its file is no longer as the run left it: what to do cannot be told
};

EntryState StateOf(const Journal& journal, const JournalEntry& entry) {
    const auto is = [&](const fs::path& path) {
        const std::optional<Identity> now = IdentityOf(path);
        return now && (!entry.identity || *now == *entry.identity);
    };
    // Without its end mark no rename had begun: only the run's temporary
    // files are to go.
    if (!journal.complete) return !entry.temp.empty() && is(entry.temp) ? EntryState::Pending : EntryState::Done;
    if (entry.temp.empty()) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(entry.target, ec);
        if (status.type() == fs::file_type::not_found) return EntryState::Done;
        // A version-1 journal removes a regular file of the name, and has
        // never removed anything else.
        if (!entry.identity) return IsRegularFile(entry.target) ? EntryState::Pending : EntryState::Done;
        return is(entry.target) ? EntryState::Pending : EntryState::Lost;
    }
    if (is(entry.temp)) {
        // The target must still be the file the run meant to replace (or
        // none): a file written in its place by a later run stays.  A
        // folder of its name is left to the system, which refuses the
        // rename (and the journal stays until the folder is gone).
        if (!entry.identity) return EntryState::Pending;
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(entry.target, ec).type();
        if (type == fs::file_type::not_found || type == fs::file_type::directory) return EntryState::Pending;
        const std::optional<Identity> now = IdentityOf(entry.target);
        return now && entry.previous && *now == *entry.previous ? EntryState::Pending : EntryState::Lost;
    }
    std::error_code ec;
    if (entry.identity ? is(entry.target) : fs::exists(fs::symlink_status(entry.target, ec))) return EntryState::Done;
    return EntryState::Lost;
}

// Carries out one pending entry: the rename, or the removal; for a journal
// without its end mark, the removal of the temporary file.
std::error_code CarryOut(const Journal& journal, const JournalEntry& entry) {
    std::error_code ec;
    if (!journal.complete) {
        RemoveFile(entry.temp, ec);
    } else if (entry.temp.empty()) {
        RemoveFile(entry.target, ec);
    } else {
        fs::rename(entry.temp, entry.target, ec);
    }
    return ec;
}

// A journal's entry that removes another journal (one its run superseded):
// no file of the set.
bool RemovesAJournal(const JournalEntry& entry) { return entry.temp.empty() && JournalOwner(entry.target) != 0; }

// The names of a journal's files, relative to its folder: a file outside
// the folder keeps its whole path.  The journals its run superseded are no
// files of its set.
std::vector<std::string> NamesOf(const Journal& journal, const fs::path& folder) {
    std::vector<std::string> names;
    for (const JournalEntry& entry : journal.entries) {
        if (RemovesAJournal(entry)) continue;
        names.push_back(SameFolder(FolderOf(entry.target), folder) ? entry.target.filename().string()
                                                                   : entry.target.string());
    }
    return names;
}

// Carries out what the journal's run left undone, then removes the journal;
// what it could not finish, it returns, and the journal stays.  Nothing is
// touched until every entry has been looked at: a journal one of whose
// files is no longer as its run left it (lost) is left whole, and so is one
// that leads into a folder whose lock cannot be taken too (another run's,
// Busy's reason, or the system's reason): files in another folder are
// touched only under that folder's lock.
std::optional<FileSetLeftover> RecoverJournal(const fs::path& file, int pid, FileSetLock& lock) {
    Journal journal;
    std::error_code error;
    switch (ReadJournal(file, pid, true, journal, error)) {
    case JournalKind::None: return std::nullopt;
    case JournalKind::Unreadable: return FileSetLeftover{FileSetLeftover::Kind::Unreadable, file, file, error, {}};
    case JournalKind::CutShort:
    case JournalKind::Whole: break;
    }
    for (const JournalEntry& entry : journal.entries) {
        std::error_code held;
        if (!lock.AlsoHold(FolderOf(entry.target), held))
            return FileSetLeftover{FileSetLeftover::Kind::Refused, file, entry.target, held, {}};
    }
    // Under the folder's lock no run writes a journal here, but a save of a
    // file named "<name>.SET" may be writing its temporary file under such
    // a name: a file whose lock its writer holds is left to it.  The lock
    // is held from here until the journal is gone.
    const LeftoverLock leftover(file);
    if (!leftover.Held()) {
        if (leftover.Error() == std::errc::resource_unavailable_try_again ||
            leftover.Error() == std::errc::no_such_file_or_directory)
            return std::nullopt;
        return FileSetLeftover{FileSetLeftover::Kind::Unreadable, file, file, leftover.Error(), {}};
    }
    // A journal cut off before its end mark may end in part of an entry;
    // with its end mark, an entry that cannot be read leaves the set lost.
    if (journal.complete &&
        (journal.lost || std::any_of(journal.entries.begin(), journal.entries.end(), [&](const JournalEntry& e) {
             return StateOf(journal, e) == EntryState::Lost;
         })))
        return FileSetLeftover{FileSetLeftover::Kind::Lost, file, file, {}, NamesOf(journal, FolderOf(file))};
    std::optional<FileSetLeftover> left;
    std::set<fs::path> folders;
    for (const JournalEntry& entry : journal.entries) {
        if (StateOf(journal, entry) != EntryState::Pending) continue;
        const std::error_code ec = CarryOut(journal, entry);
        folders.insert(FolderOf(entry.target));
        // The temporary files of a run that committed nothing keep the old
        // set whole, wherever they are left.
        if (StateOf(journal, entry) != EntryState::Done && journal.complete && !left)
            left = FileSetLeftover{FileSetLeftover::Kind::Refused, file, entry.target, ec, {}};
    }
    for (const fs::path& folder : folders) SyncFolder(folder);
    if (left) return left;
    if (std::any_of(journal.entries.begin(), journal.entries.end(),
                    [&](const JournalEntry& e) { return StateOf(journal, e) == EntryState::Pending; }))
        return std::nullopt;  // a temporary file of a run that committed nothing stays: so does its journal
    std::error_code ec;
    fs::remove(file, ec);
    SyncFolder(FolderOf(file));
    return std::nullopt;
}

}  // namespace

FileSetLock::FileSetLock(fs::path folder) : folder_(std::move(folder)) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = LastError();
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error_ = errno == EWOULDBLOCK ? std::make_error_code(std::errc::resource_unavailable_try_again) : LastError();
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileSetLock::~FileSetLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileSetLock::AlsoHold(const fs::path& folder, std::error_code& error) {
    error.clear();
    if (!Held()) {
        error = error_;
        return false;
    }
    const auto same = [&](const std::unique_ptr<FileSetLock>& other) { return SameFolder(other->Folder(), folder); };
    if (SameFolder(folder_, folder) || std::any_of(others_.begin(), others_.end(), same)) return true;
    auto other = std::make_unique<FileSetLock>(folder);
    if (!other->Held()) {
        error = other->Error();
        return false;
    }
    others_.push_back(std::move(other));
    return true;
}

std::vector<FileSetLeftover> FileSetLock::Recover() {
    if (!Held()) return {FileSetLeftover{FileSetLeftover::Kind::Unlisted, {}, folder_, error_, {}}};
    // The journals first, then their work: the folder is not changed while
    // it is listed.
    std::vector<std::pair<fs::path, int>> journals;
    std::error_code ec;
    for (const fs::path& entry : FolderEntries(folder_, ec))
        if (const int pid = JournalOwner(entry); pid != 0) journals.emplace_back(entry, pid);
    if (ec) return {FileSetLeftover{FileSetLeftover::Kind::Unlisted, {}, folder_, ec, {}}};
    std::vector<FileSetLeftover> left;
    for (const auto& [journal, pid] : journals)
        if (std::optional<FileSetLeftover> l = RecoverJournal(journal, pid, *this)) left.push_back(std::move(*l));
    // A journal that a set recovered after it superseded is gone: it leaves
    // nothing.
    std::erase_if(left, [](const FileSetLeftover& l) {
        std::error_code gone;
        return l.kind == FileSetLeftover::Kind::Lost && !fs::exists(fs::symlink_status(l.journal, gone));
    });
    return left;
}

void FileSetLock::RemoveStaleTemporaries(const std::vector<fs::path>& targets) {
    if (!Held()) return;
    // The temporary files every journal of the targets' folders names.
    std::set<fs::path> folders;
    for (const fs::path& target : targets) {
        std::error_code loop;
        const fs::path resolved = ResolveLinks(target, loop);
        if (!loop) folders.insert(FolderOf(resolved));
    }
    std::vector<fs::path> named;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        std::vector<std::pair<fs::path, int>> journals;
        for (const fs::path& entry : FolderEntries(folder, ec))
            if (const int pid = JournalOwner(entry); pid != 0) journals.emplace_back(entry, pid);
        // A folder whose journals cannot all be read keeps its leftovers.
        if (ec) return;
        for (const auto& [path, pid] : journals) {
            Journal journal;
            std::error_code error;
            if (ReadJournal(path, pid, false, journal, error) == JournalKind::Unreadable) return;
            for (const JournalEntry& entry : journal.entries)
                if (!entry.temp.empty()) named.push_back(entry.temp);
        }
    }
    hq::RemoveStaleTemporaries(targets, named);
}

LostSetCover CoverOf(const FileSetLeftover& lost, const std::vector<fs::path>& files) {
    const fs::path folder = FolderOf(lost.journal);
    std::size_t covered = 0;
    for (const std::string& name : lost.names) {
        const fs::path file = folder / name;
        covered += std::any_of(files.begin(), files.end(), [&](const fs::path& own) {
            std::error_code loop;
            const fs::path resolved = ResolveLinks(own, loop);
            return SameEntry(own, file) || (!loop && SameEntry(resolved, file));
        });
    }
    if (covered == 0) return LostSetCover::None;
    return covered == lost.names.size() ? LostSetCover::Whole : LostSetCover::Part;
}

FileSet::FileSet(FileSetLock& lock, std::string_view name)
    : lock_(lock), journal_(lock.Folder() / (std::string(name) + std::string(kJournalExtension))) {}

FileSet::~FileSet() {
    if (!journalFile_.empty()) {
        const bool renamesBegun =
            std::any_of(files_.begin(), files_.end(), [](const auto& file) { return file->Replaced(); });
        if (renamesBegun) {
            for (const auto& file : files_)
                if (!file->Replaced()) file->Keep();
        } else {
            try {
                RemoveJournal();
            } catch (...) {
                // Memory ran out for the name of the folder whose entries
                // are flushed to disk: the journal is gone all the same.
            }
        }
    }
    files_.clear();
    if (journalFd_ >= 0) ::close(journalFd_);
}

void FileSet::SetStepHook(StepHook hook) { g_hook = hook; }

bool FileSet::MayBeJournal(int fd) {
    char head[kJournalHeadV2.size()];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n < 0) return true;
    const std::string_view text(head, static_cast<std::size_t>(n));
    return kJournalHeadV1.starts_with(text) || kJournalHeadV2.starts_with(text);
}

AtomicFile* FileSet::Add(const fs::path& target) {
    // The folder the file is replaced in is held before anything there is
    // touched (the opening of the temporary file clears the target's
    // leftovers): a symlink may lead it into a folder of another run.
    std::error_code error;
    const fs::path resolved = ResolveLinks(target, error);
    if (!error) lock_.AlsoHold(FolderOf(resolved), error);
    if (error) {
        Failed(target, error);
        return nullptr;
    }
    // The temporary files that killed runs left beside the target stay: a
    // journal may name them, and the set clears them away once it has
    // committed (FileSetLock::RemoveStaleTemporaries).
    auto file = std::make_unique<AtomicFile>(target);
    if (!file->Open(AtomicFile::Leftovers::Keep)) {
        Failed(target, file->Error());
        return nullptr;
    }
    // Two names of the set that lead to one file would leave it holding
    // whichever was renamed last: the set is refused before any file of it
    // is replaced.
    for (const auto& earlier : files_) {
        if (SameEntry(earlier->ResolvedTarget(), file->ResolvedTarget())) {
            clash_ = earlier->Target();
            Failed(target, {});
            return nullptr;
        }
    }
    files_.push_back(std::move(file));
    return files_.back().get();
}

void FileSet::Remove(const fs::path& target) { removals_.push_back(target); }

void FileSet::Supersede(const fs::path& journal) { superseded_.push_back(journal); }

bool FileSet::Failed(const fs::path& target, std::error_code error) {
    failedTarget_ = target;
    error_ = error;
    return false;
}

bool FileSet::FailedPartWay(std::size_t from, const fs::path& target, std::error_code error) {
    for (std::size_t i = from; i < files_.size(); ++i) files_[i]->Keep();
    // The journal stays for the next run's recovery, as that of a run that
    // ended.
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
    journalFile_.clear();
    return Failed(target, error);
}

bool FileSet::WriteJournal() {
    // A journal that cannot be written is reported for the set's first file.
    const fs::path& named = files_.empty() ? journal_ : files_.front()->Target();
    const fs::path folder = lock_.Folder();
    std::string text(kJournalHeadV2);
    unsigned mode = 0;
    for (const auto& file : files_) {
        const std::optional<Identity> id = IdentityOf(file->TempPath());
        if (!id) return Failed(named, LastError());
        struct stat st {};
        if (::stat(file->TempPath().c_str(), &st) == 0) mode |= st.st_mode & 0666;
        text += JournalName(file->TempPath(), folder);
        text += '\0';
        text += JournalName(file->ResolvedTarget(), folder);
        text += '\0';
        text += IdentityText(*id);
        text += '\0';
        if (const std::optional<Identity> previous = IdentityOf(file->ResolvedTarget())) text += IdentityText(*previous);
        text += '\0';
    }
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        text += '\0';
        text += removals_[i].filename().string();
        text += '\0';
        text += removalIds_[i];
        text += '\0';
        text += '\0';
    }
    text += kJournalEnd;
    // The journal's descriptor, and with it the lock that CreateTemporary
    // took, is held for as long as the journal stands while the run goes
    // on: a temporary file whose lock is free is taken for a leftover.
    journalFd_ = CreateTemporary(journal_, 0600, journalFile_);
    if (journalFd_ < 0) return Failed(named, LastError());
    std::error_code error;
    // Whoever may read the set's files may read its journal: a reader that
    // cannot read it refuses the set.
    struct stat made {};
    bool ok = mode == 0 || (::fstat(journalFd_, &made) == 0 && (made.st_mode & 0777) == mode) ||
              ::fchmod(journalFd_, mode) == 0;
    if (!ok) error = LastError();
    ok = ok && WriteFully(journalFd_, text, journalFile_, 0, error);
    if (ok && ::fsync(journalFd_) != 0) {
        error = LastError();
        ok = false;
    }
    if (!ok) return Failed(named, error);
    SyncFolder(FolderOf(journalFile_));
    return true;
}

void FileSet::RemoveJournal(bool sync) {
    if (!journalFile_.empty()) {
        std::error_code ec;
        fs::remove(journalFile_, ec);
        if (sync) SyncFolder(FolderOf(journalFile_));
        journalFile_.clear();
    }
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
}

bool FileSet::Commit() {
    const fs::path& first = files_.empty() ? journal_ : files_.front()->Target();
    if (!lock_.Held()) return Failed(first, lock_.Error());
    // A file of the set that a symlink leads into another folder is
    // replaced there under that folder's lock too (taken when it was added).
    for (const auto& file : files_) {
        std::error_code error;
        if (!lock_.AlsoHold(FolderOf(file->ResolvedTarget()), error)) return Failed(file->Target(), error);
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        AtomicFile& file = *files_[i];
        if (!file.Finish() || !Step(FileSetStep::Finished, i)) return Failed(file.Target(), file.Error());
    }
    // A target may have become a folder or read-only while the others were
    // finished: checked again, all before the first rename.
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (!files_[i]->TargetReplaceable()) return Failed(files_[i]->Target(), {});
    // Only what the earlier set wrote is removed: a regular file of one of
    // the names, never a symlink (whatever it leads to), and never the file
    // that a file of the set replaces (a name another name's symlink leads
    // to).
    std::vector<fs::path> removals;
    for (const fs::path& target : removals_) {
        const std::optional<Identity> id = IdentityOf(target);
        if (!id || std::any_of(files_.begin(), files_.end(),
                               [&](const auto& file) { return SameEntry(target, file->ResolvedTarget()); }))
            continue;
        removals.push_back(target);
        removalIds_.push_back(IdentityText(*id));
    }
    // The journals this set supersedes go with its removals: until the set
    // has replaced its files they still say that the files are unfinished,
    // and a commit that fails before its first rename leaves them as they
    // were.
    for (const fs::path& journal : superseded_) {
        if (const std::optional<Identity> id = IdentityOf(journal)) {
            removals.push_back(journal);
            removalIds_.push_back(IdentityText(*id));
        }
    }
    removals_ = std::move(removals);
    if (!WriteJournal()) {
        RemoveJournal();
        return false;
    }
    if (!Step(FileSetStep::Journaled, 0)) {
        RemoveJournal();
        return Failed(first, {});
    }
    std::set<fs::path> folders;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        AtomicFile& file = *files_[i];
        if (!file.Replace(false)) {
            if (i == 0) {
                RemoveJournal();
                return Failed(file.Target(), file.Error());
            }
            return FailedPartWay(i, file.Target(), file.Error());
        }
        folders.insert(FolderOf(file.ResolvedTarget()));
        if (!Step(FileSetStep::Renamed, i)) return FailedPartWay(i + 1, file.Target(), {});
    }
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        // A file written under the name since the journal was, by anyone
        // else, is not the one to remove: it stays.
        const std::optional<Identity> now = IdentityOf(removals_[i]);
        std::error_code ec;
        if (now && IdentityText(*now) == removalIds_[i] && !RemoveFile(removals_[i], ec)) {
            for (const fs::path& folder : folders) SyncFolder(folder);
            return FailedPartWay(files_.size(), removals_[i], ec);
        }
        folders.insert(FolderOf(removals_[i]));
        if (!Step(FileSetStep::Removed, i)) return FailedPartWay(files_.size(), removals_[i], {});
    }
    for (const fs::path& folder : folders) SyncFolder(folder);
    // A journal left by a crash now would name only renamed files: the next
    // run would find nothing to do, so its removal need not wait for the disk.
    RemoveJournal(false);
    return true;
}

FileSet::Membership FileSet::UnfinishedSetOf(const fs::path& file) {
    // An empty name names no file, and so none of a set.
    if (file.empty()) return {};
    // The journal lies in the folder the set was written to: the one file
    // is named in, or, for a symlink to a file of the set, the one of the
    // file it leads to.
    std::vector<fs::path> folders{FolderOf(file)};
    std::error_code resolveError;
    const fs::path resolved = Resolved(file, resolveError);
    if (!resolveError && !SameFolder(FolderOf(resolved), folders.front())) folders.push_back(FolderOf(resolved));
    Membership membership;
    for (const fs::path& folder : folders) {
        std::vector<std::pair<fs::path, int>> journals;
        std::error_code ec;
        for (const fs::path& entry : FolderEntries(folder, ec))
            if (const int pid = JournalOwner(entry); pid != 0) journals.emplace_back(entry, pid);
        // A folder that cannot be listed may hold the journal of an
        // unfinished set.
        if (ec) {
            membership.unreadable = folder;
            membership.error = ec;
            return membership;
        }
        for (const auto& [path, pid] : journals) {
            Journal journal;
            std::error_code error;
            const JournalKind kind = ReadJournal(path, pid, false, journal, error);
            if (kind == JournalKind::Unreadable) {
                membership.unreadable = path;
                membership.error = error;
                return membership;
            }
            // Without its end mark no rename had begun: the set is whole.
            if (kind != JournalKind::Whole || !journal.complete) continue;
            const auto& entries = journal.entries;
            const bool unfinished = journal.lost || std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
                                        return StateOf(journal, e) != EntryState::Done;
                                    });
            if (unfinished && std::any_of(entries.begin(), entries.end(),
                                          [&](const JournalEntry& e) { return SameFile(e.target, file); })) {
                membership.journal = path;
                return membership;
            }
        }
    }
    return membership;
}

}  // namespace hq
