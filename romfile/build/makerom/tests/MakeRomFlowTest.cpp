// Create ROM File from the chosen name to the last file, with a stand-in
// builder whose image is a known byte pattern: HEX file count and names,
// padding, the binary image, the questions and every failure path.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FakeMakeRomUi.h"
#include "MakeRomTestSupport.h"
#include "hq/AtomicFile.h"
#include "hq/IntelHex.h"
#include "hq/romf/InfoFile.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Stands in for a family builder that fails: it reports through the build's prompt and returns
// false. The flow test expects exactly this one message, the earlier OUT.BIN untouched and no
// OUT.HEX.
bool FailingBuilder(ImageBuild& build) {
    build.prompt.Error("Convert error.");
    return false;
}
// Families 13 and 19 leave the image before its fill as the unpadded copy.
bool CopyKeepingBuilder(ImageBuild& build) {
    // The pattern is written first, so the copy taken on the next line holds the image as it is
    // before BlankFillToUnit pads it. The test below expects OUT.BIN to be exactly DataEnd bytes
    // and to match the start of OUT.HEX.
    PatternBuilder(build);
    EXPECT_TRUE(WriteFileAtomic(build.TempBinaryPath(), build.image.bytes));
    build.BlankFillToUnit(build.doc.DataEnd);
    return true;
}

// Create ROM File with the pattern builders.
struct PatternRun : CommandRun {
    // Each run installs a table holding only PatternBuilder, so the image content follows from
    // Pattern. Tests that need other behaviour replace run.table after construction.
    explicit PatternRun(int32_t device) : CommandRun(device) { table = TableOf(PatternBuilder); }
    // One voice of `bytes` bytes of data on KVK1971 (family 3: n / 2 bytes
    // from address 0, no size limit).
    void DataOf(int64_t bytes) {
        // The sample count is twice the byte count and is cast to int32_t, so bytes must stay
        // below 2^30. The largest used here, 35 x 0x8000 + 1, gives 0x230002 samples.
        doc.Lines[0] = Voice("/v/a.pcm", "a", 0, static_cast<int32_t>(2 * bytes), CodingMethod::Adpcm_4bit);
    }
};

// One case of the parameterised HEX test: the data bytes the voice yields, the ROM size index the
// fake dialog returns, and the suffixes the output files must carry. An empty suffix means the
// single file is OUT.HEX.
struct HexCountCase {
    int64_t dataBytes;
    int32_t romSize;
    std::vector<std::string> files;  // after "OUT"
};

class MakeRomHexFiles : public ::testing::TestWithParam<HexCountCase> {};

TEST_P(MakeRomHexFiles, OneFilePerUnitNamedByDigitThenLetter) {
    const HexCountCase& c = GetParam();
    PatternRun run(7);  // KVK1971
    run.DataOf(c.dataBytes);
    // BlankData 0xA5 makes padding after the data distinguishable from pattern bytes in the
    // comparison below.
    run.doc.BlankData = 0xA5;
    // The chosen name is lower case; the files are expected under the upper-cased base OUT.
    run.ui.hexPath = run.folder / "out.hex";
    run.ui.romSize = c.romSize;
    ASSERT_EQ(run.Go(), MakeRomOutcome::Done) << run.prompt.Last();
    ASSERT_EQ(run.prompt.messages.size(), 1u);
    EXPECT_EQ(run.prompt.messages[0].text, "End of creating ROM files.");
    EXPECT_EQ(run.prompt.messages[0].icon, MsgIcon::None);

    // Unit bytes for the size index: 0 gives 0x8000, 5 gives 0x8000 << 5 = 0x100000 (8 Mbit), and
    // 6 gives 0x200000. ReadHex expands each file to exactly this many bytes.
    const std::size_t unit = static_cast<std::size_t>(0x8000) << c.romSize;
    EXPECT_EQ(run.doc.HexFileCount, static_cast<int32_t>(c.files.size()));
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const Bytes got = ReadHex(run.folder / ("OUT" + c.files[i] + ".HEX"), unit);
        for (std::size_t k = 0; k < unit; ++k) {
            // File i holds image bytes i x unit up to (i + 1) x unit - 1. For example, with 0x8001
            // data bytes, file "2" has one pattern byte at 0 followed by 0xA5 padding.
            const std::size_t at = i * unit + k;
            const uint8_t want = static_cast<int64_t>(at) < c.dataBytes ? Pattern(static_cast<int64_t>(at), run.doc.BlankData) : 0xA5;
            // Stops at the first mismatch in each file, so one bad unit gives one failure instead
            // of thousands.
            if (got[k] != want) {
                ADD_FAILURE() << "file " << c.files[i] << " byte " << k;
                break;
            }
        }
    }
    // Nothing else: no binary image without Binary Make, no work files.
    std::size_t files = 0;
    // Only regular files are counted, so the work directory itself does not add to the total.
    for (const auto& e : fs::directory_iterator(run.folder.Path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, c.files.size() + 1);  // + OUT.INF
    EXPECT_TRUE(fs::exists(run.folder / "OUT.INF"));
    EXPECT_TRUE(fs::is_empty(run.folder.Path() / "work"));
}

