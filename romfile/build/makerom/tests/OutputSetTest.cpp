// Create ROM File replaces its files as one set: a run that fails at any
// output, or is killed at any step of writing them, leaves the earlier set
// whole (or, killed once its renames had begun, the next run completes the
// new one), never files of two runs side by side, and the next run removes
// what a killed run left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <string>

#include "FakeMakeRomUi.h"
#include "MakeRomTestSupport.h"
#include "hq/AtomicFile.h"
#include "hq/FileSet.h"
#include "hq/KilledRun.h"
#include "hq/NoFreeDescriptor.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// The files of the folder by name, with their contents (symlinks and
// folders left out).
Files FolderFiles(const fs::path& folder) {
    Files files;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (!e.is_regular_file() || e.is_symlink()) continue;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile(e.path(), bytes));
        files[e.path().filename().string()] = std::string(bytes.begin(), bytes.end());
    }
    return files;
}

// Three HEX files, the binary image and the information file on KVK1971;
// `generation` changes every one of them.
struct SetRun {
    explicit SetRun(TestFolder& f) : folder(f) {}
    TestFolder& folder;
    BuilderTable table = TableOf(PatternBuilder);
    RecordingPrompt prompt;
    RecordingProgress progress;
    FakeMakeRomUi ui;
    int32_t binaryMake = 1;
    std::string chosen = "out.hex";  // the name given in the HEX file dialog

    MakeRomOutcome Go(int generation, int32_t romSize = 0) {
        WorksheetDocument doc = DocFor(7);
        doc.BinaryMake = binaryMake;
        doc.BlankData = generation == 1 ? 0x11 : 0x22;
        doc.Lines[0] = Voice("/v/a.pcm", generation == 1 ? "first" : "second", 0, 2 * 0x14000,
                             CodingMethod::Adpcm_4bit);
        ui.hexPath = folder / chosen;
        ui.romSize = romSize;
        prompt.messages.clear();
        MakeRomFile command(doc, prompt, ui, progress);
        command.SetBuilderTable(table);
        command.SetWorkFolder(folder.Path() / "work");
        return command.Run();
    }
};

const std::vector<std::string> kOutputs{"OUT1.HEX", "OUT2.HEX", "OUT3.HEX", "OUT.BIN", "OUT.INF"};

// The old and the new set, each made once in a folder of its own.
struct Sets {
    Files first, second;
};
const Sets& TheSets() {
    static const Sets sets = [] {
        Sets s;
        for (int generation : {1, 2}) {
            TestFolder folder("hq_makerom_");
            fs::create_directories(folder.Path() / "work");
            SetRun run(folder);
            EXPECT_EQ(run.Go(generation), MakeRomOutcome::Done) << run.prompt.Last();
            (generation == 1 ? s.first : s.second) = FolderFiles(folder.Path());
        }
        return s;
    }();
    return sets;
}

// Where the test fails a run's write.
FileSetStep g_step;
std::size_t g_index = 0;

bool StopAt(FileSetStep step, std::size_t index) { return step != g_step || index != g_index; }

// Makes generation 1's set under `chosen`: the set that the killed, held
// and refused runs of these tests are to replace.
::testing::AssertionResult FirstSetMade(TestFolder& folder, int32_t romSize = 0,
                                        const std::string& chosen = "out.hex") {
    SetRun run(folder);
    run.chosen = chosen;
    if (run.Go(1, romSize) == MakeRomOutcome::Done) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the first set was not made: " << run.prompt.Last();
}

// Runs generation 2 in a child process killed at `step` and `index`; true
// when it ended there.
bool RunKilledAt(TestFolder& folder, FileSetStep step, std::size_t index, int32_t binaryMake = 1,
                 int32_t romSize = 0, const std::string& chosen = "out.hex") {
    return KilledAtStep(step, index, [&] {
        SetRun run(folder);
        run.binaryMake = binaryMake;
        run.chosen = chosen;
        run.Go(2, romSize);
    });
}

// The files of the folder after the recovery of a run killed part way: with
// its renames begun, every file (recovery renamed its temporary files);
// killed before its journal was complete, the files but the run's
// temporary files, which only a run that commits clears away.
Files FilesOfTheSet(const fs::path& folder, bool renamesBegun) {
    Files files = FolderFiles(folder);
    if (!renamesBegun) std::erase_if(files, [](const auto& file) { return TemporaryOwner(file.first) != 0; });
    return files;
}

// A copy of folder `from` at `to` with the times of its files kept, as
// "cp -a" copies (the journal's record of each file holds).
void CopyKeepingTimes(const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(from))
        if (e.is_regular_file()) fs::last_write_time(to / fs::relative(e.path(), from), e.last_write_time());
}

// Whether every HEX file of the folder loads: no journal says its set is
// unfinished.
bool EveryUnitLoads(const fs::path& folder) {
    bool all = true;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".HEX") all = all && FileSet::UnfinishedSetOf(e.path()).Whole();
    return all;
}

std::size_t Journals(const fs::path& folder) {
    std::size_t journals = 0;
    for (const auto& e : fs::directory_iterator(folder))
        journals += e.path().filename().string().find(".SET.tmp") != std::string::npos;
    return journals;
}

// The first lines of the over-write question for the earlier set (answered
// Yes), then of the failure, and no "End of creating ROM files.".
std::vector<std::string> WriteErrorAfterTheQuestion(const TestFolder& folder) {
    return {folder / "OUT.HEX", "File write error."};
}

struct StepCase {
    FileSetStep step;
    std::size_t index;
    bool renamesBegun;  // the killed run's set is the one to be found
};

std::vector<StepCase> EveryStep() {
    std::vector<StepCase> steps;
    for (std::size_t i = 0; i < kOutputs.size(); ++i) steps.push_back({FileSetStep::Finished, i, false});
    steps.push_back({FileSetStep::Journaled, 0, true});
    for (std::size_t i = 0; i + 1 < kOutputs.size(); ++i) steps.push_back({FileSetStep::Renamed, i, true});
    return steps;
}

