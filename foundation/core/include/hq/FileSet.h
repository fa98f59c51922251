// Replacing several files together, so that readers never find some of
// them from one run and the rest from another (the HEX files, binary image
// and information file of one ROM): every file is written to a temporary
// file of its own (AtomicFile), every target is checked to be replaceable,
// and only when all are complete are they renamed over their targets.
//
// The renames are announced first in a journal file beside the first
// target ("<journal>.tmp<pid>_<n>", flushed to disk), so that a run killed
// while renaming is finished by the next one: Recover renames what that run
// had left, and removes the journal.  A run killed before its journal was
// complete leaves the old files as they were; its temporary files are
// removed by the next run (RemoveStaleTemporaries).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "hq/AtomicFile.h"

namespace hq {

// The steps of a commit, for tests that stop a run at each of them.
enum class FileSetStep {
    Finished,   // file `index` is complete on disk
    Journaled,  // the journal is on disk (index 0)
    Renamed,    // file `index` has replaced its target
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

    // Finishes every file, checks every target, writes the journal and
    // renames.  False when any of it failed: then no target was replaced,
    // unless the file system refused a rename that it had just allowed, and
    // FailedIndex() names the file (the number of files for the journal).
    bool Commit();
    std::size_t FailedIndex() const { return failed_; }

    // Finishes the commit of a killed run whose journal named `journal`
    // (the same name as given to FileSet), and removes journals of runs
    // killed before their journal was complete.
    static void Recover(const std::filesystem::path& journal);

    // Tests: called at every step; a false result fails the commit there
    // as a failing write would.  Null in the programs.
    using StepHook = bool (*)(FileSetStep step, std::size_t index);
    static void SetStepHook(StepHook hook);

private:
    bool WriteJournal();
    void RemoveJournal();

    std::filesystem::path journal_;
    std::filesystem::path journalFile_;
    std::vector<std::unique_ptr<AtomicFile>> files_;
    std::size_t failed_ = 0;
};

}  // namespace hq