// 0x48001 bytes are nine full 0x8000 units plus one byte, so ten files, the tenth suffixed A.
// 0x100001 bytes in 0x100000-byte units need two.
INSTANTIATE_TEST_SUITE_P(
    Counts, MakeRomHexFiles,
    ::testing::Values(HexCountCase{1, 0, {""}},                 // one unit: OUT.HEX
                      HexCountCase{0x8000, 0, {""}},            // exactly one unit
                      HexCountCase{0x8001, 0, {"1", "2"}},      // one byte more: two units
                      HexCountCase{0x48001, 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A"}},
                      HexCountCase{0x100001, 5, {"1", "2"}},    // 8 Mbit units
                      HexCountCase{0x100, 6, {""}}));           // 16 Mbit: type 04 records

TEST(MakeRomHexFiles, ThirtyFiveUnitsEndAtZAndThirtySixAreRefused) {
    // Indexes 0 to 8 take digits 1 to 9 and indexes 9 to 34 take A to Z, 35 names in all. A count
    // of 1 drops the suffix.
    EXPECT_EQ(HexFileName("/f/OUT", 0, 35), "/f/OUT1.HEX");
    EXPECT_EQ(HexFileName("/f/OUT", 8, 35), "/f/OUT9.HEX");
    EXPECT_EQ(HexFileName("/f/OUT", 9, 35), "/f/OUTA.HEX");
    EXPECT_EQ(HexFileName("/f/OUT", 34, 35), "/f/OUTZ.HEX");
    EXPECT_EQ(HexFileName("/f/OUT", 0, 1), "/f/OUT.HEX");

    PatternRun run(7);
    // 35 x 0x8000 + 1 bytes would need a 36th unit, which has no name, so the command refuses and
    // the folder stays empty.
    run.DataOf(35 * 0x8000 + 1);
    run.ui.hexPath = run.folder / "out.hex";
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{"Too many HEX files error."});
    EXPECT_TRUE(fs::is_empty(run.folder.Path()));
}

struct CountCase {
    int32_t deviceIndex;
    int32_t dataEnd;
    int32_t silenceTotal;
    int32_t romSize;
    int64_t count;
};

// Each case sets DataEnd, SilenceTotal and the unit size directly and checks HexFileCountFor
// alone, without running the command.
TEST(MakeRomHexFiles, CountFollowsTheRomAreaOrTheData) {
    // With the 0x8000-byte unit of size 0, as in the HEX file test, KVK6275 counts data plus
    // silences. 0x7FFE + 3 = 0x8001 needs two files, while 0x7FFD + 3 = 0x8000 exactly fills one.
    // ZN9945's 0x30000 bytes in 0x10000-byte units give three.
    const CountCase cases[] = {
        {2, 0x300, 0, 0, 2},          // KVK3508: the whole 0x10000 bytes
        {4, 0x300, 0, 0, 1},          // KVK3503: the data
        {11, 0x700, 0, 0, 2},         // KVK3506: the whole area, end block included
        {15, 0xB00 + 0x9000, 0, 0, 2},  // KVK3317: the data
        {16, 0xC00, 0, 0, 2},         // KVK3319: the whole 0x9000 bytes
        {34, 0x800, 0, 1, 3},         // ZN9945: 0x30000 bytes in 512 Kbit units
        {25, 0x7FFE, 3, 0, 2},        // KVK6275: data and the added silences
        {25, 0x7FFD, 3, 0, 1},
    };
    for (const CountCase& c : cases) {
        WorksheetDocument doc = DocFor(c.deviceIndex);
        doc.DataEnd = c.dataEnd;
        doc.SilenceTotal = c.silenceTotal;
        doc.UnitSize = RomUnitSize(c.romSize);
        EXPECT_EQ(HexFileCountFor(doc), c.count) << "device " << c.deviceIndex;
    }
}

