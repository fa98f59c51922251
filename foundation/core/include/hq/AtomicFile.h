// Writing a file that may replace a user's file: the new content goes to a
// temporary file in the same folder and is renamed over the target only
// when it is complete, so a failed save leaves the old file as it was.
//
// The temporary file ("<name>.tmp<pid>_<n>") is created exclusively, is
// flushed to disk before the rename and takes the target's mode (and owner
// where the system allows); for a name so long that the temporary name
// would pass the system's limit on names, "<name>" is the name cut short
// (TemporaryStem).  A symlink is followed: the file it points to is
// replaced and the link stays; a loop of links is refused, as an open
// refuses it.  A target that nobody may write, that this user may not
// write, or that is not a file (a folder, a device), is refused by Commit
// and left as it was.  The writer holds a lock (flock) on its temporary
// file from its creation until it has replaced the target or is given up;
// a temporary file of the target whose lock is free is no save's work in
// progress (a save that was killed left it, or a set of files kept it for
// its journal, Keep), and the next save of that target removes it.  The
// temporary files of a name ending in ".SET" that read as journals are
// never removed so: that is how the journals of sets of files are named
// (FileSet), and only a set's recovery removes a journal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "hq/InputFile.h"  // ReadWholeFile

namespace hq {

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();  // removes the temporary file unless it replaced its target or was kept (Keep)
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // What Open does with the temporary files that killed saves of the
    // target left: removes those no writer holds, or (for a file of a set,
    // whose folder may hold a journal naming them) leaves them.
    enum class Leftovers { Remove, Keep };
    // Opens the temporary file; false when it cannot be created.
    bool Open(Leftovers leftovers = Leftovers::Remove);
    std::ostream& Stream() { return out_; }
    bool Write(std::span<const std::uint8_t> data);
    bool Write(std::string_view text);
    // Flushes, renames over the target and closes; false (target untouched)
    // when any write failed, the target is read-only or the rename failed.
    bool Commit();
    // Commit in two steps, for files replaced together (FileSet): Finish
    // flushes the temporary file to disk with the target's mode and checks
    // that the target may be replaced (false: the temporary file is gone);
    // Replace renames it over the target (and flushes the folder's entries
    // to disk unless the caller does that once for several files).
    bool Finish();
    // A failed Replace leaves the temporary file until the object goes.
    bool Replace(bool syncFolder = true);
    // After Finish: the temporary file stays where it is when the object
    // goes (a set's journal names it, for the recovery of the set), and its
    // lock is given up now.
    void Keep();
    // The target may still be replaced (after Finish, just before Replace).
    bool TargetReplaceable() const;
    // The temporary file has replaced its target.
    bool Replaced() const { return committed_; }

    const std::filesystem::path& Target() const { return target_; }
    // The file a commit replaces: the target with symlinks followed (known
    // once Open succeeded).
    const std::filesystem::path& ResolvedTarget() const { return resolved_; }
    const std::filesystem::path& TempPath() const { return temp_; }

    // Why the first failing step failed, as the system said (disk full,
    // a read-only file system, input/output error, ...); empty when nothing
    // failed or the target was refused for what it is (see WriteProblem).
    std::error_code Error() const { return error_; }

private:
    class Buffer;
    // Closes the stream and the temporary file's descriptor.
    void Close();
    void Discard();
    bool MayTakeThePlaceOfTarget();
    bool Fail(int error);

    std::filesystem::path target_;
    std::filesystem::path resolved_;  // the target with symlinks followed
    std::filesystem::path temp_;
    std::error_code error_;
    std::unique_ptr<Buffer> buffer_;  // writes the temporary file's descriptor
    std::ostream out_;
    int fd_ = -1;  // the temporary file, kept open for fsync, the mode and its lock
    bool committed_ = false;
};

// Writes all of bytes to fd, the temporary file `file`, at its offset
// `at`; false with the system's reason in error when a write fails.
bool WriteFully(int fd, std::string_view bytes, const std::filesystem::path& file, std::uint64_t at,
                std::error_code& error);