TEST(MakeRomOutputSet, EveryOutputDiffersBetweenTheTwoSets) {
    const Sets& sets = TheSets();
    for (const std::string& name : kOutputs) {
        ASSERT_TRUE(sets.first.count(name)) << name;
        EXPECT_NE(sets.first.at(name), sets.second.at(name)) << name;
    }
    EXPECT_EQ(sets.first.size(), kOutputs.size());
}

TEST(MakeRomOutputSet, AFailingOutputIsReportedAndReplacesNothing) {
    const Sets& sets = TheSets();
    for (const StepCase& c : EveryStep()) {
        if (c.step == FileSetStep::Renamed) continue;  // a rename is not a write that can fail part way
        TestFolder folder("hq_makerom_");
        SetRun run(folder);
        FileSet::SetStepHook(nullptr);
        ASSERT_EQ(run.Go(1), MakeRomOutcome::Done);
        FileSet::SetStepHook(&StopAt);
        g_step = c.step;
        g_index = c.index;
        EXPECT_EQ(run.Go(2), MakeRomOutcome::Stopped) << c.index;
        EXPECT_EQ(run.prompt.FirstLines(), WriteErrorAfterTheQuestion(folder)) << c.index;
        EXPECT_EQ(FolderFiles(folder.Path()), sets.first) << "step " << static_cast<int>(c.step) << " " << c.index;
    }
    FileSet::SetStepHook(nullptr);
}

TEST(MakeRomOutputSet, AnUnwritableInformationFileStopsBeforeAnyHexFileIsReplaced) {
    const Sets& sets = TheSets();
    TestFolder folder("hq_makerom_");
    SetRun run(folder);
    ASSERT_EQ(run.Go(1), MakeRomOutcome::Done);
    fs::permissions(folder.Path() / "OUT.INF", fs::perms::owner_read);  // read-only, even for root
    EXPECT_EQ(run.Go(2), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.FirstLines(), WriteErrorAfterTheQuestion(folder));
    // The failure names the file that could not be replaced.
    ASSERT_EQ(run.prompt.Texts().size(), 2u);
    EXPECT_TRUE(run.prompt.Texts()[1].starts_with("File write error.\n" + (folder / "OUT.INF") + "\n"))
        << run.prompt.Texts()[1];
    EXPECT_EQ(FolderFiles(folder.Path()), sets.first);
}

TEST(MakeRomOutputSet, ARunKilledAtAnyStepLeavesOneWholeSetAndTheNextRunClearsUp) {
    const Sets& sets = TheSets();
    for (const StepCase& c : EveryStep()) {
        const std::string where = "step " + std::to_string(static_cast<int>(c.step)) + " " + std::to_string(c.index);
        TestFolder folder("hq_makerom_");
        ASSERT_TRUE(FirstSetMade(folder));
        ASSERT_TRUE(RunKilledAt(folder, c.step, c.index)) << where;

        const Files left = FolderFiles(folder.Path());
        if (!c.renamesBegun) {
            // The old files are untouched; the killed run's temporary files lie beside them.
            for (const auto& [name, bytes] : sets.first) EXPECT_EQ(left.at(name), bytes) << where << " " << name;
        }

        // The next run, cancelled at the ROM size, has finished the killed
        // run's set, or left the old one whole; the temporary files of a run
        // killed before its journal go with the next run that commits.
        SetRun next(folder);
        EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);
        EXPECT_EQ(FilesOfTheSet(folder.Path(), c.renamesBegun), c.renamesBegun ? sets.second : sets.first) << where;
        ASSERT_EQ(next.Go(1), MakeRomOutcome::Done) << next.prompt.Last();
        EXPECT_EQ(FolderFiles(folder.Path()), sets.first) << where;
    }
}

// Binary Make off: the binary image of the earlier run goes with its set,
// also when the run is killed after its renames (the next run removes it).
TEST(MakeRomOutputSet, BinaryMakeOffLeavesNoBinaryImageOfAnotherRun) {
    Files expected = TheSets().second;
    expected.erase("OUT.BIN");
    {
        TestFolder folder("hq_makerom_");
        SetRun run(folder);
        ASSERT_EQ(run.Go(1), MakeRomOutcome::Done);
        run.binaryMake = 0;
        ASSERT_EQ(run.Go(2), MakeRomOutcome::Done) << run.prompt.Last();
        EXPECT_EQ(FolderFiles(folder.Path()), expected);
    }
    TestFolder folder("hq_makerom_");
    ASSERT_TRUE(FirstSetMade(folder));
    // Killed after the last of OUT1.HEX, OUT2.HEX, OUT3.HEX and OUT.INF was renamed.
    ASSERT_TRUE(RunKilledAt(folder, FileSetStep::Renamed, 3, 0));
    EXPECT_EQ(FolderFiles(folder.Path()).at("OUT.BIN"), TheSets().first.at("OUT.BIN"));
    EXPECT_FALSE(FileSet::UnfinishedSetOf(folder / "OUT1.HEX").Whole());
    SetRun next(folder);
    EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);
    EXPECT_EQ(FolderFiles(folder.Path()), expected);
}

// The file the disk filled at, named as the user knows it.
std::string g_fullAt;

int DiskFullAt(const fs::path& file, std::uint64_t, std::size_t) {
    return file.filename().string().starts_with(g_fullAt + ".tmp") ? ENOSPC : 0;
}

