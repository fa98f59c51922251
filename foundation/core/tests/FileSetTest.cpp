#include "hq/FileSet.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hq/Allocations.h"
#include "hq/KilledRun.h"
#include "hq/NoFreeDescriptor.h"
#include "hq/TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::vector<std::uint8_t> bytes;
    if (!hq::ReadWholeFile(p, bytes)) return "<none>";
    return std::string(bytes.begin(), bytes.end());
}

void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::size_t Entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// What the next writer into folder finds: recovery under the folder's lock.
std::vector<hq::FileSetLeftover> Recover(const fs::path& folder) {
    hq::FileSetLock lock(folder);
    EXPECT_TRUE(lock.Held()) << folder;
    return lock.Recover();
}

// One unit written over OUT1.HEX and OUT2.HEX in folder: OUT.HEX and
// OUT.INF written, the two old units removed, and with them the journals
// of the lost sets it supersedes.
bool WriteOneUnit(const fs::path& folder, const std::vector<hq::FileSetLeftover>& superseding = {}) {
    hq::FileSetLock lock(folder);
    hq::FileSet set(lock, "OUT");
    for (const hq::FileSetLeftover& lost : superseding) set.Supersede(lost.journal);
    hq::AtomicFile* hex = set.Add(folder / "OUT.HEX");
    hq::AtomicFile* info = set.Add(folder / "OUT.INF");
    if (!hex || !info || !hex->Write(std::string("new unit")) || !info->Write(std::string("new info"))) return false;
    set.Remove(folder / "OUT1.HEX");
    set.Remove(folder / "OUT2.HEX");
    return set.Commit();
}

TEST(FileSet, ATargetThatCannotBeReplacedLeavesEveryTargetAsItWas) {
    hq::test::TestFolder dir("hq_fileset_");
    Put(dir.Path() / "a", "old a");
    fs::create_directories(dir.Path() / "b");
    {
        hq::FileSetLock lock(dir.Path());
        hq::FileSet set(lock, "x");
        for (const char* name : {"a", "b"}) {
            hq::AtomicFile* file = set.Add(dir.Path() / name);
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->Write(std::string("new ") + name));
        }
        EXPECT_FALSE(set.Commit());
        EXPECT_EQ(set.FailedTarget(), dir.Path() / "b");
        EXPECT_EQ(Read(dir.Path() / "a"), "old a");
    }
    EXPECT_EQ(Entries(dir.Path()), 2u);  // no temporary file left, no journal
}

TEST(FileSet, RecoverFinishesAKilledRunsRenamesAndMovesNoOtherFile) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string pid = std::to_string(hq::test::EndedProcessId());
    Put(d / "a", "old a");
    Put(d / "b", "old b");
    Put(d / ("b.tmp" + pid + "_2"), "new b");  // "a" was renamed before the kill
    Put(d / "a", "new a");
    Put(d / "victim", "keep me");
    std::string journal = "HQ7 FILE SET 1\n";
    for (auto [temp, target] : {std::pair{"a.tmp" + pid + "_1", "a"}, std::pair{"b.tmp" + pid + "_2", "b"},
                                std::pair{std::string("victim"), "c"}})
        journal += (d / temp).string() + '\0' + (d / target).string() + '\0';
    Put(d / ("x.SET.tmp" + pid + "_9"), journal + "END\n");

    EXPECT_TRUE(Recover(d).empty());
    EXPECT_EQ(Read(d / "a"), "new a");
    EXPECT_EQ(Read(d / "b"), "new b");
    EXPECT_EQ(Read(d / "victim"), "keep me");
    EXPECT_FALSE(fs::exists(d / "c"));
    EXPECT_EQ(Entries(d), 3u);  // a, b, victim: the journal is gone
}

// Every killed run's journal in the folder is finished, whatever the name
// of its set and whatever process wrote it (under the folder's lock no
// writer runs, whatever its process id); a file of another kind is not.
TEST(FileSet, RecoverFinishesTheSetsOfEveryNameOfItsKindAndNoOther) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string dead = std::to_string(hq::test::EndedProcessId());
    const std::string alive = std::to_string(::getpid());
    struct Set {
        const char* journal;
        std::string pid;
        const char* target;
        bool finished;
    } sets[] = {
        {"OUT.SET", dead, "OUT1.HEX", true},
        {"NEW.SET", dead, "NEW.HEX", true},
        {"OUT.LOG", dead, "OUT.INF", false},    // another kind of file
        {"RUN.SET", alive, "RUN.HEX", true},    // of a process that still runs
    };
    for (const Set& set : sets) {
        const fs::path temp = d / (std::string(set.target) + ".tmp" + set.pid + "_1");
        Put(d / set.target, "old");
        Put(temp, "new");
        Put(d / (std::string(set.journal) + ".tmp" + set.pid + "_9"),
            "HQ7 FILE SET 1\n" + temp.string() + '\0' + (d / set.target).string() + '\0' + "END\n");
    }
    EXPECT_TRUE(Recover(d).empty());
    for (const Set& set : sets) {
        SCOPED_TRACE(set.journal);
        EXPECT_EQ(Read(d / set.target), set.finished ? "new" : "old");
        EXPECT_EQ(fs::exists(d / (std::string(set.journal) + ".tmp" + set.pid + "_9")), !set.finished);
    }
    EXPECT_EQ(Entries(d), 4u + 1u * 2u);
}

TEST(FileSet, AJournalWithoutItsEndMeansTheRenamesNeverBegan) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string pid = std::to_string(hq::test::EndedProcessId());
    Put(d / "a", "old a");
    Put(d / ("a.tmp" + pid + "_1"), "new a");
    Put(d / ("x.SET.tmp" + pid + "_9"),
        "HQ7 FILE SET 1\n" + (d / ("a.tmp" + pid + "_1")).string() + '\0' + (d / "a").string() + '\0');

    EXPECT_TRUE(Recover(d).empty());
    EXPECT_EQ(Read(d / "a"), "old a");
    EXPECT_EQ(Entries(d), 1u);
}

