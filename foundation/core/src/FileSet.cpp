#include "hq/FileSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace hq {

namespace fs = std::filesystem;

namespace {

FileSet::StepHook g_hook = nullptr;

bool Step(FileSetStep step, std::size_t index) { return g_hook == nullptr || g_hook(step, index); }

constexpr std::string_view kJournalHead = "HQ7 FILE SET 1\n";
constexpr std::string_view kJournalEnd = "END\n";
constexpr std::uintmax_t kLargestJournal = 1u << 20;

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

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

// One entry of a journal: a temporary file renamed over its target, or
// (temp empty) a target that the set removes.
struct JournalEntry {
    fs::path temp;
    fs::path target;
};

struct Journal {
    std::vector<JournalEntry> entries;
    bool complete = false;  // the end mark is there: the renames may have begun
};

// A journal's entries.  Only a temporary file of the journal's own process,
// beside its target and named after it, is taken, and only a removal in
// the journal's own folder (by whatever path the journal names it): a
// journal cannot move or remove any other file.
std::vector<JournalEntry> JournalEntries(std::string_view body, int pid, const fs::path& journalFolder) {
    std::vector<JournalEntry> entries;
    const std::string marker = ".tmp" + std::to_string(pid) + "_";
    while (!body.empty()) {
        const std::size_t a = body.find('\0');
        if (a == std::string_view::npos) break;
        const std::size_t b = body.find('\0', a + 1);
        if (b == std::string_view::npos) break;
        const fs::path temp(std::string(body.substr(0, a)));
        const fs::path target(std::string(body.substr(a + 1, b - a - 1)));
        body.remove_prefix(b + 1);
        if (target.empty() || !target.has_filename()) continue;
        if (temp.empty()) {
            if (target.is_absolute() && SameFolder(target.parent_path(), journalFolder))
                entries.push_back({temp, target});
            continue;
        }
        const std::string name = temp.filename().string();
        const std::string expected = target.filename().string() + marker;
        if (temp.parent_path() != target.parent_path() || name.compare(0, expected.size(), expected) != 0) continue;
        entries.push_back({temp, target});
    }
    return entries;
}

// What a file named as a journal holds.
enum class JournalKind {
    None,      // no journal of ours: another content, or (mineOnly) another user's
    CutShort,  // cut off before its header was whole: its run had committed nothing
    Whole,     // a header, then entries (and the end mark once complete)
};

// Reads the journal file `file` of process pid.
JournalKind ReadJournal(const fs::path& file, int pid, bool mineOnly, Journal& journal) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return JournalKind::None;
    if (mineOnly && st.st_uid != ::geteuid()) return JournalKind::None;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(file, bytes, kLargestJournal)) return JournalKind::None;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A run killed while it wrote the header's first bytes leaves them alone
    // (or an empty file): a journal that never named a file.
    if (text.size() < kJournalHead.size())
        return kJournalHead.starts_with(text) ? JournalKind::CutShort : JournalKind::None;
    if (!text.starts_with(kJournalHead)) return JournalKind::None;
    text.remove_prefix(kJournalHead.size());
    journal.complete = text.ends_with(kJournalEnd);
    if (journal.complete) text.remove_suffix(kJournalEnd.size());
    journal.entries = JournalEntries(text, pid, FolderOf(file));
    return JournalKind::Whole;
}

// The entry is still to be carried out: a temporary file not yet renamed,
// or a file to remove that is still there as the earlier set wrote it.
bool Pending(const JournalEntry& entry) { return IsRegularFile(entry.temp.empty() ? entry.target : entry.temp); }

// The entry is work the journal's run left undone.  Every temporary file
// was complete before the journal was: once the end mark is there, the
// renames and removals are to be finished.  Without it the run never began
// them, and only its temporary files are to go.
bool Undone(const Journal& journal, const JournalEntry& entry) {
    return Pending(entry) && (journal.complete || !entry.temp.empty());
}

// Carries out what the journal's run left undone, then removes the journal.
// A journal whose work the system refused in part stays for the next
// recovery; for a set whose renames may have begun, the first file refused
// is returned with the reason (the temporary files of a run that committed
// nothing keep the old set whole, wherever they are left).
FileSet::Leftover RecoverJournal(const fs::path& file, int pid) {
    Journal journal;
    if (ReadJournal(file, pid, true, journal) == JournalKind::None) return {};
    FileSet::Leftover left;
    bool undone = false;
    for (const JournalEntry& entry : journal.entries) {
        if (!Undone(journal, entry)) continue;  // carried out already, or never begun
        std::error_code ec;
        if (entry.temp.empty()) {
            fs::remove(entry.target, ec);
        } else if (journal.complete) {
            fs::rename(entry.temp, entry.target, ec);
        } else {
            fs::remove(entry.temp, ec);
        }
        SyncFolder(FolderOf(entry.target));
        if (Undone(journal, entry)) {
            undone = true;
            if (journal.complete && left.file.empty()) left = {entry.target, ec};
        }
    }
    if (undone) return left;
    std::error_code ec;
    fs::remove(file, ec);
    SyncFolder(FolderOf(file));
    return {};
}

}  // namespace

FileSet::FileSet(fs::path journal) : journal_(std::move(journal)) {}

FileSet::~FileSet() { files_.clear(); }

void FileSet::SetStepHook(StepHook hook) { g_hook = hook; }

AtomicFile* FileSet::Add(const fs::path& target) {
    auto file = std::make_unique<AtomicFile>(target);
    if (!file->Open()) {
        Failed(files_.size(), target, file->Error());
        return nullptr;
    }
    files_.push_back(std::move(file));
    return files_.back().get();
}

