// Replacing several files together, so that readers never find some of
// them from one run and the rest from another (the HEX files, binary image
// and information file of one ROM): every file is written to a temporary
// file of its own (AtomicFile), every target is checked to be replaceable,
// and only when all are complete are they renamed over their targets.
//
// One writer at a time replaces files in a folder: a FileSet commits only
// under its folder's FileSetLock, an exclusive lock (flock) on the folder
// that its writer holds from before it looks at the folder's files until
// its commit is over.  A second writer finds the lock held and is refused
// at once; it never waits.  A file of the set that a symlink leads into
// another folder is replaced under that folder's lock too, taken before
// anything in that folder is touched.
//
// The renames are announced first in a journal file beside the first
// target ("<name>.SET.tmp<pid>_<n>", flushed to disk), so that a run killed
// while renaming is finished by the next one: FileSetLock::Recover renames
// what that run had left, and removes the journal once all of it is done.
// Whether a journal's writer still runs is judged by the lock alone: under
// the lock, every journal of the folder is that of a run that ended.  A
// run killed before its journal was complete (even before the journal's
// first line was whole) leaves the old files as they were; its journal and
// the temporary files it names are removed by the next run's recovery
// (FileSetLock::Recover), and the temporary files of a run killed before
// its journal by the next run that commits
// (FileSetLock::RemoveStaleTemporaries).
//
// The journal names the files relative to its own folder and records what
// each file is (its length and time of change), so that a folder renamed,
// or mounted elsewhere, is still recovered, and recovery never renames or
// removes a file that is not the one the journal's run left: it looks at
// every file the journal names before it touches any, and a journal one of
// whose files can no longer be found as its run left them (a file a later
// run wrote under one of its names, a copy) is carried out not at all.  It
// keeps its set unfinished until a later recovery finds them, or a set that
// replaces every one of its names supersedes it.  The journal takes the
// mode of the set's files, so that whoever may read the files may read the
// journal.
//
// A set may also name files that the commit removes (files of the earlier
// set that the new one does not write, such as a binary image that is not
// kept or HEX files of more ROM units): they go after the renames,
// announced in the same journal, so that no file of the earlier set stays
// beside the new ones.  Only regular files are removed, never a symlink.
// Once the first rename is done, a step the system refuses keeps the
// journal (and the temporary files not yet renamed), so that the set stays
// unfinished to its readers until a later recovery finishes it.
//
// Folders and files are matched by what they are (device and inode), not
// by how a path spells them: a set written into a folder reached through a
// symlink is the same set when its folder is named by another path.
//
// The journal is written as a temporary file, whose lock its run holds for
// as long as the journal stands while the run goes on; no save takes it for
// a leftover (AtomicFile), and only its own run or a recovery under the
// folder's lock removes it.  The temporary files that journals name stay
// until their sets are recovered or superseded: a set clears away the
// leftovers of its names only once it has committed.
//
// Until a killed run is recovered, readers of one of its files can ask
// whether the file belongs to such an unfinished set (UnfinishedSetOf).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "hq/AtomicFile.h"

namespace hq {

// The steps of a commit, for tests that stop a run at each of them.
enum class FileSetStep {
    Finished,   // file `index` is complete on disk
    Journaled,  // the journal is on disk (index 0)
    Renamed,    // file `index` has replaced its target
    Removed,    // removal `index` (counted among those the journal names) is done
};

// What recovery left of a killed run's set, and why.
struct FileSetLeftover {
    enum class Kind {
        Refused,     // the system refused to rename or remove `file`, or the lock of its folder (another run's), for `error`
        Lost,        // its files are no longer as the run left them (copied, changed, out of reach)
        Unreadable,  // the journal cannot be read, for `error`
        Unlisted,    // the folder `file` cannot be listed (or its lock is not held), for `error`: its journals cannot be found
    };
    Kind kind = Kind::Refused;
    std::filesystem::path journal;  // empty for Unlisted
    std::filesystem::path file;     // Refused: the file in the way; Unlisted: the folder; else the journal
    std::error_code error;
    // Lost: the names of the set's files, relative to the folder.
    std::vector<std::string> names;
};

// The lock of a folder that sets of files are replaced in (see above).
class FileSetLock {
public:
    // Takes the lock without waiting.
    explicit FileSetLock(std::filesystem::path folder);
    ~FileSetLock();  // gives the lock up
    FileSetLock(const FileSetLock&) = delete;
    FileSetLock& operator=(const FileSetLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // The reason a lock was not taken is that another writer holds it.
    static bool Busy(std::error_code error) { return error == std::errc::resource_unavailable_try_again; }
    // Why the lock is not held: Busy's, or the system's reason (a folder
    // that does not exist or cannot be read).
    std::error_code Error() const { return error_; }
    const std::filesystem::path& Folder() const { return folder_; }
    // Takes the lock of another folder too, without waiting, until this
    // lock goes: a file of a set that a symlink leads there is replaced
    // under both.  True when it is held (or is this lock's own folder);
    // false with the reason in error (Busy's for another writer's lock).
    bool AlsoHold(const std::filesystem::path& folder, std::error_code& error);

    // Finishes the commits of killed runs whose journals lie in the folder,
    // whatever the names of their sets, and clears away the journals of
    // runs killed before their journal was complete, with the temporary
    // files they name.  A journal goes only when all of its work is done;
    // one the system refused in part, one leading into a folder whose lock
    // cannot be taken too, one whose files are lost (carried out not at
    // all) and one that cannot be read stay, each returned as what it left
    // (nothing left: an empty result); a folder that cannot be listed is
    // returned as Unlisted.  Only while the lock is held.
    std::vector<FileSetLeftover> Recover();
    // Removes the temporary files of targets that no writer holds, as
    // hq::RemoveStaleTemporaries does, but those that a journal in their
    // folder names: they stay for the recovery of its set.  Only while the
    // lock (and that of each folder concerned) is held.
    void RemoveStaleTemporaries(const std::vector<std::filesystem::path>& targets);

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    std::error_code error_;
    std::vector<std::unique_ptr<FileSetLock>> others_;  // AlsoHold's
};

// How the files of a lost set (FileSetLeftover::Kind::Lost) stand to the
// files of a run: none of them, some, or every one is one of the run's
// files (the same name in the same folder, or the file a symlink among the
// run's names leads to).
enum class LostSetCover { None, Part, Whole };
LostSetCover CoverOf(const FileSetLeftover& lost, const std::vector<std::filesystem::path>& files);

class FileSet {
public:
    // A set whose journal is "<name>.SET" in the folder of lock, which it
    // commits under.
    FileSet(FileSetLock& lock, std::string_view name);
    // Removes the temporary files of an uncommitted set.  A commit that
    // an exception (memory that ran out) ended part way is given up as a
    // failed one: before its first rename, its journal goes with them;
    // after, the journal and the temporary files not yet renamed stay for
    // the next recovery.
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    static constexpr std::string_view kJournalExtension = ".SET";