// A file the new set no longer has goes with the old set: after the
// renames, never a folder of its name.
TEST(FileSet, ARemovedFileGoesWithTheRenamesAndAFolderStays) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = dir.Path();
    Put(d / "a", "old a");
    Put(d / "a.BIN", "old image");
    fs::create_directory(d / "b.BIN");
    hq::FileSetLock lock(d);
    hq::FileSet set(lock, "x");
    ASSERT_TRUE(set.Add(d / "a")->Write(std::string("new a")));
    set.Remove(d / "a.BIN");
    set.Remove(d / "b.BIN");
    set.Remove(d / "none.BIN");
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(Read(d / "a"), "new a");
    EXPECT_FALSE(fs::exists(d / "a.BIN"));
    EXPECT_TRUE(fs::is_directory(d / "b.BIN"));
    EXPECT_EQ(Entries(d), 2u);
}

// A removal takes only what an earlier set wrote, a regular file of the
// name: never a symlink, wherever it leads (to a file the set writes, to a
// file outside the set, to nothing), and never the file that a file of the
// set replaces through a symlink of another name.
TEST(FileSet, ARemovalTakesOnlyARegularFileAndNeverASymlink) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    fs::create_directory(d / "elsewhere");
    Put(d / "elsewhere" / "kept", "kept");
    Put(d / "OUT.HEX", "old one unit");
    fs::create_symlink("OUT.HEX", d / "OUT1.HEX");  // written through: replaces OUT.HEX
    Put(d / "NEW.HEX", "old");
    fs::create_symlink("NEW.HEX", d / "NEW1.HEX");  // to a file the set writes
    fs::create_hard_link(d / "NEW.HEX", d / "NEW2.HEX");  // the old file under another name
    fs::create_symlink("ONE.HEX", d / "ONE1.HEX");  // to a file the set writes, not there before
    fs::create_symlink(d / "elsewhere" / "kept", d / "OUT2.HEX");  // to a file outside the set
    fs::create_symlink("nothing", d / "OUT3.HEX");  // to nothing
    Put(d / "OUT4.HEX", "old unit 4");
    hq::FileSetLock lock(d);
    hq::FileSet set(lock, "x");
    ASSERT_TRUE(set.Add(d / "OUT1.HEX")->Write(std::string("new unit 1")));
    ASSERT_TRUE(set.Add(d / "NEW.HEX")->Write(std::string("new")));
    ASSERT_TRUE(set.Add(d / "ONE.HEX")->Write(std::string("one")));
    for (const char* name : {"OUT.HEX", "NEW1.HEX", "NEW2.HEX", "ONE1.HEX", "OUT2.HEX", "OUT3.HEX", "OUT4.HEX"})
        set.Remove(d / name);
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(Read(d / "OUT.HEX"), "new unit 1");
    EXPECT_EQ(Read(d / "OUT1.HEX"), "new unit 1");
    EXPECT_EQ(Read(d / "NEW1.HEX"), "new");
    EXPECT_FALSE(fs::exists(d / "NEW2.HEX"));
    EXPECT_EQ(Read(d / "ONE1.HEX"), "one");
    EXPECT_TRUE(fs::is_symlink(d / "OUT2.HEX"));
    EXPECT_EQ(Read(d / "OUT2.HEX"), "kept");
    EXPECT_TRUE(fs::is_symlink(d / "OUT3.HEX"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(d / "OUT4.HEX")));
    for (const char* name : {"OUT1.HEX", "NEW1.HEX", "ONE1.HEX"}) EXPECT_TRUE(fs::is_symlink(d / name)) << name;
}

// A journal that names a symlink among its removals (as a run of an earlier
// version could write): recovery keeps the link and finishes the rest.
TEST(FileSet, RecoveryKeepsASymlinkAJournalNamesForRemoval) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string pid = std::to_string(hq::test::EndedProcessId());
    Put(d / "OUT.HEX", "new");
    fs::create_symlink("OUT.HEX", d / "OUT1.HEX");
    Put(d / "OUT2.HEX", "old unit 2");
    Put(d / ("OUT.SET.tmp" + pid + "_5"), std::string("HQ7 FILE SET 1\n") + '\0' + (d / "OUT1.HEX").string() + '\0' +
                                                 '\0' + (d / "OUT2.HEX").string() + '\0' + "END\n");
    EXPECT_TRUE(Recover(d).empty());
    EXPECT_TRUE(fs::is_symlink(d / "OUT1.HEX"));
    EXPECT_FALSE(fs::exists(d / "OUT2.HEX"));
    EXPECT_EQ(Entries(d), 2u);
}

// A run killed while it wrote its journal's first line leaves that line cut
// short, or an empty file: it had named nothing and committed nothing, and
// recovery clears it away.  Other files of a journal's name stay.
TEST(FileSet, AJournalCutOffBeforeItsHeaderIsClearedAway) {
    const std::string dead = std::to_string(hq::test::EndedProcessId());
    struct Case {
        const char* what;
        std::string text;
        std::string pid;
        bool cleared;
    } cases[] = {
        {"empty", "", dead, true},
        {"its first bytes", "HQ7 FIL", dead, true},
        {"all but the line end", "HQ7 FILE SET 1", dead, true},
        {"the header alone", "HQ7 FILE SET 1\n", dead, true},
        {"another content", "HQ7 FILM", dead, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        Put(d / "OUT.HEX", "old");
        const fs::path journal = d / ("OUT.SET.tmp" + c.pid + "_482913");
        Put(journal, c.text);
        EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "OUT.HEX").Whole());
        EXPECT_TRUE(Recover(d).empty());
        EXPECT_EQ(fs::exists(journal), !c.cleared);
        EXPECT_EQ(Read(d / "OUT.HEX"), "old");
    }
}