void FileSet::Remove(const fs::path& target) { removals_.push_back(target); }

bool FileSet::Failed(std::size_t index, const fs::path& target, std::error_code error) {
    failed_ = index;
    failedTarget_ = target;
    error_ = error;
    return false;
}

bool FileSet::WriteJournal() {
    std::string text(kJournalHead);
    for (const auto& file : files_) {
        text += fs::absolute(file->TempPath()).string();
        text += '\0';
        text += fs::absolute(file->ResolvedTarget()).string();
        text += '\0';
    }
    for (const fs::path& target : removals_) {
        text += '\0';
        text += fs::absolute(target).string();
        text += '\0';
    }
    text += kJournalEnd;
    // A journal that cannot be written is reported for the set's first file.
    const fs::path& named = files_.empty() ? journal_ : files_.front()->Target();
    const int fd = CreateTemporary(journal_, 0600, journalFile_);
    if (fd < 0) return Failed(files_.size(), named, std::error_code(errno, std::generic_category()));
    std::error_code error;
    bool ok = WriteFully(fd, text, journalFile_, 0, error);
    if (ok && ::fsync(fd) != 0) {
        error.assign(errno, std::generic_category());
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error.assign(errno, std::generic_category());
        ok = false;
    }
    if (!ok) return Failed(files_.size(), named, error);
    SyncFolder(FolderOf(journalFile_));
    return true;
}

void FileSet::RemoveJournal() {
    if (journalFile_.empty()) return;
    std::error_code ec;
    fs::remove(journalFile_, ec);
    SyncFolder(FolderOf(journalFile_));
    journalFile_.clear();
}

bool FileSet::Commit() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        AtomicFile& file = *files_[i];
        if (!file.Finish() || !Step(FileSetStep::Finished, i)) return Failed(i, file.Target(), file.Error());
    }
    // A target may have become a folder or read-only while the others were
    // finished: checked again, all before the first rename.
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (!files_[i]->TargetReplaceable()) return Failed(i, files_[i]->Target(), {});
    failed_ = files_.size();
    // Only what the earlier set wrote is removed: a regular file of one of
    // the names, never a symlink (whatever it leads to), and never the file
    // that a file of the set replaces (a name another name's symlink leads
    // to).
    std::erase_if(removals_, [&](const fs::path& target) {
        return !IsRegularFile(target) || std::any_of(files_.begin(), files_.end(), [&](const auto& file) {
                   return SameEntry(target, file->ResolvedTarget());
               });
    });
    if (!WriteJournal()) {
        RemoveJournal();
        return false;
    }
    if (!Step(FileSetStep::Journaled, 0)) {
        RemoveJournal();
        return Failed(files_.size(), files_.empty() ? journal_ : files_.front()->Target(), {});
    }
    std::set<fs::path> folders;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        AtomicFile& file = *files_[i];
        if (!file.Replace(false)) {
            RemoveJournal();
            return Failed(i, file.Target(), file.Error());
        }
        folders.insert(FolderOf(file.ResolvedTarget()));
        Step(FileSetStep::Renamed, i);
    }
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        const fs::path& target = removals_[i];
        std::error_code ec;
        if (!fs::remove(target, ec) && ec) {
            RemoveJournal();
            return Failed(files_.size(), target, ec);
        }
        folders.insert(FolderOf(target));
        Step(FileSetStep::Removed, i);
    }
    for (const fs::path& folder : folders) SyncFolder(folder);
    // A journal left by a crash now would name only renamed files: the next
    // run would find nothing to do, so its removal need not wait for the disk.
    std::error_code ec;
    fs::remove(journalFile_, ec);
    journalFile_.clear();
    return true;
}

fs::path FileSet::UnfinishedSetOf(const fs::path& file) {
    // An empty name names no file, and so none of a set.
    if (file.empty()) return {};
    // The journal lies in the folder the set was written to: the one file
    // is named in, or, for a symlink to a file of the set, the one of the
    // file it leads to.
    std::vector<fs::path> folders{FolderOf(file)};
    std::error_code resolveError;
    const fs::path resolved = Resolved(file, resolveError);
    if (!resolveError && !SameFolder(FolderOf(resolved), folders.front())) folders.push_back(FolderOf(resolved));
    for (const fs::path& folder : folders) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const int pid = TemporaryOwner(it->path());
            Journal journal;
            // Without its end mark no rename had begun: the set is whole.
            if (pid == 0 || ReadJournal(it->path(), pid, false, journal) != JournalKind::Whole || !journal.complete)
                continue;
            const auto& entries = journal.entries;
            if (std::any_of(entries.begin(), entries.end(), Pending) &&
                std::any_of(entries.begin(), entries.end(),
                            [&](const JournalEntry& e) { return SameFile(e.target, file); }))
                return it->path();
        }
    }
    return {};
}

FileSet::Leftover FileSet::RecoverFolder(const fs::path& folder, std::string_view extension) {
    Leftover first;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // "<name><extension>.tmp<pid>_<n>", of a process that no longer runs.
        const std::string name = it->path().filename().string();
        const std::size_t tmp = name.rfind(".tmp");
        if (tmp == std::string::npos || !std::string_view(name).substr(0, tmp).ends_with(extension)) continue;
        const int pid = StaleTemporaryOwner(it->path(), it->path().parent_path() / name.substr(0, tmp));
        if (pid == 0) continue;
        Leftover left = RecoverJournal(it->path(), pid);
        if (first.file.empty()) first = std::move(left);
    }
    return first;
}

}  // namespace hq