TEST(MakeRomHexFiles, Family16OffersOneMegabitUpAndWritesTwoHalves) {
    PatternRun run(40);  // ZN9177W
    run.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 1000, CodingMethod::StraightPcm8);
    run.ui.hexPath = run.folder / "z.hex";
    ASSERT_EQ(run.Go(), MakeRomOutcome::Done) << run.prompt.Last();
    // The size dialog is expected to preselect index 2 (0x8000 << 2 = 0x20000 bytes, 1 Mbit) and
    // to leave indexes 0 and 1 unoffered. Index 7 is the largest checked as offered.
    EXPECT_EQ(run.ui.offeredSelection, 2);
    EXPECT_FALSE(run.ui.offered[0]);
    EXPECT_FALSE(run.ui.offered[1]);
    EXPECT_TRUE(run.ui.offered[2] && run.ui.offered[7]);
    // Even this small voice yields two files, Z1.HEX and Z2.HEX, both named from the chosen z.hex.
    EXPECT_EQ(run.doc.HexFileCount, 2);
    EXPECT_TRUE(fs::exists(run.folder / "Z1.HEX"));
    EXPECT_TRUE(fs::exists(run.folder / "Z2.HEX"));

    // Data that needs two units of the chosen size is refused.
    PatternRun big(40);
    // 0x20000 samples of 8-bit PCM are expected to exceed one unit of the chosen size. They are
    // refused with the same message as the 36-unit case.
    big.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 0x20000, CodingMethod::StraightPcm8);
    big.ui.hexPath = big.folder / "z.hex";
    EXPECT_EQ(big.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(big.prompt.Texts(), std::vector<std::string>{"Too many HEX files error."});
}

TEST(MakeRomOutputNames, OnlyTheFileNameIsUpperCasedAndCutAtItsFirstHex) {
    // Only the last path component is upper-cased and cut at its first ".hex", in any letter case
    // and even inside .hex.bak. A name without ".hex" is kept whole, ".hex" in a folder name is
    // left alone, and a backslash counts as a separator.
    const struct {
        const char* chosen;
        const char* base;
        const char* name;
    } cases[] = {
        {"/home/me/Roms/out.hex", "/home/me/Roms/OUT", "OUT"},
        {"/home/me/Roms/a.hex.hex", "/home/me/Roms/A", "A"},
        {"/home/me/Roms/rom.hex.bak", "/home/me/Roms/ROM", "ROM"},
        {"/home/me/Roms/.hex", "/home/me/Roms/", ""},
        {"/home/me/Roms/voice.Hex", "/home/me/Roms/VOICE", "VOICE"},
        {"/home/me/Roms/plain", "/home/me/Roms/PLAIN", "PLAIN"},
        {"/home/me/hex.dir/rom.bin", "/home/me/hex.dir/ROM.BIN", "ROM.BIN"},
        {"C:\\Voice Data\\rom1.hex", "C:\\Voice Data\\ROM1", "ROM1"},
    };
    for (const auto& c : cases) {
        const OutputNames names = OutputNamesOf(c.chosen);
        EXPECT_EQ(names.base, c.base) << c.chosen;
        EXPECT_EQ(names.name, c.name) << c.chosen;
    }
}