// A rename the system refuses (its target has become a folder) keeps the
// journal, and the set stays unfinished to its readers, until a later
// recovery can finish it.
TEST(FileSet, RecoveryKeepsTheJournalOfWorkItCouldNotFinish) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string pid = std::to_string(hq::test::EndedProcessId());
    const fs::path journal = d / ("x.SET.tmp" + pid + "_9");
    fs::create_directory(d / "a");
    Put(d / "a" / "inside", "");
    Put(d / ("a.tmp" + pid + "_1"), "new a");
    Put(d / ("b.tmp" + pid + "_2"), "new b");
    Put(d / "b", "old b");
    Put(d / "b.BIN", "old image");
    std::string text = "HQ7 FILE SET 1\n";
    for (const char* name : {"a", "b"})
        text += (d / (std::string(name) + ".tmp" + pid + (name[0] == 'a' ? "_1" : "_2"))).string() + '\0' +
                (d / name).string() + '\0';
    Put(journal, text + '\0' + (d / "b.BIN").string() + '\0' + "END\n");

    const std::vector<hq::FileSetLeftover> left = Recover(d);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kind, hq::FileSetLeftover::Kind::Refused);
    EXPECT_EQ(left[0].file, d / "a");
    EXPECT_EQ(left[0].error, std::errc::is_a_directory);
    EXPECT_EQ(Read(d / "b"), "new b");
    EXPECT_FALSE(fs::exists(d / "b.BIN"));
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_EQ(hq::FileSet::UnfinishedSetOf(d / "b").journal, journal);

    fs::remove_all(d / "a");
    EXPECT_TRUE(Recover(d).empty());
    EXPECT_EQ(Read(d / "a"), "new a");
    EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "b").Whole());
    EXPECT_EQ(Entries(d), 2u);
}

// Where a run was killed decides what a reader of the set is told and what
// the next run does: killed once the journal was complete, the set is
// unfinished until it is recovered, and recovery renames and removes what
// the run had left.
TEST(FileSet, AnUnfinishedSetIsSeenByItsReadersUntilItIsRecovered) {
    struct Case {
        const char* what;
        bool complete;       // the journal's end mark is there
        bool aRenamed;       // "a" was renamed before the kill
        bool imageRemoved;   // "a.BIN" was removed before the kill
        bool unfinished;
    } cases[] = {
        {"journal incomplete", false, false, false, false},
        {"no rename yet", true, false, false, true},
        {"renamed, not removed", true, true, false, true},
        {"all done but the journal's removal", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        const std::string pid = std::to_string(hq::test::EndedProcessId());
        const fs::path temp = d / ("a.tmp" + pid + "_1");
        Put(d / "a", c.aRenamed ? "new a" : "old a");
        if (!c.aRenamed) Put(temp, "new a");
        if (!c.imageRemoved) Put(d / "a.BIN", "old image");
        Put(d / "other", "not of the set");
        std::string journal = "HQ7 FILE SET 1\n" + temp.string() + '\0' + (d / "a").string() + '\0' + '\0' +
                              (d / "a.BIN").string() + '\0';
        // A removal outside the journal's folder is never taken.
        journal += std::string(1, '\0') + (d.parent_path() / "elsewhere.BIN").string() + '\0';
        Put(d / ("x.SET.tmp" + pid + "_9"), journal + (c.complete ? "END\n" : ""));

        const bool seen = !hq::FileSet::UnfinishedSetOf(d / "a").Whole();
        EXPECT_EQ(seen, c.unfinished);
        EXPECT_EQ(!hq::FileSet::UnfinishedSetOf(dir.Path() / "." / "a").Whole(), c.unfinished) << "however named";
        EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "other").Whole());

        EXPECT_TRUE(Recover(d).empty());
        EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "a").Whole());
        EXPECT_EQ(Read(d / "a"), c.complete ? "new a" : "old a");
        EXPECT_EQ(fs::exists(d / "a.BIN"), !c.complete);
        EXPECT_EQ(Entries(d), c.complete ? 2u : 3u);  // no journal, no temporary file
    }
}

// A set written into a folder reached through a symlink is the same set
// under the folder's other name: killed once its journal was complete, its
// files are unfinished to readers under either name (and through a symlink
// to one of them from elsewhere), and recovery of the folder under either
// name finishes it whole.
TEST(FileSet, ASetInALinkedFolderIsOneSetUnderEitherName) {
    struct Case {
        const char* writtenIn;
        const char* recoveredIn;
        hq::FileSetStep step;
        std::size_t index;
    } cases[] = {
        {"real", "link", hq::FileSetStep::Journaled, 0}, {"link", "real", hq::FileSetStep::Journaled, 0},
        {"real", "link", hq::FileSetStep::Renamed, 1},   {"link", "real", hq::FileSetStep::Renamed, 1},
        {"real", "link", hq::FileSetStep::Removed, 0},   {"link", "real", hq::FileSetStep::Removed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writtenIn) + " then " + c.recoveredIn + ", step " +
                     std::to_string(static_cast<int>(c.step)) + " " + std::to_string(c.index));
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        fs::create_directories(d / "real");
        fs::create_directories(d / "elsewhere");
        fs::create_directory_symlink("real", d / "link");
        Put(d / "real" / "OUT1.HEX", "old unit 1");
        Put(d / "real" / "OUT2.HEX", "old unit 2");
        Put(d / "real" / "OUT.INF", "old info");
        fs::create_symlink(d / "link" / "OUT2.HEX", d / "elsewhere" / "pick.hex");
        const fs::path w = d / c.writtenIn;
        ASSERT_TRUE(hq::test::KilledAtStep(c.step, c.index, [&] { WriteOneUnit(w); }));
        const std::vector<fs::path> readers{d / "real" / "OUT2.HEX", d / "link" / "OUT2.HEX",
                                            d / "elsewhere" / "pick.hex", d / "real" / "OUT.INF",
                                            d / "link" / "OUT.INF"};
        for (const fs::path& reader : readers) EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(reader).Whole()) << reader;

        EXPECT_TRUE(Recover(d / c.recoveredIn).empty());
        EXPECT_EQ(Read(d / "real" / "OUT.HEX"), "new unit");
        EXPECT_EQ(Read(d / "real" / "OUT.INF"), "new info");
        EXPECT_EQ(Entries(d / "real"), 2u);  // no unit of the old set, no journal, no temporary file
        for (const fs::path& reader : readers) EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(reader).Whole()) << reader;
    }
}