    // Adds a file of the set and opens its temporary file, once the lock of
    // the folder it is replaced in is held; nullptr when that lock cannot
    // be taken (another writer's: Error() is Busy's), when the temporary
    // file cannot be created, or when target leads to the same file as a
    // target added before (Clash() names that one).
    AtomicFile* Add(const std::filesystem::path& target);
    // Names a file that the commit removes when it is there as a regular
    // file (what an earlier set wrote); it must lie in the journal's folder.
    // A symlink of that name is neither removed nor followed, and a name
    // whose file a file of the set replaces is left alone.
    void Remove(const std::filesystem::path& target);
    // A journal that recovery found lost (FileSetLeftover::Kind::Lost),
    // every file of whose set this set replaces or removes: it is removed
    // with the set's removals (named in its journal, so that the recovery
    // of a run killed after its first rename removes it too); a commit
    // that fails before its first rename leaves it.
    void Supersede(const std::filesystem::path& journal);

    // Finishes every file, checks every target, writes the journal,
    // renames and removes.  False when any of it failed: then no target was
    // replaced and the folder is as it was, unless the file system refused
    // a rename or a removal after the first rename (the journal then
    // stays).
    bool Commit();
    // The file of the set that a failed Add or Commit concerns: the target
    // that could not be written, replaced or removed; for the journal and
    // the lock, the first target (the journal is written for it and lies
    // beside it).
    const std::filesystem::path& FailedTarget() const { return failedTarget_; }
    // The system's reason for that failure; empty when the target was
    // refused for what it is (a folder, a read-only file, the file of
    // another target).
    std::error_code Error() const { return error_; }
    // The target added before that the target of a refused Add leads to.
    const std::filesystem::path& Clash() const { return clash_; }

    // What a reader of `file` is told about its set: the journal of an
    // unfinished set that names the file (a run killed, or still running,
    // between its first rename and its last removal, so that the set holds
    // files of two runs, or one whose files are lost); or a journal or
    // folder that cannot be read, so that whether the set is whole cannot
    // be told.
    struct Membership {
        std::filesystem::path journal;
        std::filesystem::path unreadable;
        std::error_code error;  // why `unreadable` cannot be read
        bool Whole() const { return journal.empty() && unreadable.empty(); }
    };
    static Membership UnfinishedSetOf(const std::filesystem::path& file);

    // Whether the file open as fd may be a journal of a set: it begins
    // with a journal's header, or is a journal cut off in its header (empty
    // too), or cannot be read to tell.
    static bool MayBeJournal(int fd);

    // Tests: called at every step; a false result fails the commit there
    // as a failing write would.  Null in the programs.
    using StepHook = bool (*)(FileSetStep step, std::size_t index);
    static void SetStepHook(StepHook hook);

private:
    bool WriteJournal();
    // Removes the journal (flushing the folder's entries to disk when sync)
    // and gives its lock up.
    void RemoveJournal(bool sync = true);
    bool Failed(const std::filesystem::path& target, std::error_code error);
    // Stops a commit whose renames have begun: the journal and the
    // temporary files from file `from` on stay for the next recovery.
    bool FailedPartWay(std::size_t from, const std::filesystem::path& target, std::error_code error);

    FileSetLock& lock_;
    std::filesystem::path journal_;
    std::filesystem::path journalFile_;
    int journalFd_ = -1;  // the journal, held open for its lock while it stands
    std::vector<std::unique_ptr<AtomicFile>> files_;
    std::vector<std::filesystem::path> removals_;
    std::vector<std::string> removalIds_;  // what each file to remove is, as the journal records it
    std::vector<std::filesystem::path> superseded_;
    std::filesystem::path failedTarget_;
    std::error_code error_;
    std::filesystem::path clash_;
};

}  // namespace hq
