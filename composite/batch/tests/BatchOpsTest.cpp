/*
 * Runs Amplitude, Insert Silence and Rename & Copy on real files in a temporary folder. Results
 * are checked by reading the bytes back, either straight (PcmWords, U32At) or through the WAV
 * reader. Failures are compared as exact message text, and each failing case also checks that the
 * file is left byte for byte as it was. Failing systems are imitated by hooks that are set just
 * before the run and cleared just after, and by a tmpfs remounted read-only where the test may
 * mount one.
 */
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hq/Allocations.h"
#include "hq/AtomicFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/BatchOps.h"

namespace hq::comp {
namespace {

namespace fs = std::filesystem;
using hq::test::TestFolder;
using hq::test::WritePcm;
using hq::test::WriteWav;
using Samples = std::vector<std::int16_t>;

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian 32-bit read. The top byte is widened to uint32 before the shift by 24, so a byte
// of 0x80 or more cannot reach int's sign bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// The samples of a ".pcm" voice file of the own kind, read straight from
// its bytes: 128-byte header, then little-endian words (interleaved when
// stereo).
Samples PcmWords(const std::string& path) {
    const auto b = Bytes(path);
    Samples out;
    // Starts after the 128-byte header and drops an odd trailing byte. A stereo file comes out
    // interleaved as left, right, left, and so on.
    for (std::size_t i = 128; i + 1 < b.size(); i += 2) out.push_back(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
    return out;
}

struct WavContent {
    Samples left, right;
    VoiceHeaderBlock header;
    int fs = 0;
};

WavContent ReadWav(const std::string& path) {
    WaveInfo probe;
    probe.path = path;
    EXPECT_EQ(ProbeWaveExQuiet(probe, nullptr), WaveError::None);
    WavContent c;
    // Both buffers are sized from the probe, and right is emptied afterwards for a mono file so
    // that the comparisons see no right channel.
    c.left.resize(probe.sampleCount);
    c.right.resize(probe.sampleCount);
    WaveInfo info = probe;
    info.left = c.left.data();
    info.right = c.right.data();
    EXPECT_EQ(ReadWaveExQuiet(info, &c.header, {}, kWaveReadSamples | kWaveBothChannels), WaveError::None);
    if (!info.stereo) c.right.clear();
    c.fs = info.fs;
    return c;
}

// A WAV file with the suite's "hqhd" header chunk.
std::string WriteWavWithHeader(const std::string& path, Samples left, Samples right, int fs) {
    WaveInfo info;
    info.fs = fs;
    info.sampleCount = static_cast<int>(left.size());
    info.path = path;
    info.left = left.data();
    info.stereo = right.empty() ? 0 : 1;
    info.right = right.empty() ? nullptr : right.data();
    VoiceHeaderBlock block;
    // present = 1 makes the writer emit the block, so the tests can check that its sample count
    // and attribute are rewritten.
    block.present = 1;
    block.header = VoiceFileHeader::Own(static_cast<std::uint32_t>(left.size()), fs, !right.empty());
    EXPECT_EQ(WriteWaveExQuiet(info, block), WaveError::None);
    return path;
}

// The result is in × ratio / 100, truncated toward zero and then clamped. For example, -3 × 50 /
// 100 = -1.5 gives -1, 101 × 150 / 100 = 151.5 gives 151, -99 × 1 / 100 gives 0, and 20000 × 200 /
// 100 = 40000 clamps to 32767.
TEST(ScaleSample, TruncatesAndClamps) {
    struct Case {
        int ratio;
        std::int16_t in, out;
    };
    const Case cases[] = {
        {200, 20000, 32767}, {200, -20000, -32768}, {50, -3, -1}, {50, 3, 1},   {100, -32768, -32768},
        {150, 101, 151},     {33, 100, 33},         {1, -99, 0},  {300, 100, 300},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleSample(c.in, c.ratio), c.out) << c.ratio << " x " << c.in;
}

TEST(SilenceSamples, TruncatesTheTimeAtTheFileRate) {
    // The time in ms × rate / 1000 is truncated, so 10 ms at 11025 Hz is 110.25 and gives 110.
    EXPECT_EQ(SilenceSamples(100, 8000), 800);
    EXPECT_EQ(SilenceSamples(10, 11025), 110);  // 110.25
    EXPECT_EQ(SilenceSamples(3, 44100), 132);   // 132.3
    EXPECT_EQ(SilenceSamples(0, 8000), 0);
}

// Memory that runs out while a file is read (the reader's 64 KiB buffer) is
// told as such for that file, which stays as it was, in the rewriting
// operations and in Rename & Copy alike.
TEST(BatchOperations, OutOfMemoryWhileAFileIsReadIsToldAndLeavesIt) {
    TestFolder dir("hq_comp_batch_");
    const std::string pcm = WritePcm(dir / "a.pcm", {20000, -3, 100, -32768});
    const std::string wav = WriteWavWithHeader(dir / "b.wav", {1000, -1000, 20000}, {7, -7, -20000}, 16000);
    const std::vector<BatchFile> files = {{pcm, "a"}, {wav, "b"}};
    const auto before = std::map<std::string, std::vector<std::uint8_t>>{{pcm, Bytes(pcm)}, {wav, Bytes(wav)}};
    const std::string out = dir / "out";
    fs::create_directory(out);
    // One table drives all three operations through the same checks, and SCOPED_TRACE names the
    // one that failed.
    const struct {
        const char* name;
        std::function<BatchReport(Progress&)> run;
    } operations[] = {
        {"Amplitude", [&](Progress& p) { return AmplitudeFiles(files, 50, p); }},
        {"Insert Silence", [&](Progress& p) { return InsertSilenceFiles(files, 10, 10, p); }},
        {"Rename & Copy", [&](Progress& p) { return RenameAndCopyFiles(files, {0, "", 4, "", out}, p); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        RecordingProgress progress;
        BatchReport r;
        {
            // The failing allocations last only for this block, so the checks after it allocate
            // normally.
            const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
            r = operation.run(progress);
            EXPECT_GT(failing.Failed(), 0u);
        }
        EXPECT_TRUE(r.done.empty());
        // Both files fail alike whichever operation runs. The "Out of memory" line comes from the
        // catch of std::bad_alloc around each file.
        EXPECT_EQ(r.failures, (std::vector<std::string>{
                                  "Insufficient Memory Error.\n" + pcm + "\nThe system is out of memory.",
                                  "Insufficient Memory Error.\n" + wav + "\nThe system is out of memory."}));
        for (const auto& [path, bytes] : before) EXPECT_EQ(Bytes(path), bytes) << path;
        // The out folder stays empty for every operation. For Rename & Copy this shows that no
        // partial copy was left.
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST(AmplitudeFiles, ScalesVoiceAndWavFilesInPlace) {
    TestFolder dir("hq_comp_batch_");
    const std::string pcm = WritePcm(dir / "a.pcm", {20000, -3, 100, -32768});
    const std::string wav = WriteWavWithHeader(dir / "b.wav", {1000, -1000, 20000}, {7, -7, -20000}, 16000);
    RecordingProgress progress;
    BatchReport r = AmplitudeFiles({{pcm, "a"}, {wav, "b"}}, 50, progress);
    EXPECT_TRUE(r.failures.empty()) << r.FailureText();
    ASSERT_EQ(r.done.size(), 2u);

    // With ratio 50, -3 becomes -1 by truncation and -32768 becomes -16384. The header's first
    // word stays 4, the sample count.
    EXPECT_EQ(PcmWords(pcm), (Samples{10000, -1, 50, -16384}));
    EXPECT_EQ(U32At(Bytes(pcm), 0), 4u);

    WavContent c = ReadWav(wav);
    EXPECT_EQ(c.left, (Samples{500, -500, 10000}));
    EXPECT_EQ(c.right, (Samples{3, -3, -10000}));
    EXPECT_EQ(c.fs, 16000);
    ASSERT_EQ(c.header.present, 1);
    EXPECT_EQ(c.header.header.sampleCount, 3u);
    // The rewritten "hqhd" block keeps its count of 3 and has its attribute reset to
    // kAttributeBase.
    EXPECT_EQ(c.header.header.attribute, kAttributeBase);

    EXPECT_EQ(progress.range, 2);
    EXPECT_EQ(progress.positions.back(), 2);
}

TEST(AmplitudeFiles, AFileNamedByTwoCellsIsScaledOnce) {
    TestFolder dir("hq_comp_batch_");
    const std::string pcm = WritePcm(dir / "a.pcm", {100, -100});
    RecordingProgress progress;
    // Two cells name one file, but it is scaled once: 100 becomes 200, not 400. The progress range
    // counts distinct files, unlike Rename & Copy, which copies per cell.
    BatchReport r = AmplitudeFiles({{pcm, "a"}, {pcm, "a"}}, 200, progress);
    ASSERT_EQ(r.done.size(), 1u);
    EXPECT_EQ(PcmWords(pcm), (Samples{200, -200}));
    EXPECT_EQ(progress.range, 1);
}

// A write that fails on the disk (full, a failing device) names the file,
// says why as the system says it, and leaves the file as it was.
TEST(AmplitudeFiles, AFailedWriteGivesTheSystemsReason) {
    TestFolder dir("hq_comp_batch_");
    const std::string pcm = WritePcm(dir / "full.pcm", {100});
    const std::string wav = WriteWav(dir / "failing.wav", {100, 200});
    const auto pcmBefore = Bytes(pcm);
    const auto wavBefore = Bytes(wav);
    // A file whose name begins with "full.pcm" gets ENOSPC and every other write gets EIO, so each
    // file has its own reason.
    hq::SetWriteFaultHook([](const fs::path& file, std::uint64_t, std::size_t) {
        return file.filename().string().rfind("full.pcm", 0) == 0 ? ENOSPC : EIO;
    });
    NullProgress progress;
    const BatchReport r = AmplitudeFiles({{pcm, "full"}, {wav, "failing"}}, 200, progress);
    // The hook is cleared straight after the run so that later tests write normally.
    hq::SetWriteFaultHook(nullptr);
    EXPECT_EQ(r.failures, (std::vector<std::string>{
                              "Unable to Write <full>!\n" + pcm + "\nThe disk is full.",
                              "Unable to Write <failing>!\n" + wav + "\nThe device reported an input/output error.",
                          }));
    EXPECT_TRUE(r.done.empty());
    EXPECT_EQ(Bytes(pcm), pcmBefore);
    EXPECT_EQ(Bytes(wav), wavBefore);
}

// The voices of a folder for the batch operations on a read-only file
// system, and a copy that Rename & Copy would replace.
struct ReadOnlyBench {
    // The old 0001.pcm makes Rename & Copy's first copy a replacement and its second, 0002.wav, a
    // new file, so both write paths meet the refusal.
    explicit ReadOnlyBench(const fs::path& dir)
        : pcm(WritePcm(dir / "a.pcm", {100, -100})), wav(WriteWav(dir / "b.wav", {100, 200})),
          out(dir / "out"), copied(out / "0001.pcm") {
        fs::create_directory(out);
        std::ofstream(copied) << "old copy";
    }
    // Runs Amplitude - All, Insert Silence - All and Rename & Copy (its copy
    // of a.pcm replaces 0001.pcm, that of b.wav is new): each says, as the
    // saves do, that the file system is read-only, and every file stays as
    // it was.
    void ExpectEachGivesTheSystemsReason() const {
        const std::vector<BatchFile> files{{pcm, "a"}, {wav, "b"}};
        const auto readOnly = [](const std::string& name, const fs::path& path) {
            return "Unable to Write <" + name + ">!\n" + path.string() + "\nThe file system is read-only.";
        };
        struct Case {
            const char* what;
            std::function<BatchReport(Progress&)> run;
            std::vector<std::string> failures;
        };
        const Case cases[] = {
            {"Amplitude - All", [&](Progress& p) { return AmplitudeFiles(files, 50, p); },
             {readOnly("a", pcm), readOnly("b", wav)}},
            {"Insert Silence - All", [&](Progress& p) { return InsertSilenceFiles(files, 10, 10, p); },
             {readOnly("a", pcm), readOnly("b", wav)}},
            {"Rename & Copy", [&](Progress& p) { return RenameAndCopyFiles(files, {0, "", 4, "", out.string()}, p); },
             {readOnly("a", copied), readOnly("b", out / "0002.wav")}},
        };
        std::map<std::string, std::vector<std::uint8_t>> before;
        // The snapshot includes the old copy, so a replaced 0001.pcm would also be caught.
        for (const fs::path& path : {pcm, wav, copied}) before[path.string()] = Bytes(path.string());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            NullProgress progress;
            const BatchReport r = c.run(progress);
            EXPECT_EQ(r.failures, c.failures);
            EXPECT_TRUE(r.done.empty());
            for (const auto& [path, bytes] : before) EXPECT_EQ(Bytes(path), bytes) << path;
            // out still holds only 0001.pcm: no new copy and no temporary file.
            EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
        }
    }
    fs::path pcm, wav, out, copied;
};

// The system refuses every write, as a read-only file system does.
TEST(BatchOperations, OnAReadOnlyFileSystemEachGivesTheSystemsReason) {
    TestFolder dir("hq_comp_batch_");
    const ReadOnlyBench bench(dir.Path());
    // Every path is refused with EROFS.
    hq::SetRefusalHook([](const fs::path&) { return EROFS; });
    bench.ExpectEachGivesTheSystemsReason();
    hq::SetRefusalHook(nullptr);
    // The folder keeps just a.pcm, b.wav and out: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

// The same on a file system mounted read-only, where the test may mount one.
TEST(BatchOperations, OnAFileSystemMountedReadOnlyEachGivesTheSystemsReason) {
    TestFolder dir("hq_comp_batch_");
    const fs::path mount = dir.Path() / "ro";
    fs::create_directory(mount);
    // Mounting needs privileges that a test run may lack, so the test skips rather than fails.
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    // The guard detaches the mount even when an ASSERT below returns early.
    struct Unmount {
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
        fs::path path;
    } unmount{mount};
    const ReadOnlyBench bench(mount);
    // The files are made while the tmpfs is writable and refused only after the remount.
    ASSERT_EQ(::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    bench.ExpectEachGivesTheSystemsReason();
}

TEST(AmplitudeFiles, ReportsFailedFilesAndDoesTheOthers) {
    TestFolder dir("hq_comp_batch_");
    const std::string a = WritePcm(dir / "a.pcm", {100});
    const std::string ro = WritePcm(dir / "ro.pcm", {100});
    const std::string b = WriteWav(dir / "b.wav", {100, 200});
    // A voice file whose header promises more samples than it holds.
    const std::string cut = WritePcm(dir / "cut.pcm", Samples(1000, 5));
    // 148 bytes hold at most 74 mono frames, fewer than the 1000 the header counts. The file is
    // therefore refused by the length check before any buffer is sized.
    fs::resize_file(cut, 128 + 20);
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // a gets an unusual mode (0640) so that the check below can show that the rewrite kept it.
    fs::permissions(a, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto roBefore = Bytes(ro);
    const auto cutBefore = Bytes(cut);

    NullProgress progress;
    BatchReport r = AmplitudeFiles(
        {{a, "a"}, {dir / "missing.pcm", "missing"}, {ro, "ro"}, {cut, "cut"}, {dir / "gone.wav", "gone"}, {b, "b"}},
        200, progress);
    const std::vector<std::string> failures = {
        "Unable to Open <missing>!\n" + dir / "missing.pcm" + "\nThe file does not exist.",
        "Unable to Write <ro>!\n" + ro + "\nThe file is not writable.",
        "Unable to Read <cut>!\n" + cut + "\nIt is cut short: its header counts 1000 samples, more than the file holds.",
        "Unable to Open <gone>!\n" + dir / "gone.wav" + "\nThe file does not exist.",
    };
    EXPECT_EQ(r.failures, failures);
    // One message, the failures apart by a blank line.
    EXPECT_EQ(r.FailureText(), failures[0] + "\n\n" + failures[1] + "\n\n" + failures[2] + "\n\n" + failures[3]);
    ASSERT_EQ(r.done.size(), 2u);
    EXPECT_EQ(PcmWords(a), (Samples{200}));
    EXPECT_EQ(ReadWav(b).left, (Samples{200, 400}));
    EXPECT_EQ(Bytes(ro), roBefore);
    EXPECT_EQ(Bytes(cut), cutBefore);
    // The rewritten file keeps its mode; no temporary file is left.
    EXPECT_EQ(fs::status(a).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++files;
    // a, ro, cut and b remain. missing and gone were never made, and no temporary file is left.
    EXPECT_EQ(files, 4);
}

// Each refused file: the message with the cell's name, then the file and
// why it was refused.
TEST(AmplitudeFiles, AFailureNamesTheFileAndWhy) {
    TestFolder dir("hq_comp_batch_");
    const auto writeBytes = [](const std::string& path, std::size_t size, char byte) {
        std::ofstream(path, std::ios::binary) << std::string(size, byte);
    };
    struct Case {
        const char* file;
        std::function<void(const std::string&)> make;
        std::string message;  // after the path's line
    };
    // Each case makes its file, runs alone, and has '$' in its message replaced by the path.
    // junk.pcm fails as Read and junk.wav as Open, because a bad pcm header is a read failure
    // while a failed WAV probe is an open failure.
    const Case cases[] = {
        {"none.pcm", [](const std::string&) {}, "Unable to Open <n>!\n$\nThe file does not exist."},
        {"no/such/a.wav", [](const std::string&) {}, "Unable to Open <n>!\n$\nThe folder does not exist."},
        {"dir.pcm", [](const std::string& p) { fs::create_directory(p); },
         "Unable to Open <n>!\n$\nIt is a folder, not a file."},
        {"fifo.wav", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
         "Unable to Open <n>!\n$\nIt is not a regular file."},
        {"junk.pcm", [&](const std::string& p) { writeBytes(p, 60, 'x'); },
         "Unable to Read <n>!\n$\nIts voice-file header is cut short or of no known kind."},
        {"junk.wav", [&](const std::string& p) { writeBytes(p, 60, 'x'); },
         "Unable to Open <n>!\n$\nIt is not a RIFF WAVE file."},
        {"short.pcm",
         [](const std::string& p) {
             // 50 stereo frames cut to 128 + 196 = 324 bytes pass the length check (324 / 4 = 81 ≥
             // 50), since the header counts toward the length. The shortfall shows only in the
             // read itself.
             WritePcm(p, Samples(50, 1), Samples(50, 2));
             fs::resize_file(p, 128 + 4 * 49);
         },
         "Unable to Read <n>!\n$\nIt is cut short: its header counts 50 samples, more than the file holds."},
        {"ro.wav",
         [](const std::string& p) {
             WriteWav(p, {1, 2});
             fs::permissions(p, fs::perms::owner_read);
         },
         "Unable to Write <n>!\n$\nThe file is not writable."},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.file;
        c.make(path);
        NullProgress progress;
        const BatchReport r = AmplitudeFiles({{path, "n"}}, 50, progress);
        std::string expected = c.message;
        expected.replace(expected.find('$'), 1, path);
        EXPECT_EQ(r.FailureText(), expected) << c.file;
    }
}

TEST(AmplitudeFiles, ALinkedFileIsRewrittenWhereItLies) {
    TestFolder dir("hq_comp_batch_");
    const std::string real = WritePcm(dir / "real.pcm", {10});
    const std::string link = dir / "link.pcm";
    // The link is followed, so the temporary file and the commit land beside real.pcm, and 10 ×
    // 300 / 100 = 30 is written there.
    fs::create_symlink(real, link);
    NullProgress progress;
    BatchReport r = AmplitudeFiles({{link, "link"}}, 300, progress);
    EXPECT_TRUE(r.failures.empty()) << r.FailureText();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(PcmWords(real), (Samples{30}));
}

TEST(InsertSilenceFiles, AddsZerosAndUpdatesTheHeaderCounts) {
    TestFolder dir("hq_comp_batch_");
    const std::string pcm = WritePcm(dir / "a.pcm", {1, 2, 3});
    const std::string wav = WriteWavWithHeader(dir / "b.wav", {4, 5}, {-4, -5}, 8000);
    RecordingProgress progress;
    // The pcm file, named by the first and third cells, is done once. done gives 800 + 3 = 803 and
    // 800 + 2 = 802 samples, the 800 zeros being 100 ms at 8000 Hz.
    BatchReport r = InsertSilenceFiles({{pcm, "a"}, {wav, "b"}, {pcm, "a"}}, 100, 0, progress);
    EXPECT_TRUE(r.failures.empty()) << r.FailureText();
    ASSERT_EQ(r.done.size(), 2u);
    EXPECT_EQ(r.done[0].samples, 803);
    EXPECT_EQ(r.done[1].samples, 802);

    Samples expectPcm(800, 0);
    expectPcm.insert(expectPcm.end(), {1, 2, 3});
    EXPECT_EQ(PcmWords(pcm), expectPcm);
    const auto head = Bytes(pcm);
    EXPECT_EQ(U32At(head, 0), 803u);
    // The file is exactly the 128-byte header plus 803 words, and the header's first word counts
    // the new length.
    EXPECT_EQ(head.size(), 128u + 803u * 2u);

    WavContent c = ReadWav(wav);
    Samples left(800, 0), right(800, 0);
    left.insert(left.end(), {4, 5});
    right.insert(right.end(), {-4, -5});
    EXPECT_EQ(c.left, left);
    EXPECT_EQ(c.right, right);
    ASSERT_EQ(c.header.present, 1);
    EXPECT_EQ(c.header.header.sampleCount, 802u);
}

TEST(InsertSilenceFiles, FrontAndRearAtTheFilesOwnRate) {
    TestFolder dir("hq_comp_batch_");
    const std::string pcm = WritePcm(dir / "a.pcm", {9, -9}, {}, 11025);
    const std::string wav = WriteWav(dir / "b.wav", {7}, {}, 16000);
    NullProgress progress;
    BatchReport r = InsertSilenceFiles({{pcm, "a"}, {wav, "b"}}, 1, 2, progress);
    EXPECT_TRUE(r.failures.empty()) << r.FailureText();
    // 11025 Hz: front trunc(11.025) = 11, rear trunc(22.05) = 22.
    Samples expectPcm(11, 0);
    expectPcm.insert(expectPcm.end(), {9, -9});
    expectPcm.insert(expectPcm.end(), 22, 0);
    EXPECT_EQ(PcmWords(pcm), expectPcm);
    EXPECT_EQ(U32At(Bytes(pcm), 0), 35u);
    // 16000 Hz: 16 before, 32 after.
    Samples expectWav(16, 0);
    expectWav.push_back(7);
    expectWav.insert(expectWav.end(), 32, 0);
    EXPECT_EQ(ReadWav(wav).left, expectWav);
}

TEST(InsertSilenceFiles, AbsurdLengthIsRefusedAndTheFileKept) {
    TestFolder dir("hq_comp_batch_");
    const std::string pcm = WritePcm(dir / "a.pcm", {1}, {}, 48000);
    const auto before = Bytes(pcm);
    NullProgress progress;
    // 2,000,000,000 ms at 48000 Hz is 96,000,000,000 samples, more than a header's count can hold.
    // The file is refused as Insufficient Memory with no system reason line, and it is left
    // untouched.
    BatchReport r = InsertSilenceFiles({{pcm, "a"}}, 2000000000, 0, progress);
    EXPECT_EQ(r.failures, (std::vector<std::string>{"Insufficient Memory Error.\n" + pcm}));
    EXPECT_EQ(Bytes(pcm), before);
}

}  // namespace
}  // namespace hq::comp