// A journal the disk has no room for is reported for the set's first file,
// with the system's reason.
TEST(FileSet, AJournalThatCannotBeWrittenIsReportedForTheFirstFile) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = dir.Path();
    hq::SetWriteFaultHook([](const fs::path& file, std::uint64_t, std::size_t) {
        return file.filename().string().starts_with("x.SET.tmp") ? ENOSPC : 0;
    });
    {
        hq::FileSetLock lock(d);
        hq::FileSet set(lock, "x");
        ASSERT_TRUE(set.Add(d / "a")->Write(std::string("new a")));
        ASSERT_TRUE(set.Add(d / "b")->Write(std::string("new b")));
        EXPECT_FALSE(set.Commit());
        EXPECT_EQ(set.FailedTarget(), d / "a");
        EXPECT_EQ(set.Error(), std::errc::no_space_on_device);
    }
    hq::SetWriteFaultHook(nullptr);
    EXPECT_EQ(Entries(d), 0u);
}

}  // namespace

namespace {

// ---- one writer at a time, journals that name their files relative to
// their folder and record what each file is.

// The folder's files by name, with their contents.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = Read(e.path());
    return files;
}

// The old set of two units, OUT1.HEX and OUT2.HEX, with its OUT.INF.
void PutTwoUnits(const fs::path& folder) {
    Put(folder / "OUT1.HEX", "old unit 1");
    Put(folder / "OUT2.HEX", "old unit 2");
    Put(folder / "OUT.INF", "old info");
}

// The folder `real`, made with the old set of two units in it, and what
// WriteOneUnit left there when it was killed after its first rename.
void KilledAfterItsFirstRename(const fs::path& real) {
    fs::create_directory(real);
    PutTwoUnits(real);
    ASSERT_TRUE(hq::test::KilledAtStep(hq::FileSetStep::Renamed, 0, [&] { WriteOneUnit(real); }));
}

// The set of WriteOneUnit is whole in folder: the new files, no old unit,
// no journal or temporary file.
const std::map<std::string, std::string> kOneUnit{{"OUT.HEX", "new unit"}, {"OUT.INF", "new info"}};
void ExpectOneUnit(const fs::path& folder) {
    EXPECT_EQ(Contents(folder), kOneUnit);
    EXPECT_EQ(Entries(folder), 2u);
}

// While a run replaces the files of a folder (here stopped after its first
// rename, as a stopped or very slow process), a second writer is refused
// at once, under either name of the folder: it commits nothing, its
// recovery does nothing, and the first run's set stays as that run left
// it.  Once the first run has been killed, the next writer finishes its
// set.
TEST(FileSet, OneWriterAtATimeReplacesTheFilesOfAFolder) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    fs::create_directory(d / "real");
    fs::create_directory_symlink("real", d / "link");
    PutTwoUnits(d / "real");
    hq::test::HeldRun first(hq::FileSetStep::Renamed, 0, [&] { WriteOneUnit(d / "real"); });
    ASSERT_TRUE(first.Reached());
    const auto left = Contents(d / "real");
    for (const char* name : {"real", "link"}) {
        SCOPED_TRACE(name);
        hq::FileSetLock lock(d / name);
        EXPECT_FALSE(lock.Held());
        EXPECT_TRUE(hq::FileSetLock::Busy(lock.Error()));
        EXPECT_EQ(lock.Recover().size(), 1u);  // nothing recovered: the lock is not held
        hq::FileSet second(lock, "NEW");
        EXPECT_EQ(second.Add(d / name / "NEW.HEX"), nullptr);  // no temporary file is made
        EXPECT_EQ(second.Error(), std::errc::resource_unavailable_try_again);
        EXPECT_EQ(second.FailedTarget(), d / name / "NEW.HEX");
        EXPECT_FALSE(second.Commit());
    }
    EXPECT_EQ(Contents(d / "real"), left);
    EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(d / "real" / "OUT1.HEX").Whole());

    first.Kill();
    EXPECT_TRUE(Recover(d / "link").empty());
    ExpectOneUnit(d / "real");
}

// A run killed once its journal was complete, then a writer that ignored
// the lock (a program of an earlier version, or the user by hand) wrote
// files under two of the set's names, or took a temporary file the journal
// still had to rename: recovery looks at every entry before it touches any
// file, and a journal it cannot carry out whole is left as it is, every
// file with it (never the old information file beside new units, or a new
// one beside old units), and the set stays unfinished to its readers.
TEST(FileSet, AJournalThatCannotBeCarriedOutWholeIsLeftAsItIs) {
    struct Case {
        const char* what;
        hq::FileSetStep killedAt;
        void (*after)(const fs::path& folder);
    } cases[] = {
        {"files written later", hq::FileSetStep::Renamed,
         [](const fs::path& d) {
             // Written as another program writes, keeping the killed run's
             // temporary files.
             fs::remove(d / "OUT.INF");
             Put(d / "OUT.INF", "later info");
             Put(d / "OUT1.HEX", "later unit 1");
         }},
        {"a temporary file taken away", hq::FileSetStep::Journaled,
         [](const fs::path& d) {
             for (const auto& e : fs::directory_iterator(d))
                 if (e.path().filename().string().starts_with("OUT.HEX.tmp")) fs::remove(e.path());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        PutTwoUnits(d);
        ASSERT_TRUE(hq::test::KilledAtStep(c.killedAt, 0, [&] { WriteOneUnit(d); }));
        c.after(d);
        const auto before = Contents(d);

        const std::vector<hq::FileSetLeftover> left = Recover(d);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].kind, hq::FileSetLeftover::Kind::Lost);
        EXPECT_EQ(left[0].names, (std::vector<std::string>{"OUT.HEX", "OUT.INF", "OUT1.HEX", "OUT2.HEX"}));
        EXPECT_EQ(Contents(d), before);
        for (const char* reader : {"OUT.INF", "OUT1.HEX", "OUT2.HEX"})
            EXPECT_EQ(hq::FileSet::UnfinishedSetOf(d / reader).journal, left[0].journal) << reader;
        EXPECT_TRUE(fs::exists(left[0].journal));
    }
}