// A full disk at any output, or at the set's journal: "File write error."
// names the user's file and the reason, and replaces nothing.
TEST(MakeRomOutputSet, AFullDiskNamesTheUsersFileAndTheReason) {
    const Sets& sets = TheSets();
    struct Case {
        const char* fullAt;
        const char* named;
    } cases[] = {{"OUT1.HEX", "OUT1.HEX"}, {"OUT3.HEX", "OUT3.HEX"}, {"OUT.BIN", "OUT.BIN"},
                 {"OUT.INF", "OUT.INF"},   {"OUT.SET", "OUT1.HEX"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullAt);
        TestFolder folder("hq_makerom_");
        SetRun run(folder);
        ASSERT_EQ(run.Go(1), MakeRomOutcome::Done);
        g_fullAt = c.fullAt;
        SetWriteFaultHook(&DiskFullAt);
        EXPECT_EQ(run.Go(2), MakeRomOutcome::Stopped);
        SetWriteFaultHook(nullptr);
        ASSERT_EQ(run.prompt.Texts().size(), 2u);
        EXPECT_EQ(run.prompt.Texts()[1], "File write error.\n" + (folder / c.named) + "\nThe disk is full.");
        EXPECT_EQ(FolderFiles(folder.Path()), sets.first);
    }
}


// ---- sets of different sizes: one HEX file, or one per ROM unit.  At ROM
// size 0 the image takes three units (OUT1.HEX .. OUT3.HEX), at size 1 two,
// at size 2 one (OUT.HEX).

// The files generation `generation` makes at ROM size `romSize` under the
// name `chosen`, in a folder of its own.
Files MadeAlone(int generation, int32_t romSize, const std::string& chosen = "out.hex") {
    TestFolder folder("hq_makerom_");
    SetRun run(folder);
    run.chosen = chosen;
    EXPECT_EQ(run.Go(generation, romSize), MakeRomOutcome::Done) << run.prompt.Last();
    return FolderFiles(folder.Path());
}

// Files beside the sets that Create ROM File never names for "OUT".
const Files kBystanders{{"OUTPUT.HEX", "a"}, {"OUT10.HEX", "b"}, {"out1.hex", "c"}, {"OUT1.HEX.bak", "d"},
                        {"OUTA.INF", "e"},   {"OUT.TXT", "f"},   {"NEW1.HEX", "g"}};

Files With(Files files, const Files& more) {
    files.insert(more.begin(), more.end());
    return files;
}

void PutFiles(const TestFolder& folder, const Files& files) {
    for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

struct SizeCase {
    int32_t first, second;  // the ROM sizes of the earlier and the new run
};
const SizeCase kSizeChanges[] = {{0, 2}, {2, 0}, {0, 1}};

TEST(MakeRomOutputSet, ARunOfAnotherSizeLeavesOnlyItsOwnSet) {
    for (const SizeCase& c : kSizeChanges) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        TestFolder folder("hq_makerom_");
        PutFiles(folder, kBystanders);
        SetRun run(folder);
        ASSERT_EQ(run.Go(1, c.first), MakeRomOutcome::Done) << run.prompt.Last();
        ASSERT_EQ(run.Go(2, c.second), MakeRomOutcome::Done) << run.prompt.Last();
        EXPECT_EQ(FolderFiles(folder.Path()), With(MadeAlone(2, c.second), kBystanders));
        EXPECT_TRUE(FileSet::UnfinishedSetOf(folder / "OUT.INF").Whole());
    }
}

// Killed at any step of replacing a set of another size, the run leaves the
// old set whole until its journal is complete; readers are told the set is
// unfinished while a rename or a removal is left; the next Create ROM File
// into the folder, under another name, makes it the new set whole.
TEST(MakeRomOutputSet, ARunOfAnotherSizeKilledAtAnyStepIsRecoveredByARunUnderAnyName) {
    for (const SizeCase& c : {kSizeChanges[0], kSizeChanges[1]}) {
        const Files before = With(MadeAlone(1, c.first), kBystanders);
        const Files after = With(MadeAlone(2, c.second), kBystanders);
        std::size_t written = 0, removed = 0;
        for (const auto& [name, bytes] : after) written += kBystanders.count(name) ? 0 : 1;
        for (const auto& [name, bytes] : before) removed += after.count(name) ? 0 : 1;
        std::vector<StepCase> steps;
        for (std::size_t i = 0; i < written; ++i) steps.push_back({FileSetStep::Finished, i, false});
        steps.push_back({FileSetStep::Journaled, 0, true});
        for (std::size_t i = 0; i < written; ++i) steps.push_back({FileSetStep::Renamed, i, true});
        for (std::size_t i = 0; i < removed; ++i) steps.push_back({FileSetStep::Removed, i, true});
        for (const StepCase& step : steps) {
            const bool last = step.step == FileSetStep::Removed && step.index + 1 == removed;
            SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) + ", step " +
                         std::to_string(static_cast<int>(step.step)) + " " + std::to_string(step.index));
            TestFolder folder("hq_makerom_");
            PutFiles(folder, kBystanders);
            ASSERT_TRUE(FirstSetMade(folder, c.first));
            ASSERT_TRUE(RunKilledAt(folder, step.step, step.index, 1, c.second));
            if (!step.renamesBegun) {
                for (const auto& [name, bytes] : before) EXPECT_EQ(FolderFiles(folder.Path()).at(name), bytes) << name;
            }
            EXPECT_EQ(FileSet::UnfinishedSetOf(folder / "OUT.INF").Whole(), !step.renamesBegun || last);

            SetRun next(folder);
            next.chosen = "new.hex";
            EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
            EXPECT_EQ(FilesOfTheSet(folder.Path(), step.renamesBegun), step.renamesBegun ? after : before);
            EXPECT_TRUE(FileSet::UnfinishedSetOf(folder / "OUT.INF").Whole());
        }
    }
}

