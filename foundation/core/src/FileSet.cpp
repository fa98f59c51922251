#include "hq/FileSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A journal's pairs of temporary file and target.  Only a temporary file
// of the journal's own process, beside its target and named after it, is
// taken: a journal cannot move any other file.
std::vector<std::pair<fs::path, fs::path>> JournalPairs(std::string_view body, int pid) {
    std::vector<std::pair<fs::path, fs::path>> pairs;
    const std::string marker = ".tmp" + std::to_string(pid) + "_";
    while (!body.empty()) {
        const std::size_t a = body.find('\0');
        if (a == std::string_view::npos) break;
        const std::size_t b = body.find('\0', a + 1);
        if (b == std::string_view::npos) break;
        const fs::path temp(std::string(body.substr(0, a)));
        const fs::path target(std::string(body.substr(a + 1, b - a - 1)));
        body.remove_prefix(b + 1);
        const std::string name = temp.filename().string();
        const std::string expected = target.filename().string() + marker;
        if (temp.parent_path() != target.parent_path() || name.compare(0, expected.size(), expected) != 0) continue;
        pairs.emplace_back(temp, target);
    }
    return pairs;
}

void RecoverJournal(const fs::path& journal, int pid) {
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(journal, bytes, kLargestJournal)) return;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, kJournalHead.size()) != kJournalHead) return;  // not a journal of ours
    text.remove_prefix(kJournalHead.size());
    const bool complete = text.size() >= kJournalEnd.size() && text.substr(text.size() - kJournalEnd.size()) == kJournalEnd;
    if (complete) text.remove_suffix(kJournalEnd.size());
    std::error_code ec;
    for (const auto& [temp, target] : JournalPairs(text, pid)) {
        if (!fs::is_regular_file(fs::symlink_status(temp, ec))) continue;  // renamed already, or never made
        // Every temporary file was complete before the journal was: the
        // killed run's renames are finished.  Without the end mark the run
        // never began to rename, and its files go.
        if (complete) fs::rename(temp, target, ec);
        else fs::remove(temp, ec);
        SyncFolder(FolderOf(target));
    }
    fs::remove(journal, ec);
    SyncFolder(FolderOf(journal));
}

}  // namespace

FileSet::FileSet(fs::path journal) : journal_(std::move(journal)) {}

FileSet::~FileSet() { files_.clear(); }

void FileSet::SetStepHook(StepHook hook) { g_hook = hook; }

AtomicFile* FileSet::Add(const fs::path& target) {
    auto file = std::make_unique<AtomicFile>(target);
    if (!file->Open()) return nullptr;
    files_.push_back(std::move(file));
    return files_.back().get();
}

bool FileSet::WriteJournal() {
    std::string text(kJournalHead);
    for (const auto& file : files_) {
        text += fs::absolute(file->TempPath()).string();
        text += '\0';
        text += fs::absolute(file->ResolvedTarget()).string();
        text += '\0';
    }
    text += kJournalEnd;
    const int fd = CreateTemporary(journal_, 0600, journalFile_);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) SyncFolder(FolderOf(journalFile_));
    return ok;
}

void FileSet::RemoveJournal() {
    if (journalFile_.empty()) return;
    std::error_code ec;
    fs::remove(journalFile_, ec);
    SyncFolder(FolderOf(journalFile_));
    journalFile_.clear();
}

bool FileSet::Commit() {
    for (failed_ = 0; failed_ < files_.size(); ++failed_)
        if (!files_[failed_]->Finish() || !Step(FileSetStep::Finished, failed_)) return false;
    // A target may have become a folder or read-only while the others were
    // finished: checked again, all before the first rename.
    for (failed_ = 0; failed_ < files_.size(); ++failed_)
        if (!files_[failed_]->TargetReplaceable()) return false;
    failed_ = files_.size();
    if (!WriteJournal() || !Step(FileSetStep::Journaled, 0)) {
        RemoveJournal();
        return false;
    }
    std::set<fs::path> folders;
    for (failed_ = 0; failed_ < files_.size(); ++failed_) {
        if (!files_[failed_]->Replace(false)) {
            RemoveJournal();
            return false;
        }
        folders.insert(FolderOf(files_[failed_]->ResolvedTarget()));
        Step(FileSetStep::Renamed, failed_);
    }
    for (const fs::path& folder : folders) SyncFolder(folder);
    // A journal left by a crash now would name only renamed files: the next
    // run would find nothing to do, so its removal need not wait for the disk.
    std::error_code ec;
    fs::remove(journalFile_, ec);
    journalFile_.clear();
    return true;
}

void FileSet::Recover(const fs::path& journal) {
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(journal), ec), end; !ec && it != end; it.increment(ec)) {
        const int pid = StaleTemporaryOwner(it->path(), journal);
        if (pid != 0) RecoverJournal(it->path(), pid);
    }
}

}  // namespace hq