// A folder renamed, or mounted at another path, after its run was killed
// at any step of its commit: readers under the new path are told the set
// is unfinished while work is left, and recovery there finishes it whole.
TEST(FileSet, ASetIsRecoveredWhereverItsFolderIsNow) {
    const std::pair<hq::FileSetStep, std::size_t> steps[] = {{hq::FileSetStep::Journaled, 0},
                                                             {hq::FileSetStep::Renamed, 0},
                                                             {hq::FileSetStep::Renamed, 1},
                                                             {hq::FileSetStep::Removed, 0}};
    for (const bool mount : {false, true}) {
        for (const auto& [step, index] : steps) {
            SCOPED_TRACE(std::string(mount ? "mounted" : "renamed") + ", step " +
                         std::to_string(static_cast<int>(step)) + " " + std::to_string(index));
            hq::test::TestFolder dir("hq_fileset_");
            const fs::path d = fs::absolute(dir.Path());
            fs::create_directory(d / "real");
            PutTwoUnits(d / "real");
            ASSERT_TRUE(hq::test::KilledAtStep(step, index, [&] { WriteOneUnit(d / "real"); }));
            fs::path now = d / "moved";
            if (mount) {
                fs::create_directory(now);
                if (::mount((d / "real").c_str(), now.c_str(), nullptr, MS_BIND, nullptr) != 0)
                    GTEST_SKIP() << "cannot mount a folder at another path here (" << std::strerror(errno) << ")";
            } else {
                fs::rename(d / "real", now);
            }
            for (const char* reader : {"OUT.HEX", "OUT.INF", "OUT2.HEX"}) {
                if (fs::exists(now / reader)) {
                    EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(now / reader).Whole()) << reader;
                }
            }
            EXPECT_TRUE(Recover(now).empty());
            ExpectOneUnit(now);
            if (mount) ::umount2(now.c_str(), MNT_DETACH);
        }
    }
}

// A folder copied after its run was killed: its files are new files, not
// the ones the journal records.  Recovery cannot finish the set with
// certainty: it keeps the journal, says the set is lost and which names it
// had, and readers refuse the set; a set that replaces every one of those
// names supersedes it.
TEST(FileSet, ACopiedSetIsLostUntilASetOfAllItsNamesSupersedesIt) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    KilledAfterItsFirstRename(d / "real");
    fs::copy(d / "real", d / "copy");
    const fs::path copy = d / "copy";
    const auto copied = Contents(copy);

    std::vector<hq::FileSetLeftover> left = Recover(copy);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kind, hq::FileSetLeftover::Kind::Lost);
    EXPECT_EQ(Contents(copy), copied);
    EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(copy / "OUT2.HEX").Whole());
    EXPECT_EQ(Recover(copy).size(), 1u);  // still lost at the next look

    ASSERT_TRUE(WriteOneUnit(copy, left));
    hq::RemoveStaleTemporaries(std::vector<fs::path>{copy / "OUT.HEX", copy / "OUT.INF"});
    ExpectOneUnit(copy);
    EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(copy / "OUT.HEX").Whole());
    EXPECT_TRUE(Recover(d / "real").empty());
    ExpectOneUnit(d / "real");
}

// A set that supersedes a lost one and then cannot replace its first file
// (a busy mount point, a file marked immutable) fails before anything is
// renamed: the folder stays as it was, the lost set's journal included, and
// the lost set stays unfinished to its readers, its temporary files with
// it.  The set lost because its folder was copied, and the one lost
// because a file was written under a name it had still to rename.
TEST(FileSet, ASupersedingSetThatCannotReplaceItsFirstFileLeavesTheLostSet) {
    for (const bool copied : {true, false}) {
        SCOPED_TRACE(copied ? "copied" : "written over");
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        KilledAfterItsFirstRename(d / "real");
        fs::path lost = d / "real";
        if (copied) {
            fs::copy(d / "real", d / "copy");
            lost = d / "copy";
        } else {
            Put(lost / "OUT.INF", "written later");
        }
        const std::vector<hq::FileSetLeftover> left = Recover(lost);
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(left[0].kind, hq::FileSetLeftover::Kind::Lost);
        const auto before = Contents(lost);

        static fs::path inTheWay;
        inTheWay = lost / "OUT.HEX";
        hq::FileSet::SetStepHook([](hq::FileSetStep step, std::size_t) {
            if (step == hq::FileSetStep::Journaled) {
                fs::remove(inTheWay);
                fs::create_directories(inTheWay / "busy");
            }
            return true;
        });
        {
            hq::FileSetLock lock(lost);
            hq::FileSet set(lock, "OUT");
            set.Supersede(left[0].journal);
            ASSERT_TRUE(set.Add(lost / "OUT.HEX")->Write(std::string("new unit")));
            ASSERT_TRUE(set.Add(lost / "OUT.INF")->Write(std::string("new info")));
            set.Remove(lost / "OUT1.HEX");
            set.Remove(lost / "OUT2.HEX");
            EXPECT_FALSE(set.Commit());
            EXPECT_EQ(set.FailedTarget(), lost / "OUT.HEX");
            EXPECT_TRUE(set.Error());
        }
        hq::FileSet::SetStepHook(nullptr);
        fs::remove_all(inTheWay);
        Put(inTheWay, before.at("OUT.HEX"));
        EXPECT_EQ(Contents(lost), before);
        for (const char* reader : {"OUT.HEX", "OUT.INF", "OUT2.HEX"})
            EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(lost / reader).Whole()) << reader;
        EXPECT_EQ(Recover(lost).size(), 1u);
    }
}