// Two sets of one folder left by killed runs, one part way through its
// renames, one before its journal: a run under a third name finishes the
// first, clears the second away and writes its own.
TEST(MakeRomOutputSet, ARunFinishesEveryUnfinishedSetOfItsFolder) {
    TestFolder folder("hq_makerom_");
    for (const char* name : {"out.hex", "other.hex"}) {
        ASSERT_TRUE(FirstSetMade(folder, 0, name));
    }
    ASSERT_TRUE(RunKilledAt(folder, FileSetStep::Renamed, 0, 1, 2, "out.hex"));
    ASSERT_TRUE(RunKilledAt(folder, FileSetStep::Finished, 2, 1, 0, "other.hex"));
    SetRun run(folder);
    run.chosen = "new.hex";
    ASSERT_EQ(run.Go(2), MakeRomOutcome::Done) << run.prompt.Last();
    EXPECT_EQ(FolderFiles(folder.Path()), With(With(MadeAlone(2, 2, "out.hex"), MadeAlone(1, 0, "other.hex")),
                                               MadeAlone(2, 0, "new.hex")));
}

// ---- a folder reached through a symlink: "real" and "link" name one
// folder.  Three units are made through one name, then one unit through
// the same name, killed at every step; readers under either name are told
// the set is unfinished while work is left, and the next run under another
// name, through the folder's other name, makes the new set whole.
TEST(MakeRomOutputSet, ARunKilledInALinkedFolderIsRecoveredThroughItsOtherName) {
    const Files before = With(MadeAlone(1, 0), kBystanders);
    const Files after = With(MadeAlone(2, 2), kBystanders);
    std::size_t written = 0, removed = 0;
    for (const auto& [name, bytes] : after) written += kBystanders.count(name) ? 0 : 1;
    for (const auto& [name, bytes] : before) removed += after.count(name) ? 0 : 1;
    std::vector<StepCase> steps{{FileSetStep::Finished, 0, false}, {FileSetStep::Journaled, 0, true}};
    for (std::size_t i = 0; i < written; ++i) steps.push_back({FileSetStep::Renamed, i, true});
    for (std::size_t i = 0; i < removed; ++i) steps.push_back({FileSetStep::Removed, i, true});
    struct Names {
        const char* killed;  // the folder's name the killed run wrote through
        const char* next;    // the one the next run and the readers use
    };
    for (const Names names : {Names{"real", "link"}, Names{"link", "real"}}) {
        for (const StepCase& step : steps) {
            const bool last = step.step == FileSetStep::Removed && step.index + 1 == removed;
            SCOPED_TRACE(std::string(names.killed) + " then " + names.next + ", step " +
                         std::to_string(static_cast<int>(step.step)) + " " + std::to_string(step.index));
            TestFolder folder("hq_makerom_");
            fs::create_directory(folder.Path() / "real");
            fs::create_directory_symlink("real", folder.Path() / "link");
            const fs::path real = folder.Path() / "real";
            for (const auto& [name, bytes] : kBystanders) std::ofstream(real / name, std::ios::binary) << bytes;
            const std::string killed = std::string(names.killed) + "/out.hex";
            ASSERT_TRUE(FirstSetMade(folder, 0, killed));
            ASSERT_TRUE(RunKilledAt(folder, step.step, step.index, 1, 2, killed));
            for (const char* reader : {"real/OUT3.HEX", "link/OUT3.HEX", "link/OUT.INF"}) {
                if (!fs::exists(folder / reader)) continue;
                EXPECT_EQ(FileSet::UnfinishedSetOf(folder / reader).Whole(), !step.renamesBegun || last) << reader;
            }

            SetRun next(folder);
            next.chosen = std::string(names.next) + "/new.hex";
            EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
            EXPECT_EQ(FilesOfTheSet(real, step.renamesBegun), step.renamesBegun ? after : before);
            for (const char* reader : {"real/OUT.INF", "link/OUT.INF"})
                EXPECT_TRUE(FileSet::UnfinishedSetOf(folder / reader).Whole()) << reader;
        }
    }
}

// A run killed while it wrote its journal's first line leaves an empty
// journal, or one cut inside its header, with the temporary files it had
// written: the next run, under any name, clears them all away as those of
// any run killed before its journal was complete.
TEST(MakeRomOutputSet, AJournalCutOffInItsHeaderIsClearedByTheNextRun) {
    for (const char* chosen : {"out.hex", "new.hex"}) {
        SCOPED_TRACE(chosen);
        TestFolder folder("hq_makerom_");
        ASSERT_TRUE(FirstSetMade(folder));
        const std::string empty = std::to_string(test::EndedProcessId());
        const std::string cut = std::to_string(test::EndedProcessId());
        folder.WriteText("OUT.SET.tmp" + empty + "_731204", "");
        folder.WriteText("OUT1.HEX.tmp" + empty + "_88231", ":2000000011");
        folder.WriteText("OUT.SET.tmp" + cut + "_5", "HQ7 FIL");
        folder.WriteText("OUT.INF.tmp" + cut + "_402", "ROM");
        SetRun run(folder);
        run.chosen = chosen;
        ASSERT_EQ(run.Go(2), MakeRomOutcome::Done) << run.prompt.Last();
        EXPECT_EQ(FolderFiles(folder.Path()), std::string(chosen) == "out.hex"
                                                  ? TheSets().second
                                                  : With(TheSets().first, MadeAlone(2, 0, chosen)));
    }
}

