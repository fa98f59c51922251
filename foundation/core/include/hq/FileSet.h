// Replacing several files together, so that readers never find some of
// them from one run and the rest from another (the HEX files, binary image
// and information file of one ROM): every file is written to a temporary
// file of its own (AtomicFile), every target is checked to be replaceable,
// and only when all are complete are they renamed over their targets.
//
// The renames are announced first in a journal file beside the first
// target ("<journal>.tmp<pid>_<n>", flushed to disk), so that a run killed
// while renaming is finished by the next one: RecoverFolder renames what
// that run had left, and removes the journal once all of it is done.  A
// run killed before its journal was complete (even before the journal's
// first line was whole) leaves the old files as they were; its journal and
// temporary files are removed by the next run (RecoverFolder,
// RemoveStaleTemporaries).
//
// A set may also name files that the commit removes (files of the earlier
// set that the new one does not write, such as a binary image that is not
// kept or HEX files of more ROM units): they go after the renames,
// announced in the same journal, so that no file of the earlier set stays
// beside the new ones.  Only regular files are removed, never a symlink.
//
// Folders and files are matched by what they are (device and inode), not
// by how a path spells them: a set written into a folder reached through a
// symlink is the same set when its folder is named by another path.
//
// Until a killed run is recovered, readers of one of its files can ask
// whether the file belongs to such an unfinished set (UnfinishedSetOf).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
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

class FileSet {
public:
    // journal: the name the journal is made from, e.g. "<folder>/OUT.SET".
    explicit FileSet(std::filesystem::path journal);
    ~FileSet();  // removes the temporary files of an uncommitted set
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Adds a file of the set and opens its temporary file; nullptr when it
    // cannot be created.
    AtomicFile* Add(const std::filesystem::path& target);
    // Names a file that the commit removes when it is there as a regular
    // file (what an earlier set wrote); it must lie in the journal's folder.
    // A symlink of that name is neither removed nor followed, and a name
    // whose file a file of the set replaces is left alone.
    void Remove(const std::filesystem::path& target);

    // Finishes every file, checks every target, writes the journal,
    // renames and removes.  False when any of it failed: then no target was
    // replaced, unless the file system refused a rename or a removal that it
    // had just allowed, and FailedIndex() names the file (the number of
    // files for the journal and the removals).
    bool Commit();
    std::size_t FailedIndex() const { return failed_; }
    // The file of the set that a failed Add or Commit concerns: the target
    // that could not be written, replaced or removed; for the journal, the
    // first target (the journal is written for it and lies beside it).
    const std::filesystem::path& FailedTarget() const { return failedTarget_; }
    // The system's reason for that failure; empty when the target was
    // refused for what it is (a folder, a read-only file).
    std::error_code Error() const { return error_; }

    // A file of a killed run's set, its renames begun, that recovery could
    // not rename or remove, and the system's reason; file is empty when
    // nothing was left.
    struct Leftover {
        std::filesystem::path file;
        std::error_code error;
    };

    // Finishes the commits of killed runs whose journals lie in `folder`,
    // whatever their names, as long as they end in `extension` (journals
    // made from "<name><extension>"), and clears away the journals of runs
    // killed before their journal was complete, with the temporary files
    // they name.  A journal goes only when all of its work is done: one the
    // system refused in part stays for a later recovery, and the first file
    // refused of a set whose renames had begun is returned.
    static Leftover RecoverFolder(const std::filesystem::path& folder, std::string_view extension);

    // The journal of an unfinished set that names `file` (a run killed, or
    // still running, between its first rename and its last removal, so that
    // the set holds files of two runs); empty when file belongs to none.
    static std::filesystem::path UnfinishedSetOf(const std::filesystem::path& file);

    // Tests: called at every step; a false result fails the commit there
    // as a failing write would.  Null in the programs.
    using StepHook = bool (*)(FileSetStep step, std::size_t index);
    static void SetStepHook(StepHook hook);

private:
    bool WriteJournal();
    void RemoveJournal();
    bool Failed(std::size_t index, const std::filesystem::path& target, std::error_code error);

    std::filesystem::path journal_;
    std::filesystem::path journalFile_;
    std::vector<std::unique_ptr<AtomicFile>> files_;
    std::vector<std::filesystem::path> removals_;
    std::size_t failed_ = 0;
    std::filesystem::path failedTarget_;
    std::error_code error_;
};

}  // namespace hq