// A run's journal is left to its run, and once the run has ended to the
// recovery of its set: a save of a file named as the journal's set (here
// "OUT.SET") beside a run held after its first rename, or after that run
// was killed there, leaves it; the set stays unfinished to its readers
// until recovery has finished it.
TEST(FileSet, ASaveOfTheSetsNameLeavesItsJournal) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "a run held after its first rename" : "a run killed after its first rename");
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        PutTwoUnits(d);
        std::optional<hq::test::HeldRun> run;
        if (held) {
            run.emplace(hq::FileSetStep::Renamed, 0, [&] { WriteOneUnit(d); });
            ASSERT_TRUE(run->Reached());
        } else {
            ASSERT_TRUE(hq::test::KilledAtStep(hq::FileSetStep::Renamed, 0, [&] { WriteOneUnit(d); }));
        }
        // What a save of that name killed part way left: no journal; and
        // a journal a run killed as it began to write it left, empty.
        const std::string ended = std::to_string(hq::test::EndedProcessId());
        const fs::path killedSave = d / ("OUT.SET.tmp" + ended + "_7");
        const fs::path cutShort = d / ("OUT.SET.tmp" + ended + "_8");
        Put(killedSave, "a killed save's");
        Put(cutShort, "");
        ASSERT_TRUE(hq::WriteFileAtomic(d / "OUT.SET", std::string("a file of that name")));
        EXPECT_FALSE(fs::exists(killedSave));
        EXPECT_TRUE(fs::exists(cutShort));
        std::vector<fs::path> journals;
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().filename().string().starts_with("OUT.SET.tmp")) journals.push_back(e.path());
        ASSERT_EQ(journals.size(), 2u);
        std::erase(journals, cutShort);
        // Held by its run while the run goes on, as a writer holds its
        // temporary file.
        const int fd = ::open(journals[0].c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB) != 0, held);
        ::close(fd);
        run.reset();  // killed
        for (const char* reader : {"OUT.HEX", "OUT1.HEX", "OUT.INF"})
            EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(d / reader).Whole()) << reader;
        EXPECT_TRUE(Recover(d).empty());
        fs::remove(d / "OUT.SET");
        ExpectOneUnit(d);
    }
}

// A save of a file named as a set's journal is named ("<name>.SET"), whose
// temporary file stands while the next run into the folder recovers what
// killed runs left (here still empty, as a journal cut off in its header
// would be): recovery leaves a file whose writer holds its lock, and the
// save goes through.
TEST(FileSet, RecoveryLeavesASavesTemporaryFileOfASetsName) {
    for (const char* name : {"MY.SET", "OUT.SET"}) {
        SCOPED_TRACE(name);
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        Put(d / name, "old");
        hq::AtomicFile save(d / name);
        ASSERT_TRUE(save.Open());
        EXPECT_TRUE(Recover(d).empty());
        EXPECT_TRUE(fs::exists(save.TempPath()));
        ASSERT_TRUE(save.Write(std::string("new")));
        EXPECT_TRUE(save.Commit());
        EXPECT_EQ(Read(d / name), "new");
        EXPECT_EQ(Entries(d), 1u);
    }
}

// Recovery touches files in another folder (a file of the set that a
// symlink leads there) only under that folder's lock too: when it cannot be
// taken, because another run holds it or for the system's reason (here no
// free descriptor for the second of two such folders), the journal is left
// whole and returned as refused, for that reason, with nothing renamed.
TEST(FileSet, RecoveryTouchesNoFileOfAFolderWhoseLockItCannotTake) {
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "another run holds the folder" : "no free descriptor");
        if (!busy && hq::test::SanitizerNeedsDescriptors()) continue;
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        for (const char* folder : {"real", "x", "y"}) fs::create_directory(d / folder);
        Put(d / "real" / "OUT.HEX", "old unit");
        Put(d / "x" / "OUT.INF", "old info");
        Put(d / "y" / "OUT.BIN", "old image");
        fs::create_symlink("../x/OUT.INF", d / "real" / "OUT.INF");
        fs::create_symlink("../y/OUT.BIN", d / "real" / "OUT.BIN");
        ASSERT_TRUE(hq::test::KilledAtStep(hq::FileSetStep::Journaled, 0, [&] {
            hq::FileSetLock lock(d / "real");
            hq::FileSet set(lock, "OUT");
            for (const char* name : {"OUT.HEX", "OUT.INF", "OUT.BIN"}) set.Add(d / "real" / name)->Write(std::string("new"));
            set.Commit();
        }));
        const auto files = [&] {
            return std::vector<std::string>{Read(d / "real" / "OUT.HEX"), Read(d / "x" / "OUT.INF"),
                                            Read(d / "y" / "OUT.BIN")};
        };
        const std::vector<std::string> old{"old unit", "old info", "old image"};
        std::vector<hq::FileSetLeftover> left;
        {
            hq::FileSetLock lock(d / "real");
            ASSERT_TRUE(lock.Held());
            std::optional<hq::test::LockHolder> holder;
            std::optional<hq::test::NoFreeDescriptor> none;
            if (busy) {
                holder.emplace(d / "y");
                ASSERT_TRUE(holder->Reached());
            } else {
                none.emplace(1);  // the lock of "x" takes it
            }
            left = lock.Recover();
        }
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].kind, hq::FileSetLeftover::Kind::Refused);
        EXPECT_EQ(left[0].file, d / "real" / "../y/OUT.BIN");
        EXPECT_EQ(left[0].error, busy ? std::errc::resource_unavailable_try_again : std::errc::too_many_files_open);
        EXPECT_EQ(files(), old);
        EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(d / "real" / "OUT.HEX").Whole());

        EXPECT_TRUE(Recover(d / "real").empty());
        EXPECT_EQ(files(), (std::vector<std::string>{"new", "new", "new"}));
        EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "real" / "OUT.HEX").Whole());
    }
}