// Symlinks of the set's names are no files the earlier set wrote: a run
// that writes fewer units keeps every one of them, whether it leads to a
// file of the new set (there before the run or not), to a file outside the
// set, or to nothing; so does the next run after one killed before its
// removals.
TEST(MakeRomOutputSet, ASymlinkOfTheSetsNamesIsNeverRemoved) {
    struct Case {
        const char* what;
        const char* link;
        const char* to;
        bool earlierOneUnit;  // OUT.HEX was there before the run
        const char* reads;    // what the link leads to afterwards
    } cases[] = {
        {"to the new HEX file, not there before", "OUT1.HEX", "OUT.HEX", false, "OUT.HEX"},
        {"to the new HEX file, there before", "OUT1.HEX", "OUT.HEX", true, "OUT.HEX"},
        {"to a file outside the set", "OUT2.HEX", "elsewhere/kept.hex", false, "elsewhere/kept.hex"},
        {"to nothing", "OUT3.HEX", "nothing.hex", false, nullptr},
    };
    const Files after = MadeAlone(2, 2);
    for (const bool killed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (killed ? ", killed before its removals" : ""));
            TestFolder folder("hq_makerom_");
            fs::create_directory(folder.Path() / "elsewhere");
            folder.WriteText("elsewhere/kept.hex", "kept");
            if (c.earlierOneUnit) {
                ASSERT_TRUE(FirstSetMade(folder, 2));
            }
            fs::create_symlink(c.to, folder.Path() / c.link);
            if (killed) {
                ASSERT_TRUE(RunKilledAt(folder, FileSetStep::Renamed, after.size() - 1, 1, 2));
                SetRun next(folder);
                next.chosen = "new.hex";
                EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
            } else {
                SetRun run(folder);
                ASSERT_EQ(run.Go(2, 2), MakeRomOutcome::Done) << run.prompt.Last();
            }
            EXPECT_TRUE(fs::is_symlink(folder.Path() / c.link));
            EXPECT_EQ(fs::read_symlink(folder.Path() / c.link).string(), c.to);
            if (c.reads) {
                EXPECT_TRUE(fs::equivalent(folder.Path() / c.link, folder.Path() / c.reads));
            }
            EXPECT_EQ(FolderFiles(folder.Path()), after);
            EXPECT_EQ(FolderFiles(folder.Path() / "elsewhere"), (Files{{"kept.hex", "kept"}}));
        }
    }
}

// Recovery that the system refuses part way (here a file of the set has
// become a folder) keeps the killed run's journal and temporary files: the
// next Create ROM File into the folder stops and names the file in the way,
// and once it is out of the way the run after makes the set whole.
TEST(MakeRomOutputSet, ARecoveryTheSystemRefusesStopsTheRunAndKeepsTheJournal) {
    TestFolder folder("hq_makerom_");
    ASSERT_TRUE(FirstSetMade(folder));
    ASSERT_TRUE(RunKilledAt(folder, FileSetStep::Journaled, 0));
    fs::remove(folder.Path() / "OUT2.HEX");
    fs::create_directory(folder.Path() / "OUT2.HEX");
    folder.WriteText("OUT2.HEX/inside", "");

    SetRun next(folder);
    next.chosen = "new.hex";
    EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);
    EXPECT_EQ(next.prompt.Texts(), std::vector<std::string>{"File write error.\n" + (folder / "OUT2.HEX") +
                                                             "\nAn earlier Create ROM File into this folder was "
                                                             "stopped while it replaced its files, and they could "
                                                             "not be finished.\nIt is a folder, not a file."});
    const Files kept = FolderFiles(folder.Path());
    for (const std::string prefix : {"OUT.SET.tmp", "OUT2.HEX.tmp"}) {
        const auto named = [&](const auto& file) { return file.first.starts_with(prefix); };
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(), named), 1) << prefix;
    }
    EXPECT_FALSE(FileSet::UnfinishedSetOf(folder / "OUT1.HEX").Whole());

    fs::remove_all(folder.Path() / "OUT2.HEX");
    EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
    EXPECT_EQ(FolderFiles(folder.Path()), TheSets().second);
}

}  // namespace
}  // namespace hq