TEST(MakeRomOutputNames, NameOfOnlyTheExtensionIsRefusedWithAMessage) {
    PatternRun run(7);
    run.DataOf(0x100);
    // A name that is only the extension leaves an empty base name. The command reports it as a
    // file open error and the folder stays empty.
    run.ui.hexPath = run.folder / ".hex";
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{"File open error.\n" + (run.folder / ".hex") +
                                                           "\nThe name has nothing before \".hex\" to name the files."});
    EXPECT_EQ(std::distance(fs::directory_iterator(run.folder.Path()), fs::directory_iterator()), 0);
}

TEST(MakeRomOutputNames, FilesGoBesideTheChosenNameAndTheFolderIsRemembered) {
    PatternRun run(7);
    run.DataOf(0x100);
    run.doc.BinaryMake = 1;
    fs::create_directories(run.folder.Path() / "Mixed Case");
    run.ui.hexPath = run.folder / "Mixed Case/out.hex";
    // The file dialog is expected to open in LastAccessFolder; afterwards that field holds the
    // chosen folder with a trailing slash.
    run.doc.LastAccessFolder = "/start/here/";
    ASSERT_EQ(run.Go(), MakeRomOutcome::Done) << run.prompt.Last();
    EXPECT_EQ(run.ui.initialFolder, "/start/here/");
    EXPECT_EQ(run.doc.LastAccessFolder, (run.folder / "Mixed Case/"));
    EXPECT_EQ(run.doc.OutputPath, (run.folder / "Mixed Case/OUT.HEX"));
    EXPECT_EQ(run.doc.OutputName, "OUT");
    for (const char* f : {"OUT.HEX", "OUT.INF", "OUT.BIN"}) EXPECT_TRUE(fs::exists(run.folder.Path() / "Mixed Case" / f)) << f;
    // The binary image is padded to the whole unit.
    Bytes bin;
    ASSERT_TRUE(ReadWholeFile(run.folder / "Mixed Case/OUT.BIN", bin));
    // OUT.BIN is padded to the whole 0x8000-byte unit. Byte 0xFF is the last of the 0x100 data
    // bytes and 0x100 is the first padding byte, expected to be 0x00 here.
    EXPECT_EQ(bin.size(), 0x8000u);
    EXPECT_EQ(bin[0xFF], Pattern(0xFF, run.doc.BlankData));
    EXPECT_EQ(bin[0x100], 0x00);
}

TEST(MakeRomOutputNames, ExistingOutputAsksBeforeOverwriting) {
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        PatternRun run(7);
        run.DataOf(0x100);
        ASSERT_TRUE(WriteFileAtomic(run.folder / "OUTB.HEX", std::string("old")));
        run.ui.hexPath = run.folder / "out.hex";
        // One queued answer per run; the loop checks No first, then Yes.
        run.prompt.answers = {answer};
        const MakeRomOutcome outcome = run.Go();
        ASSERT_GE(run.prompt.messages.size(), 1u);
        EXPECT_EQ(run.prompt.messages[0].text, run.folder / "OUT.HEX" + "\nThis file is existing.\nOver-write?");
        EXPECT_EQ(run.prompt.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(run.prompt.messages[0].icon, MsgIcon::Exclamation);
        // No stops the run before the ROM Size question and leaves no OUT.HEX; Yes lets the run
        // finish.
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(outcome, MakeRomOutcome::Stopped);
            EXPECT_EQ(run.prompt.messages.size(), 1u);
            EXPECT_EQ(run.ui.sizeAsked, 0);
            EXPECT_FALSE(fs::exists(run.folder / "OUT.HEX"));
        } else {
            EXPECT_EQ(outcome, MakeRomOutcome::Done);
        }
    }
}

TEST(MakeRomBinaryImage, BuilderFailureLeavesTheUsersFilesAndShowsNoSuccess) {
    PatternRun run(7);
    run.DataOf(0x100);
    run.doc.BinaryMake = 1;
    run.table = TableOf(FailingBuilder);
    // The earlier image is placed first to show that a failed build leaves it byte for byte.
    ASSERT_TRUE(WriteFileAtomic(run.folder / "OUT.BIN", std::string("earlier image")));
    run.ui.hexPath = run.folder / "out.hex";
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{"Convert error."});
    Bytes bin;
    ASSERT_TRUE(ReadWholeFile(run.folder / "OUT.BIN", bin));
    EXPECT_EQ(std::string(bin.begin(), bin.end()), "earlier image");
    EXPECT_FALSE(fs::exists(run.folder / "OUT.HEX"));
    // The long-work section is entered once and left again, and the busy mark is cleared, even
    // though the builder failed.
    EXPECT_EQ(run.ui.longWorkRuns, 1);
    EXPECT_FALSE(run.ui.working);
    EXPECT_EQ(run.ui.busy, 0);
}