// A set that supersedes a lost one names the lost set's journal among its
// removals, and only among them: a run of it killed after its first
// rename is finished by recovery, which removes that journal too, so that
// the set is whole.  Copied once more before that recovery, both sets are
// lost, and the names of the second are its own files, never the journal
// it removes: a set of those names supersedes both.
TEST(FileSet, ASupersedingRunKilledPartWayTakesTheLostJournalWithIt) {
    for (const bool copiedAgain : {false, true}) {
        SCOPED_TRACE(copiedAgain ? "copied again" : "recovered where it was killed");
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        KilledAfterItsFirstRename(d / "real");
        fs::copy(d / "real", d / "copy");
        const std::vector<hq::FileSetLeftover> lost = Recover(d / "copy");
        ASSERT_EQ(lost.size(), 1u);
        ASSERT_EQ(lost[0].kind, hq::FileSetLeftover::Kind::Lost);
        ASSERT_TRUE(
            hq::test::KilledAtStep(hq::FileSetStep::Renamed, 0, [&] { WriteOneUnit(d / "copy", lost); }));
        fs::path folder = d / "copy";
        if (copiedAgain) {
            fs::copy(d / "copy", d / "again");
            folder = d / "again";
            const std::vector<hq::FileSetLeftover> left = Recover(folder);
            ASSERT_EQ(left.size(), 2u);
            std::vector<fs::path> outputs;
            for (const char* name : {"OUT.HEX", "OUT.INF", "OUT1.HEX", "OUT2.HEX"}) outputs.push_back(folder / name);
            for (const hq::FileSetLeftover& l : left) {
                EXPECT_EQ(l.kind, hq::FileSetLeftover::Kind::Lost);
                EXPECT_EQ(l.names, (std::vector<std::string>{"OUT.HEX", "OUT.INF", "OUT1.HEX", "OUT2.HEX"}));
                EXPECT_EQ(hq::CoverOf(l, outputs), hq::LostSetCover::Whole);
            }
            ASSERT_TRUE(WriteOneUnit(folder, left));
        }
        EXPECT_TRUE(Recover(folder).empty());
        // The temporary files of the lost sets, which no journal names now.
        hq::FileSetLock lock(folder);
        lock.RemoveStaleTemporaries(std::vector<fs::path>{folder / "OUT.HEX", folder / "OUT.INF"});
        ExpectOneUnit(folder);
    }
}

// A lost set is covered by a run's files when each of its files is one of
// them: the same name in the same folder, or the file a symlink among the
// run's names leads to (a set whose file lay in another folder).
TEST(FileSet, ALostSetIsCoveredByTheFilesItsNamesAre) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    for (const char* folder : {"real", "x"}) fs::create_directory(d / folder);
    Put(d / "x" / "OUT.INF", "info");
    fs::create_symlink("../x/OUT.INF", d / "real" / "LINK.INF");
    hq::FileSetLeftover lost{hq::FileSetLeftover::Kind::Lost, d / "real" / "OUT.SET.tmp1_1", {}, {}, {}};
    lost.file = lost.journal;
    lost.names = {"OUT.HEX", "../x/OUT.INF"};
    const fs::path real = d / "real";
    const struct {
        std::vector<fs::path> files;
        hq::LostSetCover cover;
    } cases[] = {
        {{real / "OUT.HEX", real / "LINK.INF", real / "OUT.BIN"}, hq::LostSetCover::Whole},
        {{real / "OUT.HEX", d / "x" / "OUT.INF"}, hq::LostSetCover::Whole},
        {{real / "OUT.HEX", real / "OUT.INF"}, hq::LostSetCover::Part},
        {{real / "NEW.HEX", real / "OUT.HEX.bak"}, hq::LostSetCover::None},
    };
    for (const auto& c : cases) EXPECT_EQ(hq::CoverOf(lost, c.files), c.cover) << c.files.front() << " " << c.files.back();
}

// Memory that runs out at any allocation of a commit ends it as a failed
// one, never with files of two runs that readers take for one set: before
// the first rename the old set stays whole, journal and temporary files
// gone; after it, the journal and the files not yet renamed stay, readers
// refuse the set, and the next recovery finishes the new one.
TEST(FileSet, MemoryThatRunsOutInACommitLeavesTheOldSetOrAnUnfinishedNewOne) {
    const std::map<std::string, std::string> old{
        {"OUT1.HEX", "old unit 1"}, {"OUT2.HEX", "old unit 2"}, {"OUT.INF", "old info"}};
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        PutTwoUnits(d);
        bool committed = false, failed = false;
        {
            hq::FileSetLock lock(d);
            hq::FileSet set(lock, "OUT");
            ASSERT_TRUE(set.Add(d / "OUT.HEX")->Write(std::string("new unit")));
            ASSERT_TRUE(set.Add(d / "OUT.INF")->Write(std::string("new info")));
            set.Remove(d / "OUT1.HEX");
            set.Remove(d / "OUT2.HEX");
            hq::test::FailingAllocations fail = hq::test::FailingAllocations::Nth(n);
            try {
                committed = set.Commit();
            } catch (const std::bad_alloc&) {
            }
            failed = fail.Failed() != 0;
        }
        if (!failed) {
            EXPECT_TRUE(committed);
            ExpectOneUnit(d);
            break;
        }
        ASSERT_FALSE(committed);
        // The files of the set, without the journal and temporary files.
        auto files = Contents(d);
        std::erase_if(files, [](const auto& file) { return hq::TemporaryOwner(file.first) != 0; });
        const bool whole = files == old || files == kOneUnit;
        for (const char* reader : {"OUT.HEX", "OUT.INF", "OUT1.HEX", "OUT2.HEX"}) {
            if (fs::exists(d / reader)) {
                EXPECT_EQ(hq::FileSet::UnfinishedSetOf(d / reader).Whole(), whole) << reader;
            }
        }
        EXPECT_TRUE(Recover(d).empty());
        EXPECT_EQ(Contents(d), files == old ? old : kOneUnit);
    }
}

// The journal takes the mode of the set's files (the old files' modes are
// kept; new files take the usual mode), so that whoever may read a file of
// the set may read the journal.
TEST(FileSet, TheJournalTakesTheModeOfTheSetsFiles) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const unsigned mode : {0600u, 0640u, 0644u, 0u}) {
        SCOPED_TRACE(mode);
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        if (mode != 0) {
            PutTwoUnits(d);
            Put(d / "OUT.HEX", "old");
            for (const char* name : {"OUT.HEX", "OUT.INF"}) ASSERT_EQ(::chmod((d / name).c_str(), mode), 0);
        }
        ASSERT_TRUE(hq::test::KilledAtStep(hq::FileSetStep::Journaled, 0, [&] { WriteOneUnit(d); }));
        std::vector<fs::path> journals;
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().filename().string().starts_with("OUT.SET.tmp")) journals.push_back(e.path());
        ASSERT_EQ(journals.size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat(journals[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode != 0 ? mode : 0666u & ~mask);
    }
}

