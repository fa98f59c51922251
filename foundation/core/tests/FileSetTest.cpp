#include "hq/FileSet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "hq/KilledRun.h"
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

TEST(FileSet, ATargetThatCannotBeReplacedLeavesEveryTargetAsItWas) {
    hq::test::TestFolder dir("hq_fileset_");
    Put(dir.Path() / "a", "old a");
    fs::create_directories(dir.Path() / "b");
    {
        hq::FileSet set(dir.Path() / "x.SET");
        for (const char* name : {"a", "b"}) {
            hq::AtomicFile* file = set.Add(dir.Path() / name);
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->Write(std::string("new ") + name));
        }
        EXPECT_FALSE(set.Commit());
        EXPECT_EQ(set.FailedIndex(), 1u);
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

    hq::FileSet::RecoverFolder(d, ".SET");
    EXPECT_EQ(Read(d / "a"), "new a");
    EXPECT_EQ(Read(d / "b"), "new b");
    EXPECT_EQ(Read(d / "victim"), "keep me");
    EXPECT_FALSE(fs::exists(d / "c"));
    EXPECT_EQ(Entries(d), 3u);  // a, b, victim: the journal is gone
}

// Every killed run's journal in the folder is finished, whatever the name
// of its set; a journal of another kind, or of a run still going, is not.
TEST(FileSet, RecoverFolderFinishesTheSetsOfEveryNameOfItsKindAndNoOther) {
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
        {"OUT.LOG", dead, "OUT.INF", false},    // another kind of journal
        {"RUN.SET", alive, "RUN.HEX", false},   // its run is still going
    };
    for (const Set& set : sets) {
        const fs::path temp = d / (std::string(set.target) + ".tmp" + set.pid + "_1");
        Put(d / set.target, "old");
        Put(temp, "new");
        Put(d / (std::string(set.journal) + ".tmp" + set.pid + "_9"),
            "HQ7 FILE SET 1\n" + temp.string() + '\0' + (d / set.target).string() + '\0' + "END\n");
    }
    hq::FileSet::RecoverFolder(d, ".SET");
    for (const Set& set : sets) {
        SCOPED_TRACE(set.journal);
        EXPECT_EQ(Read(d / set.target), set.finished ? "new" : "old");
        EXPECT_EQ(fs::exists(d / (std::string(set.journal) + ".tmp" + set.pid + "_9")), !set.finished);
    }
    EXPECT_EQ(Entries(d), 4u + 2u * 2u);
}

TEST(FileSet, AJournalWithoutItsEndMeansTheRenamesNeverBegan) {
    hq::test::TestFolder dir("hq_fileset_");
    const fs::path d = fs::absolute(dir.Path());
    const std::string pid = std::to_string(hq::test::EndedProcessId());
    Put(d / "a", "old a");
    Put(d / ("a.tmp" + pid + "_1"), "new a");
    Put(d / ("x.SET.tmp" + pid + "_9"),
        "HQ7 FILE SET 1\n" + (d / ("a.tmp" + pid + "_1")).string() + '\0' + (d / "a").string() + '\0');

    hq::FileSet::RecoverFolder(d, ".SET");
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
    hq::FileSet set(d / "x.SET");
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
    hq::FileSet set(d / "x.SET");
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
    EXPECT_TRUE(hq::FileSet::RecoverFolder(d, ".SET").file.empty());
    EXPECT_TRUE(fs::is_symlink(d / "OUT1.HEX"));
    EXPECT_FALSE(fs::exists(d / "OUT2.HEX"));
    EXPECT_EQ(Entries(d), 2u);
}

// A run killed while it wrote its journal's first line leaves that line cut
// short, or an empty file: it had named nothing and committed nothing, and
// recovery clears it away.  Other files of a journal's name stay, as does
// the journal of a run still going.
TEST(FileSet, AJournalCutOffBeforeItsHeaderIsClearedAway) {
    const std::string dead = std::to_string(hq::test::EndedProcessId());
    const std::string alive = std::to_string(::getpid());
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
        {"a run still going", "HQ7 FIL", alive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hq::test::TestFolder dir("hq_fileset_");
        const fs::path d = fs::absolute(dir.Path());
        Put(d / "OUT.HEX", "old");
        const fs::path journal = d / ("OUT.SET.tmp" + c.pid + "_482913");
        Put(journal, c.text);
        EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "OUT.HEX").empty());
        EXPECT_TRUE(hq::FileSet::RecoverFolder(d, ".SET").file.empty());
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

    const hq::FileSet::Leftover left = hq::FileSet::RecoverFolder(d, ".SET");
    EXPECT_EQ(left.file, d / "a");
    EXPECT_EQ(left.error, std::errc::is_a_directory);
    EXPECT_EQ(Read(d / "b"), "new b");
    EXPECT_FALSE(fs::exists(d / "b.BIN"));
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_EQ(hq::FileSet::UnfinishedSetOf(d / "b"), journal);

    fs::remove_all(d / "a");
    EXPECT_TRUE(hq::FileSet::RecoverFolder(d, ".SET").file.empty());
    EXPECT_EQ(Read(d / "a"), "new a");
    EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "b").empty());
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

        const bool seen = !hq::FileSet::UnfinishedSetOf(d / "a").empty();
        EXPECT_EQ(seen, c.unfinished);
        EXPECT_EQ(!hq::FileSet::UnfinishedSetOf(dir.Path() / "." / "a").empty(), c.unfinished) << "however named";
        EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "other").empty());

        hq::FileSet::RecoverFolder(d, ".SET");
        EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(d / "a").empty());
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
        ASSERT_TRUE(hq::test::KilledAtStep(c.step, c.index, [&] {
            hq::FileSet set(w / "OUT.SET");
            hq::AtomicFile* hex = set.Add(w / "OUT.HEX");
            hq::AtomicFile* info = set.Add(w / "OUT.INF");
            if (hex && info && hex->Write(std::string("new unit")) && info->Write(std::string("new info"))) {
                set.Remove(w / "OUT1.HEX");
                set.Remove(w / "OUT2.HEX");
                set.Commit();
            }
        }));
        const std::vector<fs::path> readers{d / "real" / "OUT2.HEX", d / "link" / "OUT2.HEX",
                                            d / "elsewhere" / "pick.hex", d / "real" / "OUT.INF",
                                            d / "link" / "OUT.INF"};
        for (const fs::path& reader : readers) EXPECT_FALSE(hq::FileSet::UnfinishedSetOf(reader).empty()) << reader;

        EXPECT_TRUE(hq::FileSet::RecoverFolder(d / c.recoveredIn, ".SET").file.empty());
        EXPECT_EQ(Read(d / "real" / "OUT.HEX"), "new unit");
        EXPECT_EQ(Read(d / "real" / "OUT.INF"), "new info");
        EXPECT_EQ(Entries(d / "real"), 2u);  // no unit of the old set, no journal, no temporary file
        for (const fs::path& reader : readers) EXPECT_TRUE(hq::FileSet::UnfinishedSetOf(reader).empty()) << reader;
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
        hq::FileSet set(d / "x.SET");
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