// The earlier run's image belongs to the set the run replaces: a folder of
// the name is no image and stays.
TEST(MakeRomBinaryImage, WithoutBinaryMakeAnEarlierImageGoes) {
    // Runs once with an earlier OUT.BIN file, which must be removed, and once with a folder of
    // that name, which must survive.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder);
        PatternRun run(7);
        run.DataOf(0x100);
        if (folder) fs::create_directory(run.folder / "OUT.BIN");
        else ASSERT_TRUE(WriteFileAtomic(run.folder / "OUT.BIN", std::string("earlier image")));
        run.ui.hexPath = run.folder / "out.hex";
        ASSERT_EQ(run.Go(), MakeRomOutcome::Done);
        EXPECT_EQ(fs::is_directory(run.folder / "OUT.BIN"), folder);
        EXPECT_EQ(fs::exists(run.folder / "OUT.BIN"), folder);
        EXPECT_TRUE(fs::exists(run.folder / "OUT.HEX"));
    }
}

TEST(MakeRomBinaryImage, AFailedImageWriteIsReportedInsteadOfSuccess) {
    PatternRun run(7);
    run.DataOf(0x100);
    run.doc.BinaryMake = 1;
    fs::create_directories(run.folder.Path() / "OUT.BIN");  // cannot be replaced by a file
    run.ui.hexPath = run.folder / "out.hex";
    // With Binary Make on, the folder blocks the image write. The run stops with the write error
    // naming it instead of the success message.
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{"File write error.\n" + (run.folder / "OUT.BIN") +
                                                           "\nIt is a folder, not a file."});
}

TEST(MakeRomBinaryImage, Families13And19KeepTheImageBeforeItsFill) {
    for (int32_t device : {30, 44}) {  // KVK6284, ZN9579
        PatternRun run(device);
        run.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 0x301, CodingMethod::Adpcm2_8bit);
        run.doc.BinaryMake = 1;
        run.doc.BlankData = 0xFF;
        run.table = TableOf(CopyKeepingBuilder);
        run.ui.hexPath = run.folder / "out.hex";
        ASSERT_EQ(run.Go(), MakeRomOutcome::Done) << run.prompt.Last();
        Bytes bin;
        ASSERT_TRUE(ReadWholeFile(run.folder / "OUT.BIN", bin));
        // OUT.BIN must be exactly DataEnd bytes, the unpadded copy, while OUT.HEX carries the same
        // bytes followed by 0xFF fill.
        ASSERT_EQ(bin.size(), static_cast<std::size_t>(run.doc.DataEnd));
        const Bytes hex = ReadHex(run.folder / "OUT.HEX", 0x8000);
        EXPECT_TRUE(std::equal(bin.begin(), bin.end(), hex.begin()));
        EXPECT_EQ(hex[bin.size()], 0xFF);
        EXPECT_TRUE(fs::exists(run.folder / "OUT.CNT"));
        // The temporary copy in the work folder is expected to be gone after a successful run.
        EXPECT_FALSE(fs::exists(run.folder.Path() / "work/TmpBinary.bin"));
    }
}

// A builder that leaves a folder where the unpadded copy belongs.
bool FolderForCopyBuilder(ImageBuild& build) {
    PatternBuilder(build);
    // A directory at the copy's path makes the later read fail with the folder reason.
    fs::create_directories(build.TempBinaryPath());
    return true;
}