// Calls check as a user other than the owner of the test's files: in a
// child process as "nobody" where the test runs as the superuser (who
// reads whatever the modes say), else as this user; true when check did.
template <typename Check>
bool AsAnotherUser(Check check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The journal of a run killed after its first rename in folder.
fs::path KilledAfterTheFirstRename(const fs::path& folder) {
    PutTwoUnits(folder);
    EXPECT_TRUE(hq::test::KilledAtStep(hq::FileSetStep::Renamed, 0, [&] { WriteOneUnit(folder); }));
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("OUT.SET.tmp")) return e.path();
    return {};
}

// A reader without a free file descriptor cannot tell whether the set is
// whole, and says why; with a single one, it reads the journal and refuses
// the unfinished set.
TEST(FileSet, AReaderWithoutAFreeDescriptorRefusesTheSet) {
    if (hq::test::SanitizerNeedsDescriptors()) GTEST_SKIP() << hq::test::kSanitizerNeedsDescriptors;
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const fs::path journal = KilledAfterTheFirstRename(d);
    ASSERT_FALSE(journal.empty());
    {
        hq::test::NoFreeDescriptor none;
        const hq::FileSet::Membership seen = hq::FileSet::UnfinishedSetOf(d / "OUT.HEX");
        EXPECT_EQ(seen.unreadable, d);
        EXPECT_EQ(seen.error, std::errc::too_many_files_open);
    }
    hq::test::NoFreeDescriptor one(1);
    EXPECT_EQ(hq::FileSet::UnfinishedSetOf(d / "OUT.HEX").journal, journal);
}

// A journal, or a folder, that a reader cannot read refuses the set with
// the reason: whether it is whole cannot be told.
TEST(FileSet, AJournalOrFolderThatCannotBeReadRefusesTheSet) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
    const fs::path journal = KilledAfterTheFirstRename(d);
    ASSERT_FALSE(journal.empty());

    ASSERT_EQ(::chmod(journal.c_str(), 0), 0);
    EXPECT_TRUE(AsAnotherUser([&] {
        const hq::FileSet::Membership seen = hq::FileSet::UnfinishedSetOf(d / "OUT.HEX");
        return seen.unreadable == journal && seen.error == std::errc::permission_denied;
    }));
    ASSERT_EQ(::chmod(journal.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(d.c_str(), 0311), 0);  // entered, not listed
    EXPECT_TRUE(AsAnotherUser([&] {
        const hq::FileSet::Membership seen = hq::FileSet::UnfinishedSetOf(d / "OUT.HEX");
        return seen.unreadable == d && seen.error == std::errc::permission_denied;
    }));
    ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
    EXPECT_TRUE(Recover(d).empty());
    ExpectOneUnit(d);
}

// Once the first rename is done, a step the system refuses (a removal of
// a file marked immutable, a rename stopped part way) stops the commit
// with the reason and keeps the journal, and the temporary files not yet
// renamed: the set stays unfinished to readers until a recovery the system
// allows finishes it.
TEST(FileSet, ARefusedStepAfterTheFirstRenameKeepsTheSetUnfinished) {
    struct Case {
        const char* what;
        hq::FileSetStep stoppedAt;  // a refused step of the commit, or (Removed) a refused removal
        const char* named;
    } cases[] = {
        {"a removal refused", hq::FileSetStep::Removed, "OUT2.HEX"},
        {"stopped after the first rename", hq::FileSetStep::Renamed, "OUT.HEX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        PutTwoUnits(d);
        static fs::path refused;
        refused = d / "OUT2.HEX";
        const bool removal = c.stoppedAt == hq::FileSetStep::Removed;
        if (removal) hq::SetRefusalHook([](const fs::path& file) { return file == refused ? EPERM : 0; });
        else hq::FileSet::SetStepHook([](hq::FileSetStep step, std::size_t) { return step != hq::FileSetStep::Renamed; });
        {
            hq::FileSetLock lock(d);
            hq::FileSet set(lock, "OUT");
            ASSERT_TRUE(set.Add(d / "OUT.HEX")->Write(std::string("new unit")));
            ASSERT_TRUE(set.Add(d / "OUT.INF")->Write(std::string("new info")));
            set.Remove(d / "OUT1.HEX");
            set.Remove(d / "OUT2.HEX");
            EXPECT_FALSE(set.Commit());
            EXPECT_EQ(set.FailedTarget(), d / c.named);
            if (removal) {
                EXPECT_EQ(set.Error(), std::errc::operation_not_permitted);
            }
        }
        hq::FileSet::SetStepHook(nullptr);
        EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(d / "OUT.INF").Whole());
        EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(d / "OUT2.HEX").Whole());
        if (removal) {
            const std::vector<hq::FileSetLeftover> left = Recover(d);
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].kind, hq::FileSetLeftover::Kind::Refused);
            EXPECT_EQ(left[0].file, refused);
            EXPECT_EQ(left[0].error, std::errc::operation_not_permitted);
            hq::SetRefusalHook(nullptr);
        }
        EXPECT_TRUE(Recover(d).empty());
        ExpectOneUnit(d);
    }
}

// Two names of one set that lead to one file (a symlink to another file
// of the set, a folder named two ways) are refused when the second is
// added, before any file is replaced.
TEST(FileSet, TwoNamesOfOneFileAreRefusedBeforeAnyFileIsTouched) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    Put(d / "OUT.INF", "old info");
    fs::create_symlink("OUT.INF", d / "OUT1.HEX");
    fs::create_directory_symlink(".", d / "here");
    struct Case {
        fs::path first, second;
    } cases[] = {{d / "OUT1.HEX", d / "OUT.INF"}, {d / "OUT.INF", d / "here" / "OUT.INF"},
                 {d / "NEW.HEX", d / "here" / "NEW.HEX"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        {
            hq::FileSetLock lock(d);
            hq::FileSet set(lock, "OUT");
            ASSERT_NE(set.Add(c.first), nullptr);
            EXPECT_EQ(set.Add(c.second), nullptr);
            EXPECT_EQ(set.Clash(), c.first);
            EXPECT_EQ(set.FailedTarget(), c.second);
        }
        EXPECT_EQ(Read(d / "OUT.INF"), "old info");
        EXPECT_TRUE(fs::is_symlink(d / "OUT1.HEX"));
        EXPECT_EQ(Entries(d), 3u);
    }
}

}  // namespace