// Tests: called before every write of a temporary file (an AtomicFile's or
// a FileSet's journal) with the file, the offset the write goes to (the
// bytes before it, for a file written from its start) and the bytes to
// write; a non-zero result fails that write with this errno
// value, as a full disk or a failing device would.  Null in the programs.
using WriteFaultHook = int (*)(const std::filesystem::path& file, std::uint64_t at, std::size_t length);
void SetWriteFaultHook(WriteFaultHook hook);

// Whether a save may replace target (symlinks followed): a regular file
// that someone may write and this user may write, or no file of that name
// yet.  The check every save makes before it replaces a file, for callers
// that refuse a file before they work on it.  When it is refused, error
// takes the system's reason (a read-only file system, a permission, a
// loop of links) or stays empty when the file is refused for what it is
// (a folder, a device, a file marked read-only).
bool MayReplaceFile(const std::filesystem::path& target, std::error_code& error);

// Tests: asked, with the file concerned, wherever a save asks the system
// whether it may write (MayReplaceFile for the target, the creation of a
// temporary file for the file it is made beside, RemoveFile for the file
// it removes); a non-zero result is taken as the system's refusal with
// this errno value, as a read-only file system or a file marked immutable
// gives.  Null in the programs.
using RefusalHook = int (*)(const std::filesystem::path& file);
void SetRefusalHook(RefusalHook hook);

// The file a save of path replaces: symbolic links followed to their end
// (a dangling link gives the file it names).  A loop of links, or a chain
// longer than the system follows, gives the system's loop error in error.
std::filesystem::path ResolveLinks(std::filesystem::path path, std::error_code& error);

// What the name of a temporary file made for target begins with, before
// ".tmp<pid>_<n>": target's name, or, where the whole would pass the
// limit of its folder's file system on names, the name with its stem cut
// short and its extension kept.
std::string TemporaryStem(const std::filesystem::path& target);

// Creates "<stem>.tmp<pid>_<n>" beside `beside` (TemporaryStem) exclusively
// for writing with mode (less the umask), and locks it for as long as the
// descriptor is open; its descriptor, and its name in created, or -1.
int CreateTemporary(const std::filesystem::path& beside, unsigned mode, std::filesystem::path& created);

// The process id in a temporary file's name "<any name>.tmp<pid>_<n>",
// whether or not that process still runs; 0 for other names.
int TemporaryOwner(const std::filesystem::path& file);

// Removes a file the way the saves give up a file (the tests' refusal hook
// is asked first); false with the system's reason in error.
bool RemoveFile(const std::filesystem::path& file, std::error_code& error);

// Flushes a folder's entries (new names, renames) to disk.
void SyncFolder(const std::filesystem::path& folder);

// The lock of a temporary file that no writer holds any more (a leftover),
// taken without waiting and held while the object lives, so that the file
// can be read and removed as a leftover while no writer takes it back.
class LeftoverLock {
public:
    explicit LeftoverLock(const std::filesystem::path& file);
    ~LeftoverLock();
    LeftoverLock(const LeftoverLock&) = delete;
    LeftoverLock& operator=(const LeftoverLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // Why it is not held: resource_unavailable_try_again (its writer holds
    // it), no_such_file_or_directory (the file is gone, or another file
    // took its name meanwhile), or the system's reason.
    std::error_code Error() const { return error_; }
    // The file, open for reading where its mode allows, else for writing.
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::error_code error_;
};

// Removes the temporary files of target whose lock no writer holds (saves
// killed part way left them, or a failed set kept them), whatever process
// their name gives; never a set's journal (see above: of a target named
// "<name>.SET", a file that begins as a journal, or cannot be read, stays).
// AtomicFile::Open does this for its own target.
void RemoveStaleTemporaries(const std::filesystem::path& target);
// The same for several targets, each folder looked through once; the files
// in keep (a journal names them for the recovery of its set) stay.
void RemoveStaleTemporaries(const std::vector<std::filesystem::path>& targets,
                            const std::vector<std::filesystem::path>& keep = {});

// Writes a whole file through an AtomicFile.
bool WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> data);
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view text);

}  // namespace hq
