// Each editing operation as a table over short hand-made channels (mono,
// synchronous stereo, asynchronous stereo with either channel active):
// the result, then Undo giving the original samples back exactly, then
// Redo repeating the result for the operations that remember themselves.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EditFixture.h"
#include "hq/Allocations.h"
#include "hq/TestVoiceFiles.h"

namespace hq::wedt::test {
namespace {

// The value is handed to Load as its third argument and picks the channel layout: one channel, two
// edited together, or two edited apart with the named channel active.
enum Mode { kMono = 0, kSync = 1, kAsyncL = 2, kAsyncR = 3 };

// One row of an operation table: the channels to load, the selected range, an optional setup step,
// the operation, the exact samples expected afterwards, and whether Redo should still be offered
// after Undo.
struct OpCase {
    const char* name;
    int mode;
    Samples left, right;
    SampleRange range;
    // May be nullptr; Check calls it only when set, after Load and before the operation runs.
    std::function<void(EditTest&)> prepare;  // clipboard and dialog answers
    std::function<EditResult(CWaveEdits&, SampleRange)> run;
    // The right channel is compared only when the loaded document is stereo (stMo == 1); mono rows
    // leave both right fields empty.
    Samples expectLeft, expectRight;
    // Checked against redo.available after Undo; when false, Check stops before trying Redo.
    bool redoable;
};

// Thin adapters so that each table row can name its operation as a plain function with the run
// signature.
EditResult Cut(CWaveEdits& e, SampleRange r) { return e.DoCut(r); }
EditResult Delete(CWaveEdits& e, SampleRange r) { return e.DoDelete(r); }
EditResult Paste(CWaveEdits& e, SampleRange r) { return e.DoPaste(r); }
EditResult Amplitude(CWaveEdits& e, SampleRange r) { return e.DoAmplitude(r); }
EditResult FadeIn(CWaveEdits& e, SampleRange r) { return e.DoFadeIn(r); }
EditResult FadeOut(CWaveEdits& e, SampleRange r) { return e.DoFadeOut(r); }
EditResult Silence(CWaveEdits& e, SampleRange r) { return e.DoSilence(r); }
EditResult Mixing(CWaveEdits& e, SampleRange r) { return e.DoMixing(r); }
EditResult InsertSilence(CWaveEdits& e, SampleRange r) { return e.DoInsertSilence(r); }
EditResult InsertWave(CWaveEdits& e, SampleRange r) { return e.DoInsertWave(r); }
EditResult ChangePitch(CWaveEdits& e, SampleRange r) { return e.DoChangePitch(r); }

// The samples are captured by value, so the row's setup still holds them when Check runs it. The
// paste and mixing rows show that a clip with no right channel goes into both channels of a
// synchronous voice.
std::function<void(EditTest&)> Clip(Samples l, Samples r = {}) {
    return [l, r](EditTest& t) { t.clip_.Set(l, r); };
}
// With no end ratio (end < 0) the start ratio applies across the whole range; any end >= 0 makes
// the ratio move from start to end.
std::function<void(EditTest&)> Ratio(double start, double end = -1, int limit = -1) {
    return [=](EditTest& t) {
        t.dialogs_.startRatio = start;
        t.dialogs_.endRatio = end;
        // For example Ratio(200, 0) sets independent to 1, and over samples 0..3 the gains fall
        // 1.5, 1, 0.5, 0.
        t.dialogs_.independent = end >= 0 ? 1 : 0;
        (void)limit;
    };
}
// Appends rather than replaces, so a setup can queue several answers for a dialog that asks again,
// as the failure table does.
std::function<void(EditTest&)> SilenceAnswer(std::string text, int unit) {
    return [=](EditTest& t) { t.dialogs_.silence.push_back({text, unit}); };
}

// Fixture that runs table rows through one shared check of result, Undo and Redo.
class WaveEditsTable : public EditTest {
public:
    // Order matters: the row is loaded, then prepared, then run; the result must be exact, add one
    // undo entry and show no message; Undo must give the original samples back and remove that
    // entry; Redo, where offered, must repeat the result.
    void Check(const OpCase& c) {
        SCOPED_TRACE(c.name);
        prompt_.messages.clear();
        // Clears remembered operations from earlier rows, so redo.available reflects this row's
        // operation alone.
        edits_->redo = RedoMemory{};
        Load(c.left, c.right, c.mode);
        if (c.prepare) c.prepare(*this);
        // Entries are counted per row, since the history is not cleared between rows and each
        // check is relative to this count.
        const int entries = doc_->undo.Count();
        EditResult r = c.run(*edits_, c.range);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(L(), c.expectLeft);
        if (doc_->stMo == 1) {
            EXPECT_EQ(R(), c.expectRight);
        }
        EXPECT_EQ(doc_->undo.Count(), entries + 1);
        EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();

        // Undo must restore the original samples exactly, even after operations that compute new
        // values, such as amplitude, fades and pitch.
        EXPECT_TRUE(edits_->UndoLast().changed);
        EXPECT_EQ(L(), c.left);
        if (doc_->stMo == 1) {
            EXPECT_EQ(R(), c.right);
        }
        EXPECT_EQ(doc_->undo.Count(), entries);

        // Undo leaves the remembered operation in place, so Redo availability is tested after it;
        // Silence, Mixing and Change Pitch rows expect none.
        EXPECT_EQ(edits_->redo.available, c.redoable);
        if (!c.redoable) return;
        EXPECT_TRUE(edits_->RedoLast().changed);
        EXPECT_EQ(L(), c.expectLeft);
        if (doc_->stMo == 1) {
            EXPECT_EQ(R(), c.expectRight);
        }
        // After Undo the count is back at entries, so the repeat brings it to entries + 1 again.
        EXPECT_EQ(doc_->undo.Count(), entries + 1);  // a repeat records its own entry
    }
};

TEST_F(WaveEditsTable, RemovingAndInserting) {
    const Samples five = {1, 2, 3, 4, 5};
    const Samples tens = {10, 20, 30, 40, 50};
    // Inserts go before the range's first sample and keep the selection: paste of {7, 8} at 1..3
    // gives 1, 7, 8, 2, .... In asynchronous rows only the active channel changes. 0.0005 seconds
    // at the loaded 8000 Hz rate is 4 samples of silence.
    const OpCase cases[] = {
        {"cut mono", kMono, five, {}, {1, 2}, nullptr, Cut, {1, 4, 5}, {}, true},
        {"cut sync", kSync, five, tens, {0, 3}, nullptr, Cut, {5}, {50}, true},
        {"cut async R", kAsyncR, five, {10, 20, 30}, {2, 2}, nullptr, Cut, five, {10, 20}, true},
        {"delete async L", kAsyncL, five, {10, 20, 30}, {0, 0}, nullptr, Delete, {2, 3, 4, 5}, {10, 20, 30}, true},
        {"delete sync", kSync, five, tens, {4, 4}, nullptr, Delete, {1, 2, 3, 4}, {10, 20, 30, 40}, true},
        {"paste mono", kMono, five, {}, {1, 3}, Clip({7, 8}), Paste, {1, 7, 8, 2, 3, 4, 5}, {}, true},
        {"paste mono clip into sync", kSync, {1, 2}, {10, 20}, {0, 0}, Clip({7}), Paste, {7, 1, 2}, {7, 10, 20}, true},
        {"paste stereo clip into sync", kSync, {1, 2}, {10, 20}, {1, 1}, Clip({7, 8}, {70, 80}), Paste,
         {1, 7, 8, 2}, {10, 70, 80, 20}, true},
        {"paste stereo clip into async R", kAsyncR, {1, 2}, {10, 20}, {1, 1}, Clip({7}, {70}), Paste, {1, 2},
         {10, 7, 20}, true},
        {"insert silence seconds", kMono, five, {}, {2, 4}, SilenceAnswer("0.0005", 0), InsertSilence,
         {1, 2, 0, 0, 0, 0, 3, 4, 5}, {}, true},
        {"insert silence count sync", kSync, {1, 2}, {10, 20}, {1, 1}, SilenceAnswer("2", 1), InsertSilence,
         {1, 0, 0, 2}, {10, 0, 0, 20}, true},
        {"insert silence into empty async R", kAsyncR, {1, 2}, {}, {0, 0}, SilenceAnswer("3", 1), InsertSilence,
         {1, 2}, {0, 0, 0}, true},
    };
    // Every row runs on the same fixture in turn; SCOPED_TRACE in Check names the failing row.
    for (const OpCase& c : cases) Check(c);
}

TEST_F(WaveEditsTable, ChangingInPlace) {
    const Samples k1000 = {1000, 1000, 1000, 1000};
    // Worked numbers: ratio 100 over 4 samples gives 100 x 3/4 = 75 %, so 1000 becomes 750; over
    // one sample the factor is (1 - 1)/1 = 0, so only the middle sample becomes 0. Mixing adds the
    // clip from the range start and clamps: 10000 + 30000 becomes 32767, -10000 - 30000 becomes
    // -32768, and the clip's extra samples lengthen the voice.
    const OpCase cases[] = {
        // A constant ratio is applied as ratio x (n - 1) / n.
        {"amplitude 100 over 4", kMono, k1000, {}, {0, 3}, Ratio(100), Amplitude, {750, 750, 750, 750}, {}, true},
        {"amplitude over one sample", kMono, {1, 1000, 1}, {}, {1, 1}, Ratio(300), Amplitude, {1, 0, 1}, {}, true},
        // g(i) = ((b - i) x 2 + (i - a) x 0) / 4 over 0..3: 1.5, 1, 0.5, 0.
        {"amplitude 200 to 0", kSync, k1000, {-1000, -1000, -1000, -1000}, {0, 3}, Ratio(200, 0), Amplitude,
         {1500, 1000, 500, 0}, {-1500, -1000, -500, 0}, true},
        // Ratio 800 over 2 samples gives g = 4 > limit 2 (peak 16383): bent.
        {"amplitude bend", kMono, {8192, 16383}, {}, {0, 1}, Ratio(800), Amplitude, {28671, 32767}, {}, true},
        {"fade in", kMono, k1000, {}, {0, 3}, nullptr, FadeIn, {0, 382, 707, 923}, {}, true},
        {"fade out async R", kAsyncR, {5}, k1000, {0, 3}, nullptr, FadeOut, {5}, {1000, 923, 707, 382}, true},
        {"fade in sync negative", kSync, {-1000, -1000}, {1000, 1000}, {0, 1}, nullptr, FadeIn, {0, -707},
         {0, 707}, true},
        {"silence", kSync, {1, 2, 3}, {4, 5, 6}, {1, 2}, nullptr, Silence, {1, 0, 0}, {4, 0, 0}, false},
        {"mixing clamps and extends", kMono, {10000, -10000, 5}, {}, {0, 2}, Clip({30000, -30000, 1, 2, 3}),
         Mixing, {32767, -32768, 6, 2, 3}, {}, false},
        {"mixing sync mono clip", kSync, {1, 2}, {10, 20}, {1, 1}, Clip({5, 6}), Mixing, {1, 7, 6}, {10, 25, 6},
         false},
    };
    // Each row goes through the same Check sequence as the other tables.
    for (const OpCase& c : cases) Check(c);
}

// 1000 Hz for 0.001 s at 8000 Hz is 8 samples, matching count 8, inserted before the existing
// sample in both channels.
TEST_F(WaveEditsTable, GeneratedAndResampled) {
    WaveParams sine;
    sine.type = 0;
    sine.frequency = 1000;
    sine.level = 100;
    sine.time = 0.001;
    sine.count = 8;
    auto wave = [sine](EditTest& t) { t.dialogs_.wave = sine; };
    auto pitch = [](int r) { return [r](EditTest& t) { t.dialogs_.pitch = r; }; };
    // The pitch row turns 9 samples into 5: sample 0 is outside the range and stays, and what
    // follows the range moves down with the shortened result.
    const OpCase cases[] = {
        {"insert wave sync", kSync, {1}, {2}, {0, 0}, wave, InsertWave,
         {0, 23169, 32767, 23169, 0, -23169, -32767, -23169, 1}, {0, 23169, 32767, 23169, 0, -23169, -32767, -23169, 2},
         true},
        // Ratio 200 over 6 samples at the end: 3 samples from the resampler
        // (16000 -> 8000 style), what follows moves down.
        {"pitch 200", kMono, {0, 0, 1000, 2000, 1000, 0, -1000, -2000, 9}, {}, {1, 8}, pitch(200), ChangePitch,
         {0, 315, 1440, 127, -1507}, {}, false},
    };
    for (const OpCase& c : cases) Check(c);
}

// Ratio 200 halves the 1000 samples to 500 and 50 doubles them to 2000, which needs the buffers to
// grow past their former capacity.
TEST_F(EditTest, ChangePitchAndChangeFsChangeTheLength) {
    Load(Samples(1000, 100));
    dialogs_.pitch = 200;
    edits_->DoChangePitch({0, 999});
    EXPECT_EQ(doc_->countL, 500);
    edits_->UndoLast();
    dialogs_.pitch = 50;
    edits_->DoChangePitch({0, 999});
    EXPECT_EQ(doc_->countL, 2000);
    EXPECT_GT(doc_->capacity, 1024);  // grown
    edits_->UndoLast();
    EXPECT_EQ(L(), Samples(1000, 100));

    // Ratio 100 or Cancel does nothing.
    dialogs_.pitch = 100;
    // Ratio 100 would leave the range unchanged, so it is refused as no change, the same as 0.
    EXPECT_FALSE(edits_->DoChangePitch({0, 999}).changed);
    dialogs_.pitch = 0;
    EXPECT_FALSE(edits_->DoChangePitch({0, 999}).changed);

    // Doubling the rate from 8000 to 16000 doubles both channels to 2000 samples; a constant input
    // stays within 1 of its value after resampling, and Change Fs leaves nothing for Redo.
    Load(Samples(1000, 100), Samples(1000, -100), kSync);
    dialogs_.rate = 16000;
    EditResult r = edits_->DoChangeFs();
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(doc_->fs, 16000);
    EXPECT_EQ(doc_->countL, 2000);
    EXPECT_EQ(doc_->countR, 2000);
    EXPECT_NEAR(doc_->bufferL[1500], 100, 1);
    EXPECT_NEAR(doc_->bufferR[1500], -100, 1);
    EXPECT_FALSE(edits_->redo.available);
    edits_->UndoLast();
    EXPECT_EQ(doc_->fs, 8000);
    EXPECT_EQ(L(), Samples(1000, 100));
    EXPECT_EQ(R(), Samples(1000, -100));
}

// Cutting every sample sends them all to the clipboard and resets the document to an untitled,
// unmodified one, dropping the former path and modified flag.
TEST_F(EditTest, CutOfEverythingLeavesAnUntitledUnmodifiedDocument) {
    Load({1, 2, 3});
    doc_->pathName = "/tmp/voice.pcm";
    doc_->modified = true;
    edits_->DoCut({0, 2});
    EXPECT_EQ(doc_->countL, 0);
    EXPECT_EQ(doc_->title, "Untitled.pcm");
    EXPECT_TRUE(doc_->untitled);
    EXPECT_FALSE(doc_->modified);
    EXPECT_EQ(clip_.voice.left, (Samples{1, 2, 3}));
}

// Files are written here and inserted before sample 1. A stereo WAV fills each channel of a
// synchronous voice, a mono one goes into both, and into an asynchronous voice only the first file
// channel goes, into the active one.
TEST_F(EditTest, InsertFileReadsWavAndPcmWhateverTheCaseOfTheExtension) {
    const std::string upper = hq::test::WriteWav(folder_ / "tone.WAV", {5, 6}, {50, 60});
    const std::string lower = hq::test::WriteWav(folder_ / "tone.wav", {5, 6});
    const std::string pcm = hq::test::WritePcm(folder_ / "voice.pcm", {7, 8, 9});
    struct Case {
        std::string path;
        int mode;
        Samples left, right;
    } cases[] = {
        {upper, kSync, {1, 5, 6, 2}, {10, 50, 60, 20}},
        {lower, kSync, {1, 5, 6, 2}, {10, 5, 6, 20}},  // a mono file goes into both
        {upper, kAsyncR, {1, 2}, {10, 5, 6, 20}},       // the first channel
        {pcm, kMono, {1, 7, 8, 9, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Load({1, 2}, {10, 20}, c.mode);
        dialogs_.file = c.path;
        EXPECT_TRUE(edits_->DoInsertFile({1, 1}).changed);
        EXPECT_EQ(L(), c.left);
        if (c.mode != kMono) {
            EXPECT_EQ(R(), c.right);
        }
        // Insert File remembers the path it read, so Redo reads the same file again.
        EXPECT_EQ(edits_->redo.path, c.path);
        edits_->UndoLast();
        EXPECT_EQ(L(), (Samples{1, 2}));
    }
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
}

// Memory that runs out while the file to insert is read (the reader's
// 64 KiB buffer) is told as such, not as a file that cannot be read; the
// voice stays.
TEST_F(EditTest, OutOfMemoryWhileAFileToInsertIsReadIsToldAsSuch) {
    // Both readers, WAV and raw PCM, must report the failure the same way.
    for (const std::string& path : {hq::test::WriteWav(folder_ / "tone.wav", {5, 6}),
                                    hq::test::WritePcm(folder_ / "voice.pcm", {7, 8, 9})}) {
        SCOPED_TRACE(path);
        Load({1, 2});
        dialogs_.file = path;
        prompt_.messages.clear();
        {
            // While this object lives, requests of 65536 bytes or more fail; the inner block ends
            // it before the messages are checked, and Failed() proves the failure happened during
            // the insert.
            const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
            EXPECT_FALSE(edits_->DoInsertFile({1, 1}).changed);
            EXPECT_GT(failing.Failed(), 0u);
        }
        EXPECT_EQ(prompt_.Texts(),
                  std::vector<std::string>{std::string(kMemorySpaceErrorText) + "\n" + path +
                                           "\nThe system is out of memory."});
        EXPECT_EQ(L(), (Samples{1, 2}));
    }
}

// A voice read in (a file to insert, the clipboard's) that the buffers
// cannot grow to hold whole, or that is longer than Paste's working
// buffers, is refused whole with what is in the way, never cut to what
// they hold.  The document stays as it was.
TEST_F(EditTest, AVoiceReadInThatCannotBeHeldWholeIsRefused) {
    // The document is longer than the clipboard's working buffers, so that
    // the buffers' growth is the one request that fails (Mixing at the last
    // sample grows them one sample less than an insert).
    const Samples voice(5000000, 3);
    const Samples piece(300000, -4);
    // The growth in bytes at 2 per 16-bit sample, taking the smaller request that Mixing at the
    // last sample makes: (4999999 + 300000) x 2 = 10,599,998. Failing every request at least this
    // large catches both the inserts and Mixing.
    const std::size_t growth = (voice.size() - 1 + piece.size()) * 2;
    const std::string wav = hq::test::WriteWav(folder_ / "piece.wav", piece);
    const std::string pcm = hq::test::WritePcm(folder_ / "piece.pcm", piece);
    // An 8-bit WAV file of 300,000,000 samples (sparse), more than the
    // buffers may ever hold.
    const std::string endless = folder_ / "endless.wav";
    {
        const std::uint32_t data = 300000000;
        std::string b = std::string("RIFF") + std::string(4, '\0') + "WAVEfmt " +
                        std::string("\x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0", 20) + "data";
        // The data size is stored least significant byte first, as WAV sizes are.
        for (int i = 0; i < 4; ++i) b += static_cast<char>((data >> (8 * i)) & 0xFF);
        // The RIFF size patched into bytes 4 to 7 is the data size plus 36.
        const std::uint32_t riff = data + 36;
        for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
        std::ofstream(endless, std::ios::binary) << b;
        // Grows the file to its full stated length without writing the data bytes.
        std::filesystem::resize_file(endless, b.size() + data);
    }
    const std::string noMemory = std::string(kMemorySpaceErrorText) + "\n";
    const std::string tooLongClip = std::string(kMemoryErrorText) +
                                    "\nThe clipboard's voice is longer than the 5242880 samples a channel that "
                                    "Paste and Mixing take.";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<EditResult()> run;
        std::size_t failAtLeast;  // requests of this size fail; 0: none
        std::string message;
    } cases[] = {
        {"insert wav", [&] { dialogs_.file = wav; }, [&] { return edits_->DoInsertFile({7, 7}); }, growth,
         noMemory + wav + "\nThe system is out of memory."},
        {"insert pcm", [&] { dialogs_.file = pcm; }, [&] { return edits_->DoInsertFile({7, 7}); }, growth,
         noMemory + pcm + "\nThe system is out of memory."},
        {"paste", [&] { clip_.Set(piece); }, [&] { return edits_->DoPaste({7, 7}); }, growth,
         noMemory + "The system is out of memory."},
        {"mixing past the end", [&] { clip_.Set(piece); },
         [&] { return edits_->DoMixing({4999999, 4999999}); }, growth, noMemory + "The system is out of memory."},
        {"insert a file longer than the buffers hold", [&] { dialogs_.file = endless; },
         [&] { return edits_->DoInsertFile({7, 7}); }, 0,
         noMemory + endless + "\nThe voice would be longer than the 268435456 samples a channel that the wave "
                              "editor holds."},
        {"paste a clip longer than the working buffers", [&] { clip_.Set(Samples(kClipWorkSamples + 1, 5)); },
         [&] { return edits_->DoPaste({7, 7}); }, 0, tooLongClip},
        {"mix a clip longer than the working buffers", [&] { clip_.Set(Samples(kClipWorkSamples + 1, 5)); },
         [&] { return edits_->DoMixing({7, 7}); }, 0, tooLongClip},
    };
    // Loaded once for all cases, since each is required to leave the voice, capacity, modified
    // flag, history and Redo untouched.
    Load(voice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt_.messages.clear();
        edits_->redo = RedoMemory{};
        c.prepare();
        // Kept to prove a refused voice neither grows nor shrinks the buffers.
        const std::int32_t capacity = doc_->capacity;
        {
            const auto failing = hq::test::FailingAllocations::AtLeast(c.failAtLeast);
            EXPECT_FALSE(c.run().changed);
            EXPECT_EQ(failing.Failed() > 0, c.failAtLeast != 0);
        }
        EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(doc_->countL, static_cast<std::int32_t>(voice.size()));
        // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print five million samples.
        EXPECT_TRUE(L() == voice);
        EXPECT_EQ(doc_->capacity, capacity);
        EXPECT_FALSE(doc_->modified);
        EXPECT_EQ(doc_->undo.Count(), 0);
        EXPECT_FALSE(edits_->redo.available);
    }
    // With the memory they need, the file and a clip as long as the working
    // buffers go in whole.
    dialogs_.file = wav;
    // Without failing allocations the same file goes in, 300,000 samples longer.
    ASSERT_TRUE(edits_->DoInsertFile({7, 7}).changed);
    EXPECT_EQ(doc_->countL, static_cast<std::int32_t>(voice.size() + piece.size()));
    // A clip of exactly kClipWorkSamples is accepted; only one more sample is refused.
    clip_.Set(Samples(kClipWorkSamples, 5));
    ASSERT_TRUE(edits_->DoPaste({0, 0}).changed);
    EXPECT_EQ(doc_->countL, static_cast<std::int32_t>(voice.size() + piece.size() + kClipWorkSamples));
}

// Each case must leave samples, modified flag and undo count as they were, and show exactly the
// listed messages, none for a cancel or an empty clip.
TEST_F(EditTest, FailuresChangeNothingAndSaySo) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<EditResult()> run;
        std::vector<std::string> messages;
    } cases[] = {
        {"copy refused", [this] { clip_.refusePut = true; }, [this] { return edits_->DoCopy({0, 1}); },
         {kSetClipboardErrorText}},
        {"cut refused", [this] { clip_.refusePut = true; }, [this] { return edits_->DoCut({0, 1}); },
         {kSetClipboardErrorText}},
        {"paste unreadable", [this] { clip_.unreadable = true; }, [this] { return edits_->DoPaste({0, 0}); },
         {kGetClipboardErrorText}},
        {"mixing unreadable", [this] { clip_.unreadable = true; }, [this] { return edits_->DoMixing({0, 0}); },
         {kGetClipboardErrorText}},
        {"paste empty clip", [this] { clip_.Set({}); }, [this] { return edits_->DoPaste({0, 0}); }, {}},
        {"silence too long, then negative, then cancel",
         [this] {
             // The dialog asks again after each refused answer: 400000000 samples is told as a
             // memory-space error, -1 as an invalid value, and with the answers used up the edit
             // ends unchanged.
             dialogs_.silence = {{"400000000", 1}, {"-1", 1}};
         },
         [this] { return edits_->DoInsertSilence({0, 0}); }, {kMemorySpaceErrorText, kInvalidValueText}},
        {"wave too long",
         [this] {
             dialogs_.wave = WaveParams{0, 100, 50, 1e6, 0, 8000000000};
         },
         [this] { return edits_->DoInsertWave({0, 0}); }, {kMemoryErrorText}},
        // Files to insert that cannot be used are named with why, WAV files
        // too.
        {"insert file missing pcm", [this] { dialogs_.file = folder_ / "missing.pcm"; },
         [this] { return edits_->DoInsertFile({0, 0}); },
         {"File Open Error.\n" + (folder_ / "missing.pcm") + "\nThe file does not exist."}},
        {"insert file missing wav", [this] { dialogs_.file = folder_ / "missing.wav"; },
         [this] { return edits_->DoInsertFile({0, 0}); },
         {"File Open Error.\n" + (folder_ / "missing.wav") + "\nThe file does not exist."}},
        {"insert file of 24-bit samples",
         [this] {
             dialogs_.file = folder_ / "deep.wav";
             // RIFF WAVE, one 24-bit mono sample at 8000 Hz.
             std::string b = std::string("RIFF") + std::string("\x27\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 20) +
                             std::string("\x40\x1F\0\0\xC0\x5D\0\0\x03\0\x18\0data\x03\0\0\0\x01\x02\x03", 23);
             // Written during setup, so the file exists when the insert runs; the reader refuses
             // it by its sample width.
             std::ofstream(dialogs_.file, std::ios::binary) << b;
         },
         [this] { return edits_->DoInsertFile({0, 0}); },
         {"This File is Not 'PCM'.\n" + (folder_ / "deep.wav") +
          "\nIts samples have 24 bits; only 8-bit and 16-bit PCM samples can be used."}},
        {"amplitude cancelled", [this] { dialogs_.amplitudeOk = false; },
         [this] { return edits_->DoAmplitude({0, 1}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({1, 2, 3});
        // Clipboard and dialog answers are reset per case, so no setup leaks into the next case.
        clip_ = MemoryWaveClipboard{};
        dialogs_ = ScriptedDialogs{};
        prompt_.messages.clear();
        const int entries = doc_->undo.Count();
        c.prepare();
        EXPECT_FALSE(c.run().changed);
        EXPECT_EQ(L(), (Samples{1, 2, 3}));
        EXPECT_FALSE(doc_->modified);
        EXPECT_EQ(doc_->undo.Count(), entries);
        EXPECT_EQ(prompt_.Texts(), c.messages);
    }
}

// 100000 samples at 8000 Hz become 100000 x 48000000 / 8000 = 600,000,000 at the new rate, more
// than a channel may hold, so rate, samples and history all stay.
TEST_F(EditTest, ChangeFsBeyondTheBuffersLimitChangesNothing) {
    const Samples voice(100000, 7);
    Load(voice);
    dialogs_.rate = 48000000;  // 600,000,000 samples
    EXPECT_FALSE(edits_->DoChangeFs().changed);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kMemoryErrorText});
    EXPECT_EQ(L(), voice);
    EXPECT_EQ(doc_->fs, 8000);
    EXPECT_EQ(doc_->undo.Count(), 0);
}

}  // namespace
}  // namespace hq::wedt::test