namespace hq {
namespace {

// ---- one Create ROM File at a time into a folder; a folder moved between
// a kill and the next run; a refused removal; two names of one file; a
// name as long as the system takes.

// While one run replaces the files of a folder (here held after its first
// rename, as a stopped or very slow process would be, or a run of a second
// editor window), a second run into the folder, under any name, is refused
// at once with the reason and touches no file.  Once the first has been
// killed, the next run, even one cancelled at the ROM size, finishes its
// set, and no file of the second is lost.
TEST(MakeRomOutputSet, ASecondRunIntoTheFolderIsRefusedWhileOneReplacesItsFiles) {
    TestFolder folder("hq_makerom_");
    ASSERT_TRUE(FirstSetMade(folder));
    test::HeldRun first(FileSetStep::Renamed, 0, [&] {
        SetRun run(folder);
        run.Go(2, 2);
    });
    ASSERT_TRUE(first.Reached());
    const Files during = FolderFiles(folder.Path());
    for (const char* chosen : {"out.hex", "new.hex"}) {
        SCOPED_TRACE(chosen);
        SetRun second(folder);
        second.chosen = chosen;
        EXPECT_EQ(second.Go(1, 0), MakeRomOutcome::Stopped);
        std::string name = chosen;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(second.prompt.Texts(),
                  std::vector<std::string>{"File write error.\n" + (folder / name) +
                                           "\nAnother Create ROM File is replacing the files in this folder."});
        EXPECT_EQ(FolderFiles(folder.Path()), during);
    }
    first.Kill();
    SetRun next(folder);
    next.chosen = "new.hex";
    EXPECT_EQ(next.Go(1, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
    EXPECT_EQ(FolderFiles(folder.Path()), MadeAlone(2, 2));
    ASSERT_EQ(next.Go(1, 0), MakeRomOutcome::Done) << next.prompt.Last();
    EXPECT_EQ(FolderFiles(folder.Path()), With(MadeAlone(2, 2), MadeAlone(1, 0, "new.hex")));
}

// A folder renamed between a run killed at any step and the next run:
// readers under its new name are told the set is unfinished while work is
// left, and the next run into it, under another name, makes the set whole.
TEST(MakeRomOutputSet, ARunKilledInAFolderThatIsThenMovedIsRecoveredWhereItIsNow) {
    const Files before = MadeAlone(1, 0);
    const Files after = MadeAlone(2, 2);
    const std::size_t written = after.size();
    std::vector<StepCase> steps{{FileSetStep::Finished, 0, false}, {FileSetStep::Journaled, 0, true}};
    for (std::size_t i = 0; i < written; ++i) steps.push_back({FileSetStep::Renamed, i, true});
    for (std::size_t i = 0; i < 3; ++i) steps.push_back({FileSetStep::Removed, i, true});  // OUT1.HEX to OUT3.HEX
    for (const StepCase& step : steps) {
        const bool last = step.step == FileSetStep::Removed && step.index == 2;
        SCOPED_TRACE("step " + std::to_string(static_cast<int>(step.step)) + " " + std::to_string(step.index));
        TestFolder folder("hq_makerom_");
        fs::create_directory(folder.Path() / "real");
        ASSERT_TRUE(FirstSetMade(folder, 0, "real/out.hex"));
        ASSERT_TRUE(RunKilledAt(folder, step.step, step.index, 1, 2, "real/out.hex"));
        fs::rename(folder.Path() / "real", folder.Path() / "moved");
        const fs::path moved = folder.Path() / "moved";
        for (const char* reader : {"OUT.INF", "OUT3.HEX", "OUT.HEX"}) {
            if (!fs::exists(moved / reader)) continue;
            EXPECT_EQ(FileSet::UnfinishedSetOf(moved / reader).Whole(), !step.renamesBegun || last) << reader;
        }
        SetRun next(folder);
        next.chosen = "moved/new.hex";
        EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
        EXPECT_EQ(FilesOfTheSet(moved, step.renamesBegun), step.renamesBegun ? after : before);
        EXPECT_TRUE(FileSet::UnfinishedSetOf(moved / "OUT.INF").Whole());
    }
}

// Runs generation `generation` into "<sub>/out.hex" with its first rename
// refused, as a busy mount point or a file marked immutable refuses it (its
// first file, OUT.HEX, is made a folder once the run's journal is written):
// the run stops and names that file.  Then the folder goes, and `restored`
// is written under the name again.
void RunRefusedAtItsFirstRename(TestFolder& folder, const std::string& sub, int generation,
                                const std::string& restored) {
    static fs::path inTheWay;
    inTheWay = folder.Path() / sub / "OUT.HEX";
    FileSet::SetStepHook([](FileSetStep step, std::size_t) {
        if (step == FileSetStep::Journaled) {
            fs::remove(inTheWay);
            fs::create_directories(inTheWay / "busy");
        }
        return true;
    });
    SetRun blocked(folder);
    blocked.chosen = sub + "/out.hex";
    EXPECT_EQ(blocked.Go(generation, 2), MakeRomOutcome::Stopped);
    FileSet::SetStepHook(nullptr);
    ASSERT_FALSE(blocked.prompt.Texts().empty());
    EXPECT_TRUE(blocked.prompt.Texts().back().starts_with("File write error.\n" + inTheWay.string() + "\n"))
        << blocked.prompt.Texts().back();
    fs::remove_all(inTheWay);
    std::ofstream(inTheWay, std::ios::binary) << restored;
}

// A folder copied after its run was killed part way: the copies are not
// the files the journal records, so their set cannot be finished with
// certainty.  A run under another name leaves it unfinished to readers,
// and so does a run of its name that the system does not let replace its
// first file (a busy mount point, a file marked immutable): that run stops
// with the reason before anything is renamed, and the set's journal stays.
// The next run under its name replaces every file of it, and the set is
// whole.
TEST(MakeRomOutputSet, ACopiedSetStaysUnfinishedUntilARunOfItsNameReplacesIt) {
    TestFolder folder("hq_makerom_");
    fs::create_directory(folder.Path() / "real");
    ASSERT_TRUE(FirstSetMade(folder, 0, "real/out.hex"));
    ASSERT_TRUE(RunKilledAt(folder, FileSetStep::Removed, 1, 1, 2, "real/out.hex"));
    fs::copy(folder.Path() / "real", folder.Path() / "copy");
    const fs::path copy = folder.Path() / "copy";
    const auto unfinished = [&] {
        std::size_t journals = 0;
        for (const auto& [name, bytes] : FolderFiles(copy)) journals += name.find(".SET.tmp") != std::string::npos;
        EXPECT_EQ(journals, 1u);
        for (const char* reader : {"OUT.HEX", "OUT.INF", "OUT3.HEX"})
            EXPECT_FALSE(FileSet::UnfinishedSetOf(copy / reader).Whole()) << reader;
    };

    SetRun other(folder);
    other.chosen = "copy/new.hex";
    EXPECT_EQ(other.Go(2, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
    EXPECT_EQ(other.prompt.Texts().size(), 0u);
    unfinished();

    RunRefusedAtItsFirstRename(folder, "copy", 2, FolderFiles(copy).at("OUT.HEX"));
    unfinished();

    SetRun same(folder);
    same.chosen = "copy/out.hex";
    ASSERT_EQ(same.Go(2, 2), MakeRomOutcome::Done) << same.prompt.Last();
    EXPECT_EQ(FolderFiles(copy), MadeAlone(2, 2));
    EXPECT_TRUE(FileSet::UnfinishedSetOf(copy / "OUT.HEX").Whole());
}

// Runs killed part way one after another, each in a copy of the folder the
// last was killed in (copied plainly, so that the copies are new files, or
// with their times kept): whatever journals the killed runs left, and
// whatever journals each of them superseded in its turn, the next run of
// the set's name ends with "End of creating ROM files." over a set whose
// every unit loads, and leaves no journal; so does the run after it.
TEST(MakeRomOutputSet, ARunAfterAChainOfKilledRunsAndCopiedFoldersLeavesAWholeSet) {
    const std::pair<FileSetStep, std::size_t> kills[] = {
        {FileSetStep::Journaled, 0}, {FileSetStep::Renamed, 0}, {FileSetStep::Renamed, 3}};
    for (const bool keepTimes : {false, true}) {
        for (const auto& [step, index] : kills) {
            for (int depth = 1; depth <= 3; ++depth) {
                SCOPED_TRACE(std::string(keepTimes ? "copied with times" : "copied") + ", killed at step " +
                             std::to_string(static_cast<int>(step)) + " " + std::to_string(index) + ", " +
                             std::to_string(depth) + " deep");
                TestFolder folder("hq_makerom_");
                fs::create_directory(folder.Path() / "d0");
                ASSERT_TRUE(FirstSetMade(folder, 0, "d0/out.hex"));
                std::string last = "d0";
                for (int i = 1; i <= depth; ++i) {
                    ASSERT_TRUE(RunKilledAt(folder, step, index, 1, 0, last + "/out.hex"));
                    const std::string next = "d" + std::to_string(i);
                    if (keepTimes) {
                        CopyKeepingTimes(folder.Path() / last, folder.Path() / next);
                    } else {
                        fs::copy(folder.Path() / last, folder.Path() / next, fs::copy_options::recursive);
                    }
                    last = next;
                }
                const fs::path copy = folder.Path() / last;
                for (int generation : {1, 2}) {
                    SetRun run(folder);
                    run.chosen = last + "/out.hex";
                    ASSERT_EQ(run.Go(generation, 0), MakeRomOutcome::Done) << run.prompt.Last();
                    EXPECT_EQ(run.prompt.Texts().back(), "End of creating ROM files.");
                    EXPECT_EQ(FolderFiles(copy), MadeAlone(generation, 0)) << generation;
                    EXPECT_TRUE(EveryUnitLoads(copy)) << generation;
                    EXPECT_EQ(Journals(copy), 0u) << generation;
                }
            }
        }
    }
}

// A folder copied with its files' times kept, after a run was killed once
// its journal was complete: the copy's set can still be finished.  A run of
// the set's name into the copy that finds a file of that set changed (a
// busy mount point over it shows another file so) and then cannot replace
// its first file fails before its first rename, and leaves the folder as
// it found it, the killed run's temporary files with it: once the file is
// back, the next run finishes the killed run's set whole.
TEST(MakeRomOutputSet, ARunThatFailsAtItsFirstRenameLeavesTheFolderAsItFoundIt) {
    TestFolder folder("hq_makerom_");
    fs::create_directory(folder.Path() / "real");
    ASSERT_TRUE(FirstSetMade(folder, 2, "real/out.hex"));
    ASSERT_TRUE(RunKilledAt(folder, FileSetStep::Journaled, 0, 1, 2, "real/out.hex"));
    CopyKeepingTimes(folder.Path() / "real", folder.Path() / "copy");
    const fs::path copy = folder.Path() / "copy";
    fs::rename(copy / "OUT.HEX", folder.Path() / "aside");
    std::ofstream(copy / "OUT.HEX", std::ios::binary) << "over it";
    const Files before = FolderFiles(copy);

    RunRefusedAtItsFirstRename(folder, "copy", 1, "over it");
    EXPECT_EQ(FolderFiles(copy), before);

    fs::remove(copy / "OUT.HEX");
    fs::rename(folder.Path() / "aside", copy / "OUT.HEX");
    SetRun next(folder);
    next.chosen = "copy/new.hex";
    EXPECT_EQ(next.Go(1, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
    EXPECT_EQ(FolderFiles(copy), MadeAlone(2, 2));
    EXPECT_TRUE(EveryUnitLoads(copy));
}

// A lost set that names some of the run's files and another file besides
// (a set some other writer made of such names): superseding it would leave
// that other file unaccounted for, and keeping it would leave the run's
// files unfinished to their readers.  The run stops before it writes
// anything and names the journal.
TEST(MakeRomOutputSet, ALostSetOfThisRunsFilesAndOthersStopsTheRun) {
    TestFolder folder("hq_makerom_");
    fs::create_directory(folder.Path() / "real");
    const fs::path real = folder.Path() / "real";
    std::ofstream(real / "OUT.HEX", std::ios::binary) << "old unit";
    std::ofstream(real / "OTHER.TXT", std::ios::binary) << "old text";
    ASSERT_TRUE(KilledAtStep(FileSetStep::Renamed, 0, [&] {
        FileSetLock lock(real);
        FileSet set(lock, "OUT");
        set.Add(real / "OUT.HEX")->Write(std::string("new unit"));
        set.Add(real / "OTHER.TXT")->Write(std::string("new text"));
        set.Commit();
    }));
    fs::copy(real, folder.Path() / "copy");
    const fs::path copy = folder.Path() / "copy";
    const Files before = FolderFiles(copy);
    fs::path journal;
    for (const auto& e : fs::directory_iterator(copy))
        if (e.path().filename().string().find(".SET.tmp") != std::string::npos) journal = e.path();

    SetRun run(folder);
    run.chosen = "copy/out.hex";
    EXPECT_EQ(run.Go(1, 2), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Texts(),
              std::vector<std::string>{"File write error.\n" + journal.string() +
                                       "\nIt is the journal of an earlier Create ROM File into this folder that was "
                                       "stopped while it replaced its files, which are no longer as it left them; "
                                       "some of them are files of this ROM and some are not, so this ROM's files "
                                       "would stay unfinished while that journal stands."});
    EXPECT_EQ(FolderFiles(copy), before);
}

// A name of the set that is a symlink into a folder where another run is
// replacing its files: the run is refused before it touches anything in
// that folder, as it is in its own folder, and the other run's files stay
// as that run left them, for its recovery to finish.
TEST(MakeRomOutputSet, ANameLeadingIntoAFolderAnotherRunHoldsIsRefused) {
    TestFolder folder("hq_makerom_");
    fs::create_directory(folder.Path() / "x");
    fs::create_directory(folder.Path() / "y");
    ASSERT_TRUE(FirstSetMade(folder, 0, "y/out.hex"));
    fs::create_symlink("../y/OUT.INF", folder.Path() / "x" / "OUT.INF");
    test::HeldRun other(FileSetStep::Renamed, 0, [&] {
        SetRun run(folder);
        run.chosen = "y/out.hex";
        run.Go(2, 2);
    });
    ASSERT_TRUE(other.Reached());
    const Files during = FolderFiles(folder.Path() / "y");

    SetRun run(folder);
    run.chosen = "x/out.hex";
    EXPECT_EQ(run.Go(1, 2), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{"File write error.\n" + (folder / "x/OUT.INF") +
                                                           "\nAnother Create ROM File is replacing the files in "
                                                           "this folder."});
    EXPECT_EQ(FolderFiles(folder.Path() / "y"), during);
    EXPECT_TRUE(FolderFiles(folder.Path() / "x").empty());

    other.Kill();
    SetRun next(folder);
    next.chosen = "y/new.hex";
    EXPECT_EQ(next.Go(1, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
    EXPECT_EQ(FolderFiles(folder.Path() / "y"), MadeAlone(2, 2));
}

// A folder that cannot be listed (no free descriptor) may hold the journal
// of an unfinished set: the run stops and says that the folder cannot be
// read, and why.
TEST(MakeRomOutputSet, AFolderThatCannotBeListedStopsTheRunForWhatItIs) {
    if (test::SanitizerNeedsDescriptors()) GTEST_SKIP() << test::kSanitizerNeedsDescriptors;
    TestFolder folder("hq_makerom_");
    fs::create_directory(folder.Path() / "out");
    SetRun run(folder);
    run.chosen = "out/out.hex";
    MakeRomOutcome outcome;
    {
        test::NoFreeDescriptor one(1);  // the folder's lock takes it
        outcome = run.Go(1, 0);
    }
    EXPECT_EQ(outcome, MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Texts(),
              std::vector<std::string>{"File write error.\n" + (folder / "out/") +
                                       "\nThe folder cannot be read: whether an earlier Create ROM File into it "
                                       "left its files unfinished cannot be told.\nThe program has too many files "
                                       "open."});
    EXPECT_TRUE(FolderFiles(folder.Path() / "out").empty());
}

// A removal the system refuses once the new files are in place (a file
// marked immutable): the run reports it, and the set stays unfinished to
// its readers; the next run stops at the same file, until the system lets
// it go, and then the set is whole.
TEST(MakeRomOutputSet, ARefusedRemovalKeepsTheSetUnfinished) {
    TestFolder folder("hq_makerom_");
    ASSERT_TRUE(FirstSetMade(folder));
    static std::string immutable;
    immutable = folder / "OUT3.HEX";
    SetRefusalHook([](const fs::path& file) { return file == immutable ? EPERM : 0; });
    SetRun run(folder);
    EXPECT_EQ(run.Go(2, 2), MakeRomOutcome::Stopped);
    ASSERT_EQ(run.prompt.Texts().size(), 2u);  // the over-write question, then the failure
    EXPECT_EQ(run.prompt.Texts()[1], "File write error.\n" + immutable + "\nPermission to write was refused.");
    for (const char* reader : {"OUT.HEX", "OUT3.HEX"})
        EXPECT_FALSE(FileSet::UnfinishedSetOf(folder / reader).Whole()) << reader;

    SetRun next(folder);
    next.chosen = "new.hex";
    EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);
    EXPECT_EQ(next.prompt.Texts(),
              std::vector<std::string>{"File write error.\n" + immutable +
                                       "\nAn earlier Create ROM File into this folder was stopped while it replaced "
                                       "its files, and they could not be finished.\nPermission to write was "
                                       "refused."});
    SetRefusalHook(nullptr);
    EXPECT_EQ(next.Go(2, -2), MakeRomOutcome::Stopped);  // cancelled at the ROM size
    EXPECT_EQ(FolderFiles(folder.Path()), MadeAlone(2, 2));
    EXPECT_TRUE(FileSet::UnfinishedSetOf(folder / "OUT.HEX").Whole());
}

// A HEX file of the set that is a link to the information file: two names
// of one file.  The run is refused before any file is touched, naming both.
TEST(MakeRomOutputSet, TwoFilesOfTheSetThatAreOneFileAreRefused) {
    TestFolder folder("hq_makerom_");
    SetRun run(folder);
    ASSERT_EQ(run.Go(1, 2), MakeRomOutcome::Done);
    fs::create_symlink("OUT.INF", folder.Path() / "OUT1.HEX");
    const Files before = FolderFiles(folder.Path());
    EXPECT_EQ(run.Go(2, 0), MakeRomOutcome::Stopped);
    ASSERT_EQ(run.prompt.Texts().size(), 2u);  // the over-write question, then the refusal
    EXPECT_EQ(run.prompt.Texts()[1], "File open error.\n" + (folder / "OUT.INF") + "\nIt and " +
                                         (folder / "OUT1.HEX") +
                                         " lead to the same file, and each is a file of this ROM.");
    EXPECT_EQ(FolderFiles(folder.Path()), before);
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "OUT1.HEX"));
}

// A name as long as the system takes: the files of a 252-byte HEX file
// name (and its 253-byte unit names) are written and replaced.
TEST(MakeRomOutputSet, ANameAsLongAsTheSystemTakesIsWritten) {
    TestFolder folder("hq_makerom_");
    SetRun run(folder);
    run.chosen = std::string(248, 'l') + ".hex";
    const std::string base(248, 'L');
    ASSERT_EQ(run.Go(1, 0), MakeRomOutcome::Done) << run.prompt.Last();
    EXPECT_EQ(FolderFiles(folder.Path()).size(), 5u);
    EXPECT_TRUE(fs::exists(folder.Path() / (base + "3.HEX")));
    ASSERT_EQ(run.Go(2, 2), MakeRomOutcome::Done) << run.prompt.Last();
    const Files files = FolderFiles(folder.Path());
    EXPECT_EQ(files.size(), 3u);
    for (const char* extension : {".HEX", ".BIN", ".INF"}) EXPECT_TRUE(files.count(base + extension)) << extension;
    EXPECT_EQ(files.at(base + ".HEX"), MadeAlone(2, 2).at("OUT.HEX"));
}

}  // namespace
}  // namespace hq