TEST(MakeRomBinaryImage, AnUnreadableUnpaddedCopyIsReportedWithItsNameAndWhy) {
    struct Case {
        FamilyBuilder builder;
        const char* why;
    };
    // PatternBuilder writes no copy, so the family 13 device finds the file missing; the other
    // builder leaves a folder there instead.
    const Case cases[] = {
        {PatternBuilder, "The file does not exist."},  // the pattern builder leaves no copy
        {FolderForCopyBuilder, "It is a folder, not a file."},
    };
    for (const Case& c : cases) {
        PatternRun run(30);
        run.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 0x301, CodingMethod::Adpcm2_8bit);
        run.doc.BinaryMake = 1;
        run.table = TableOf(c.builder);
        run.ui.hexPath = run.folder / "out.hex";
        // The read error names the work path and the reason, and the run stops before any OUT file
        // exists.
        EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
        EXPECT_EQ(run.prompt.Texts(),
                  std::vector<std::string>{"File read error.\n" + (run.folder / "work/TmpBinary.bin") +
                                           "\nIt is the build's copy of the image before the blank fill.\n" + c.why})
            << c.why;
        // Reported before any output file is written.
        for (const char* name : {"OUT.BIN", "OUT.HEX", "OUT.INF", "OUT.CNT"})
            EXPECT_FALSE(fs::exists(run.folder / name)) << name;
    }
}

TEST(MakeRomNoFiles, ChipWithoutBuilderAndEmptyLayoutGetAMessage) {
    {
        // DefaultBuilderTable replaces the pattern table, so the lookup finds no builder for this
        // device. The noise question is answered first so the run reaches that point.
        PatternRun run(29);  // KVK3026A: family 12, no layout and no builder
        run.table = DefaultBuilderTable();
        run.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm_4bit);
        run.ui.hexPath = run.folder / "out.hex";
        run.ui.noiseOk = true;
        EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
        EXPECT_EQ(run.prompt.Last(), "ROM files cannot be created for this device.");
    }
    {
        PatternRun run(7);  // only a silence line: nothing is laid out
        // A lone silence line lays out no voice data, so the command stops with its message and
        // writes nothing.
        run.doc.Lines[0] = Silence(1, ChainPosition::Single);
        run.ui.hexPath = run.folder / "out.hex";
        EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
        EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{"There is no voice data for the ROM files."});
        EXPECT_TRUE(fs::is_empty(run.folder.Path()));
    }
}

TEST(MakeRomQuestions, CancelAtEachDialogStopsQuietlyAndKeepsTheAnswersGiven) {
    // The same run is started three times, each time getting one dialog further.
    PatternRun run(12);  // KVK3522: asks for noise reduction (4-bit ADPCM)
    run.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm_4bit);
    run.ui.noiseOk = false;
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    // Cancelling the noise dialog leaves the frequency at 5.0.
    EXPECT_EQ(run.doc.NoiseReduction.Frequency, 5.0);

    run.ui.noiseOk = true;
    run.ui.hexPath = "";  // file dialog cancelled
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    // An accepted noise dialog stores its frequency, 7.0 here. It stays even though the file
    // dialog is cancelled before the ROM Size question.
    EXPECT_EQ(run.doc.NoiseReduction.Frequency, 7.0);
    EXPECT_EQ(run.ui.sizeAsked, 0);

    run.ui.hexPath = run.folder / "x.hex";
    run.ui.romSize = -2;  // ROM Size dialog cancelled
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    // The output name from the file dialog is already stored when the size dialog is cancelled,
    // yet no message is shown and no file is written.
    EXPECT_EQ(run.doc.OutputName, "X");
    EXPECT_TRUE(run.prompt.messages.empty());
    EXPECT_TRUE(fs::is_empty(run.folder.Path()));
    EXPECT_EQ(run.ui.busy, 0);
}

TEST(MakeRomQuestions, ProgressShowsTheBuildSteps) {
    PatternRun run(7);
    run.DataOf(0x100);
    run.doc.Lines[1] = Voice("/v/b.pcm", "b", 1, 20, CodingMethod::Adpcm_4bit);
    run.doc.Lines[1].userAddress = 1;
    run.ui.hexPath = run.folder / "out.hex";
    ASSERT_EQ(run.Go(), MakeRomOutcome::Done);
    // Exactly two progress texts over a range of 2 are expected for this two-voice build.
    EXPECT_EQ(run.progress.texts,
              (std::vector<std::string>{"Now Initializing hardware !!!", "Intermediate File creating !!!"}));
    EXPECT_EQ(run.progress.range, 2);
    EXPECT_EQ(run.ui.longWorkRuns, 1);
    EXPECT_FALSE(run.ui.working);
}

// The information file is its text with CR LF line ends, in the variant of
// the chip's family; RomFamily 13 and 19 add the control table.
TEST(MakeRomSideFiles, InformationTextWithCrLfAndTheControlTable) {
    struct Case {
        int32_t device;
        CodingMethod method;
        bool addressList;
        bool controlTable;
    };
    const Case cases[] = {
        {7, CodingMethod::Adpcm_4bit, false, false},    // KVK1971, family 3
        {30, CodingMethod::Adpcm2_8bit, false, true},   // KVK6284, family 13
        {41, CodingMethod::Adpcm2_4bit, true, false},   // family 17
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        PatternRun run(c.device);
        run.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 0x301, c.method);
        run.ui.hexPath = run.folder / "out.hex";
        ASSERT_EQ(run.Go(), MakeRomOutcome::Done) << run.prompt.Last();
        const std::string infPath = run.folder / "OUT.INF";
        Bytes inf;
        ASSERT_TRUE(ReadWholeFile(infPath, inf));
        const std::string text(inf.begin(), inf.end());
        // The expected text comes from the INF generators run on the document after the build,
        // converted to CR LF. Family 17 uses the address-list variant, which also takes the INF
        // path, the size index and the HEX file count.
        EXPECT_EQ(text, ToCrLf(c.addressList ? InfFileAddressListText(run.doc, infPath, run.doc.RomSizeIndex,
                                                                     run.doc.HexFileCount)
                                             : InfFileText(run.doc)));
        // rfind at position 0 checks that the text begins with the header. The blank line after
        // its closing '>' and the absence of doubled CR show line ends are converted only once.
        EXPECT_EQ(text.rfind("< Voice Data Information [ Target : ", 0), 0u);
        EXPECT_NE(text.find(">\r\n\r\n"), std::string::npos);
        EXPECT_EQ(text.find("\r\r"), std::string::npos);
        Bytes cnt;
        // OUT.CNT exists only for the control-table family; it then holds kCntEntryCount entries
        // of kCntEntrySize bytes matching CntFileBytes.
        EXPECT_EQ(ReadWholeFile(run.folder / "OUT.CNT", cnt), c.controlTable);
        if (c.controlTable) {
            EXPECT_EQ(cnt.size(), kCntEntryCount * kCntEntrySize);
            EXPECT_EQ(cnt, CntFileBytes(run.doc));
        }
    }
}

TEST(MakeRomQuestions, IdenticalVoicesShareAPhraseAndStayChangedAfterAStop) {
    PatternRun run(16);  // KVK3319: lines outside sequences become single sequences
    run.doc.Lines[0] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm_4bit);
    // The second worksheet line has the same file, name, length and method as the first, but
    // phrase 5.
    run.doc.Lines[1] = Voice("/v/a.pcm", "a", 5, 100, CodingMethod::Adpcm_4bit);
    run.doc.Lines[1].userAddress = 2;
    Chain(run.doc.Lines[1], 2, ChainPosition::Single);
    // Stopping at the noise question shows the worksheet changes are made before it and are not
    // undone.
    run.ui.noiseOk = false;
    EXPECT_EQ(run.Go(), MakeRomOutcome::Stopped);
    EXPECT_EQ(run.ui.linesChanged, 1);
    // The second line takes the first line's phrase 1 and shares its ROM start. The first line,
    // outside any sequence, becomes a single sequence of one element.
    EXPECT_EQ(run.doc.Lines[1].phraseNumber, 1);
    EXPECT_EQ(run.doc.Lines[0].chained, 1u);
    EXPECT_EQ(run.doc.Lines[0].position, ChainPosition::Single);
    EXPECT_EQ(run.doc.Lines[1].romStart, run.doc.Lines[0].romStart);
}

}  // namespace
}  // namespace hq
