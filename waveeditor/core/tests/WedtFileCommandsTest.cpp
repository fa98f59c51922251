// File commands: open with channel fitting, save in every format, the
// refusals of bad files and of a busy document, and Setup.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>

#include "hq/Allocations.h"
#include "hq/AtomicFile.h"
#include "hq/QuvoFile.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/WaveFile.h"
#include "hq/wedt/WedtFakes.h"
#include "hq/wedt/WedtFileCommands.h"

namespace {

using namespace hq::wedt;
using hq::wedt::test::FakeShell;
using hq::wedt::test::FakeView;
using Samples = std::vector<std::int16_t>;

// Makes n samples of start + i*step, cast to int16. kA runs from -1000 up to 1093 and kB from 2000
// down to 505, so no index holds the same value in both, and a swapped channel or shifted range
// shows in a comparison.
Samples Ramp(int n, int start, int step) {
    Samples s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(start + i * step);
    return s;
}

// The fixture builds a document from one unit of user memory, resets it to a new document, and
// wires the file commands to a FakeShell and a FakeView. shell_.prompt records each message and
// gives answers from a queue.
class FileCommands : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("HQ_USER_DIR", folder_.Path().c_str(), 1);
        store_.WriteInt("Setup", "UserMemory", 1);  // 1024 samples per channel
        // The document's prompt is the shell's, so messages from both the document and the
        // commands end up in shell_.prompt.
        doc_ = std::make_unique<CHq7WedtDoc>(store_, shell_.prompt);
        doc_->OnNewDocument();
        commands_ = std::make_unique<WedtFileCommands>(*doc_, shell_, view_);
    }

    // std::copy does not check sizes, so callers must keep each channel within the capacity (1024
    // here). The counts are set to the lengths given, and an empty right side sets countR to 0.
    void Load(const Samples& l, const Samples& r = {}) {
        std::copy(l.begin(), l.end(), doc_->bufferL.begin());
        doc_->countL = static_cast<int>(l.size());
        std::copy(r.begin(), r.end(), doc_->bufferR.begin());
        doc_->countR = static_cast<int>(r.size());
    }

    // L() and R() return only the first countL or countR samples, so a comparison checks the
    // length as well as the values.
    Samples L() const { return Samples(doc_->bufferL.begin(), doc_->bufferL.begin() + doc_->countL); }
    Samples R() const { return Samples(doc_->bufferR.begin(), doc_->bufferR.begin() + doc_->countR); }

    hq::test::TestFolder folder_;
    MemorySettingsStore store_;
    FakeShell shell_;
    FakeView view_;
    std::unique_ptr<CHq7WedtDoc> doc_;
    std::unique_ptr<WedtFileCommands> commands_;
};

const Samples kA = Ramp(300, -1000, 7);
const Samples kB = Ramp(300, 2000, -5);

// The case table covers how an opened file fits the document. In a mono document a stereo file
// asks which channel to take (0 gives kA, 1 gives kB) and stays untitled. A synchronous stereo
// document takes both channels, and a mono file goes into both with a warning. In an asynchronous
// document the file fills only the active channel, again with a warning. The document takes the
// file's name only when it takes the whole file as it is.
TEST_F(FileCommands, OpenFitsTheFileIntoTheDocument) {
    struct Case {
        const char* name;
        int stMo, synchronous, active;
        bool fileStereo;
        int channelAnswer;
        Samples expectL, expectR;
        int expectCountR;
        const char* message;
        bool named;
    } cases[] = {
        {"mono<-mono", 0, 1, 0, false, 0, kA, {}, 0, nullptr, true},
        {"mono<-stereo L", 0, 1, 0, true, 0, kA, {}, 0, nullptr, false},
        {"mono<-stereo R", 0, 1, 0, true, 1, kB, {}, 0, nullptr, false},
        {"sync<-stereo", 1, 1, 0, true, 0, kA, kB, 300, nullptr, true},
        {"sync<-mono", 1, 1, 0, false, 0, kA, kA, 300, kMonoIntoBothText, false},
        {"async L<-stereo", 1, 0, 0, true, 0, kA, {}, 0, kStereoIntoActiveText, false},
        {"async R<-stereo", 1, 0, 1, true, 0, {}, kB, 300, kStereoIntoActiveText, false},
        {"async R<-mono", 1, 0, 1, false, 0, {}, kA, 300, kMonoIntoActiveText, false},
    };
    // The same cases run for WAVE and own-format files, so both readers must fit channels the same
    // way.
    for (const char* ext : {".wav", ".pcm"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ext);
            const std::string path = folder_ / (std::string("in") + ext);
            if (std::string(ext) == ".wav")
                hq::test::WriteWav(path, kA, c.fileStereo ? kB : Samples{}, 16000);
            else
                hq::test::WritePcm(path, kA, c.fileStereo ? kB : Samples{}, 16000);
            // stMo is set before the reset, and editing after it, because OnNewDocument puts
            // editing back to synchronous on channel 0.
            doc_->stMo = c.stMo;
            doc_->OnNewDocument();
            doc_->editing = {c.synchronous, c.active};
            shell_.prompt.messages.clear();
            shell_.channelAnswer = c.channelAnswer;
            shell_.channelQuestions = 0;
            ASSERT_TRUE(commands_->OpenPath(path, OpenRoute::Framework));
            EXPECT_EQ(L(), c.expectL);
            EXPECT_EQ(doc_->countR, c.expectCountR);
            if (c.expectCountR) {
                EXPECT_EQ(R(), c.expectR);
            }
            EXPECT_EQ(doc_->fs, 16000);
            // Only a mono document opening a stereo file asks which channel to take, and it asks
            // exactly once.
            EXPECT_EQ(shell_.channelQuestions, c.stMo == 0 && c.fileStereo ? 1 : 0);
            if (c.message) {
                ASSERT_EQ(shell_.prompt.messages.size(), 1u);
                EXPECT_EQ(shell_.prompt.Last(), c.message);
                EXPECT_EQ(shell_.prompt.messages[0].icon, hq::MsgIcon::Exclamation);
            } else {
                EXPECT_TRUE(shell_.prompt.messages.empty()) << shell_.prompt.Last();
            }
            EXPECT_EQ(doc_->title, c.named ? std::string("in") + ext : std::string("Untitled.pcm"));
            EXPECT_EQ(doc_->untitled, !c.named);
            EXPECT_FALSE(doc_->modified);
            // After an open, fileFormat is 0 for .wav and 1 for .pcm.
            EXPECT_EQ(doc_->fileFormat, std::string(ext) == ".wav" ? 0 : 1);
            // The duration of the channel that received the file is 300 samples / 16000 Hz =
            // 0.01875 s.
            EXPECT_NEAR(c.active == 1 && c.synchronous == 0 ? doc_->durationR : doc_->durationL, 300.0 / 16000,
                        1e-12);
        }
    }
}

TEST_F(FileCommands, CancelInSelectChannelLeavesTheDocument) {
    Load(kB);
    const std::string path = hq::test::WriteWav(folder_ / "st.wav", kA, kB);
    // An answer of -1 cancels the channel question: OpenPath returns false, and the old voice and
    // the empty undo list stay.
    shell_.channelAnswer = -1;
    EXPECT_FALSE(commands_->OpenPath(path, OpenRoute::Framework));
    EXPECT_EQ(L(), kB);
    EXPECT_EQ(doc_->undo.Count(), 0);
}

TEST_F(FileCommands, OpenCommandAsksForModifiedDataStoresUndoAndRemembersTheFolder) {
    Load(kB);
    doc_->modified = true;
    const std::string path = hq::test::WritePcm(folder_ / "voice.PCM", kA);
    shell_.nextPath = path;
    // The first Open asks about the modified data. Answering No stops it before any file dialog,
    // and the voice stays.
    shell_.prompt.answers = {hq::MsgAnswer::No};
    commands_->Open();
    EXPECT_EQ(shell_.prompt.Last(), kModifiedQuestion);
    EXPECT_TRUE(shell_.dialogs.empty());
    EXPECT_EQ(L(), kB);

    // This time the question gets Yes, so the dialog opens and the file is read.
    commands_->Open();  // Yes
    ASSERT_EQ(shell_.dialogs.size(), 1u);
    EXPECT_EQ(shell_.dialogs[0].title, "Open Voice File");
    EXPECT_EQ(shell_.dialogs[0].filter, "Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm||");
    EXPECT_EQ(L(), kA);
    // lastFolder becomes the opened file's folder with a trailing slash, and the path is added to
    // the recent list.
    EXPECT_EQ(doc_->lastFolder, folder_.Path().string() + "/");
    EXPECT_EQ(shell_.recent, std::vector<std::string>{path});
    EXPECT_EQ(view_.redoClears, 1);
    ASSERT_EQ(doc_->undo.Count(), 1);
    doc_->undo.GetTopEntry();
    EXPECT_EQ(doc_->undo.pending.kind, kUndoOpen);
    EXPECT_EQ(doc_->undo.pending.label, "Undo [Open]\tCtrl+Z");
    // fs, L and the old path
    EXPECT_EQ(doc_->undo.pending.size[0], 4u);
    EXPECT_EQ(doc_->undo.pending.size[1], 600u);
    EXPECT_EQ(doc_->undo.pending.size[2], hq::wedt::UntitledPath().size());
}

// Each bad file is refused with a Stop message that names the file and the reason. The document's
// samples, rate, undo list and capacity stay as they were, so nothing is changed before the file
// has been checked whole.
TEST_F(FileCommands, BadFilesAreRefusedAndLeaveTheDocument) {
    Load(kB);
    doc_->fs = 8000;
    auto writeBytes = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
        const std::string path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    // A voice file whose header claims far more samples than it holds.
    hq::CQuvoFile big;
    big.kind = hq::kVoiceOwn;
    big.sampleCount = 100;
    big.fs = 8000;
    Samples hundred(100, 5);
    std::vector<std::uint8_t> bytes = big.Encode(hundred.data(), nullptr);
    // The first four header bytes are overwritten in one comma-separated statement; the 100
    // samples that follow stay in place.
    bytes[0] = 0xFF, bytes[1] = 0xFF, bytes[2] = 0xFF, bytes[3] = 0x7F;
    const std::string huge = writeBytes("huge.pcm", bytes);
    // 999 and 192001 lie just outside the accepted range; the end of the test shows that 1000 and
    // 192000 are taken.
    const std::string lowRate = hq::test::WriteWav(folder_ / "low.wav", kA, {}, 999);
    const std::string highRate = hq::test::WriteWav(folder_ / "high.wav", kA, {}, 192001);
    const std::string empty = writeBytes("empty.pcm", {});
    const std::string text = writeBytes("text.wav", {'h', 'e', 'l', 'l', 'o'});
    // Each message names the file and why it is refused.
    const std::string cannotBeRight = "\nIts sampling rate or sample count cannot be right for the file.";
    const std::string missing = folder_ / "missing.wav";
    const std::string loop = folder_ / "loop.wav";
    // The link's relative target is its own name in the same folder, so opening it runs into a
    // loop of links rather than a missing file.
    std::filesystem::create_symlink("loop.wav", loop);
    const std::pair<std::string, std::string> cases[] = {
        {huge, "File Read Error.\n" + huge + cannotBeRight},
        {lowRate, "File Read Error.\n" + lowRate + cannotBeRight},
        {highRate, "File Read Error.\n" + highRate + cannotBeRight},
        {empty, "File Read Error.\n" + empty + "\nIt is cut short, or its header is of no known kind."},
        {text, "File Read Error.\n" + text + "\nIt is not a RIFF WAVE file."},
        {missing, "File Open Error.\n" + missing + "\nThe file does not exist."},
        {loop, "File Open Error.\n" + loop + "\nThe path runs into a loop of symbolic links."},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        shell_.prompt.messages.clear();
        EXPECT_FALSE(commands_->OpenPath(path, OpenRoute::Framework));
        ASSERT_EQ(shell_.prompt.messages.size(), 1u);
        EXPECT_EQ(shell_.prompt.messages[0].text, message);
        EXPECT_EQ(shell_.prompt.messages[0].icon, hq::MsgIcon::Stop);
        EXPECT_EQ(L(), kB);
        EXPECT_EQ(doc_->fs, 8000);
        EXPECT_EQ(doc_->undo.Count(), 0);
        // The capacity stays 1024 even for the header that claims a huge count, so the buffers are
        // never grown for a refused file.
        EXPECT_EQ(doc_->capacity, 1024);
    }
    // Rates at the limits are taken.
    EXPECT_TRUE(commands_->OpenPath(hq::test::WriteWav(folder_ / "r1.wav", kA, {}, 1000), OpenRoute::Framework));
    EXPECT_TRUE(commands_->OpenPath(hq::test::WriteWav(folder_ / "r2.wav", kA, {}, 192000), OpenRoute::Framework));
    EXPECT_EQ(doc_->fs, 192000);
}

TEST_F(FileCommands, LongFilesGrowTheBuffers) {
    const Samples longer = Ramp(5000, 0, 3);
    EXPECT_TRUE(commands_->OpenPath(hq::test::WritePcm(folder_ / "long.pcm", longer), OpenRoute::Framework));
    // 5000 samples exceed the 1024-sample buffers, so the open grows them to exactly 5000 and the
    // play buffer to 10000.
    EXPECT_EQ(doc_->capacity, 5000);
    EXPECT_EQ(doc_->playBuffer.size(), 10000u);
    EXPECT_EQ(L(), longer);
}

// A file that the buffers cannot grow to hold whole is refused with the
// memory message and the file's name: part of it under its own name would
// be written back over the file by the next Save.  The document keeps its
// voice and name, a Save writes that, and the file stays as it was.
TEST_F(FileCommands, AFileTheBuffersCannotHoldWholeIsRefused) {
    const Samples longL = Ramp(40000, -20000, 1), longR = Ramp(40000, 20000, -1);
    // The buffers' growth to the file's length, above the readers' 64 KiB
    // buffer: only the growth fails.
    const std::size_t growth = longL.size() * 2;
    struct Case {
        const char* name;
        bool stereo;  // document and file
        OpenRoute route;
    } cases[] = {
        {"mono.wav", false, OpenRoute::Framework},
        {"mono.pcm", false, OpenRoute::Command},
        {"stereo.wav", true, OpenRoute::Command},
        {"stereo.pcm", true, OpenRoute::Framework},
    };
    // mine.wav is the document's own file. A Save after the refusal must go there and leave the
    // refused file untouched.
    const std::string mine = folder_ / "mine.wav";
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ / c.name;
        const Samples right = c.stereo ? longR : Samples{};
        if (HasExtension(path, ".wav"))
            hq::test::WriteWav(path, longL, right, 16000);
        else
            hq::test::WritePcm(path, longL, right, 16000);
        const std::string before = bytesOf(path);
        // A new document, whose buffers hold 1024 samples a channel.
        commands_.reset();
        doc_ = std::make_unique<CHq7WedtDoc>(store_, shell_.prompt);
        commands_ = std::make_unique<WedtFileCommands>(*doc_, shell_, view_);
        doc_->stMo = c.stereo ? 1 : 0;
        doc_->OnNewDocument();
        Load(kB, c.stereo ? kA : Samples{});
        doc_->fs = 8000;
        doc_->pathName = mine;
        doc_->title = "mine.wav";
        doc_->untitled = false;
        shell_.prompt.messages.clear();
        shell_.nextPath = path;
        {
            const auto failing = hq::test::FailingAllocations::AtLeast(growth);
            // The Command route goes through Open(), which takes shell_.nextPath and returns
            // nothing, so only the Framework route's result is checked.
            if (c.route == OpenRoute::Command)
                commands_->Open();
            else
                EXPECT_FALSE(commands_->OpenPath(path, c.route));
            EXPECT_GT(failing.Failed(), 0u);
        }
        // Exactly one message appears: the memory error text, the path and the system's reason.
        EXPECT_EQ(shell_.prompt.Texts(),
                  std::vector<std::string>{std::string(kMemoryErrorText) + "\n" + path +
                                           "\nThe system is out of memory."});
        if (!shell_.prompt.messages.empty()) {
            EXPECT_EQ(shell_.prompt.messages[0].icon, hq::MsgIcon::Stop);
        }
        EXPECT_EQ(L(), kB);
        EXPECT_EQ(R(), c.stereo ? kA : Samples{});
        EXPECT_EQ(doc_->capacity, 1024);
        EXPECT_EQ(doc_->fs, 8000);
        EXPECT_EQ(doc_->pathName, mine);
        EXPECT_EQ(doc_->title, "mine.wav");
        EXPECT_EQ(doc_->undo.Count(), 0);
        // Save writes the kept voice to mine.wav, and the file that could not be opened keeps its
        // bytes.
        commands_->Save();
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_TRUE(std::filesystem::exists(mine));

        // With the memory it needs the file opens whole.
        ASSERT_TRUE(commands_->OpenPath(path, OpenRoute::Framework));
        EXPECT_EQ(L(), longL);
        EXPECT_EQ(R(), right);
        EXPECT_EQ(doc_->pathName, std::filesystem::absolute(path).string());
    }
}

TEST_F(FileCommands, NothingOpensWhileAStreamRuns) {
    Load(kB);
    const std::string path = hq::test::WritePcm(folder_ / "a.pcm", kA);
    // Both stream flags are tried through a pointer to member. While either is set, Open, New and
    // Exit are refused and the voice stays; the flag is cleared before the next round.
    for (auto flag : {&CHq7WedtDoc::recording, &CHq7WedtDoc::playing}) {
        doc_.get()->*flag = 1;
        EXPECT_FALSE(commands_->OpenPath(path, OpenRoute::Framework));
        EXPECT_FALSE(commands_->CanOpen());
        EXPECT_FALSE(commands_->CanNew());
        EXPECT_FALSE(commands_->CanExit());
        EXPECT_EQ(L(), kB);
        doc_.get()->*flag = 0;
    }
    EXPECT_TRUE(commands_->OpenPath(path, OpenRoute::Framework));
}

// The framework's open refuses any other name, saying so; the Open command
// reads it as a voice file.
TEST_F(FileCommands, FrameworkOpenReadsOnlyPcmAndWav) {
    // A .raw name is refused by the Framework route with a message. The Command route reads the
    // same file in the own voice format.
    const std::string path = hq::test::WritePcm(folder_ / "voice.raw", kA);
    EXPECT_FALSE(commands_->OpenPath(path, OpenRoute::Framework));
    EXPECT_EQ(shell_.prompt.Texts(),
              std::vector<std::string>{"File Open Error.\n" + path +
                                       "\nIts name ends in neither .wav nor .pcm, which tell the wave editor how "
                                       "to read a voice file."});
    EXPECT_EQ(shell_.prompt.messages[0].icon, hq::MsgIcon::Stop);
    EXPECT_TRUE(commands_->OpenPath(path, OpenRoute::Command));  // read as a voice file
    EXPECT_EQ(L(), kA);
}

// Reads a saved file back whole: samples per channel, rate, bits and kind.
struct Saved {
    Samples left, right;
    int fs = 0;
    bool sixteen = true;
    int kind = -1;
};

// A WAVE file is probed for its count, then read into both buffers; an own-format file is read
// through its header and then its samples. In both cases the right side is emptied for a mono
// file, so a mono save compares equal to an empty Samples.
Saved ReadBack(const std::string& path) {
    Saved s;
    if (HasExtension(path, ".wav")) {
        hq::WaveInfo info;
        info.path = path;
        EXPECT_EQ(hq::ProbeWaveQuiet(info), hq::WaveError::None);
        s.left.resize(static_cast<std::size_t>(info.sampleCount));
        s.right.resize(static_cast<std::size_t>(info.sampleCount));
        const bool stereo = info.stereo != 0;
        info.left = s.left.data();
        info.right = s.right.data();
        info.channelSelect = 2;
        EXPECT_EQ(hq::ReadWaveQuiet(info), hq::WaveError::None);
        if (!stereo) s.right.clear();
        s.fs = info.fs;
        s.sixteen = info.is16Bit != 0;
    } else {
        hq::CQuvoFile f;
        EXPECT_EQ(f.ReadHeader(path), 1);
        s.left.resize(f.sampleCount);
        s.right.resize(f.sampleCount);
        const bool stereo = f.stereo != 0;
        f.channelSelect = hq::kChannelBoth;
        // A mono file gets nullptr for the right buffer; a stereo one gets both.
        EXPECT_EQ(f.Read(path, s.left.data(), stereo ? s.right.data() : nullptr, f.sampleCount), 1);
        if (!stereo) s.right.clear();
        s.fs = f.fs;
        s.kind = f.kind;
    }
    return s;
}

// Returns count samples starting at first, so selection bounds 100..199 give Slice(s, 100, 100).
Samples Slice(const Samples& s, int first, int count) {
    return Samples(s.begin() + first, s.begin() + first + count);
}

// Samples as a 12-bit file keeps them.
Samples Twelve(const Samples& s) {
    Samples out;
    // Clears the low four bits: -1000 becomes -1008 and 1093 becomes 1088.
    for (auto v : s) out.push_back(static_cast<std::int16_t>(v & ~0xF));
    return out;
}

// Filter 0 writes the own format (kind 0), filter 1 writes WAVE and filter 2 writes MIRANU (kind
// 1, 12-bit samples). A mouseState of 3 with a selection saves only the inclusive range (5..6 is
// two samples) with a warning. An asynchronous document saves only its active channel. modified
// stays true whenever less than the whole document at full precision was written.
TEST_F(FileCommands, SaveAsWritesTheChosenFormatAndRange) {
    struct Case {
        const char* name;
        int stMo, synchronous, active;
        int mouseState, selStart, selEnd;
        const char* file;
        int filter;
        int bitSize;
        const char* warning;
        Samples expectL, expectR;
        bool sixteen;
        int kind;
        bool modifiedAfter;
    } cases[] = {
        {"mono own", 0, 1, 0, 0, 0, 0, "a.pcm", 0, 16, nullptr, kA, {}, true, 0, false},
        {"mono wav16", 0, 1, 0, 0, 0, 0, "a.wav", 1, 16, nullptr, kA, {}, true, -1, false},
        {"mono wav8", 0, 1, 0, 0, 0, 0, "a.wav", 1, 8, nullptr, {}, {}, false, -1, true},
        {"mono MIRANU sel", 0, 1, 0, 3, 100, 199, "m.pcm", 2, 16, kWarnSelectionText, Twelve(Slice(kA, 100, 100)),
         {}, true, 1, true},
        {"wav named under the second filter", 0, 1, 0, 0, 0, 0, "b.pcm", 1, 16, nullptr, Twelve(kA), {}, true, 1,
         true},
        {"sync own", 1, 1, 0, 0, 0, 0, "s.pcm", 0, 16, nullptr, kA, kB, true, 0, false},
        {"sync wav sel", 1, 1, 0, 3, 10, 19, "s.wav", 1, 16, kWarnSelectionText, Slice(kA, 10, 10),
         Slice(kB, 10, 10), true, -1, true},
        {"sync MIRANU", 1, 1, 0, 0, 0, 0, "s.pcm", 2, 16, nullptr, Twelve(kA), {}, true, 1, true},
        {"async R own", 1, 0, 1, 0, 0, 0, "r.pcm", 0, 16, kWarnActiveOnlyText, kB, {}, true, 0, true},
        {"async R sel wav", 1, 0, 1, 3, 5, 6, "r.wav", 1, 16, kWarnActiveSelectionText, Slice(kB, 5, 2), {}, true,
         -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_->stMo = c.stMo;
        doc_->OnNewDocument();
        doc_->editing = {c.synchronous, c.active};
        Load(kA, c.stMo ? kB : Samples{});
        doc_->modified = true;
        doc_->bitSize = c.bitSize;
        view_.mouseState = c.mouseState;
        view_.selStart = c.selStart;
        view_.selEnd = c.selEnd;
        shell_.prompt.messages.clear();
        const std::string path = folder_ / c.file;
        // The target is removed, so ReadBack reads what this case wrote and not an earlier file.
        std::filesystem::remove(path);
        shell_.nextPath = path;
        shell_.nextFilter = c.filter;
        commands_->SaveAs();
        if (c.warning) {
            ASSERT_FALSE(shell_.prompt.messages.empty());
            EXPECT_EQ(shell_.prompt.messages[0].text, c.warning);
            // Each warning offers OK and Cancel; the cases here go on past it.
            EXPECT_EQ(shell_.prompt.messages[0].buttons, hq::MsgButtons::OkCancel);
        } else {
            EXPECT_TRUE(shell_.prompt.messages.empty()) << shell_.prompt.Last();
        }
        EXPECT_EQ(shell_.dialogs.back().title, "Save Voice File As ...");
        const Saved saved = ReadBack(path);
        if (c.sixteen || c.kind >= 0) {
            EXPECT_EQ(saved.left, c.expectL);
            EXPECT_EQ(saved.right, c.expectR);
        } else {
            // 8-bit: the high bytes.
            ASSERT_EQ(saved.left.size(), kA.size());
            for (std::size_t i = 0; i < kA.size(); ++i) EXPECT_EQ(saved.left[i], kA[i] & ~0xFF) << i;
        }
        EXPECT_EQ(saved.sixteen, c.sixteen);
        if (c.kind >= 0) {
            EXPECT_EQ(saved.kind, c.kind);
        }
        EXPECT_EQ(doc_->modified, c.modifiedAfter);
        EXPECT_EQ(doc_->title, c.file);
        EXPECT_FALSE(doc_->untitled);
        EXPECT_EQ(shell_.recent.back(), path);
    }
}

TEST_F(FileCommands, SaveAsPreselectsTheLastFormatAndCancelChangesNothing) {
    Load(kA);
    doc_->modified = true;
    // fileFormat picks the preselected filter: 1 (.pcm) selects 0, 0 (.wav) selects 1, and 2
    // selects 2.
    for (auto [format, filter] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 2}}) {
        doc_->fileFormat = format;
        shell_.nextPath.clear();
        commands_->SaveAs();
        EXPECT_EQ(shell_.dialogs.back().filterIndex, filter);
        EXPECT_EQ(shell_.dialogs.back().filter,
                  "Hq7 Files (*.pcm)|*.pcm|WAVE Files (*.wav)|*.wav|MIRANU Files (*.pcm)|*.pcm||");
    }
    // None of these SaveAs calls writes a file, so the document stays modified and untitled.
    EXPECT_TRUE(doc_->modified);
    EXPECT_TRUE(doc_->untitled);
}

TEST_F(FileCommands, SaveOfAnUntitledDocumentAsksForAName) {
    Load(kA);
    doc_->modified = true;
    const std::string path = folder_ / "named.pcm";
    shell_.nextPath = path;
    // An untitled document's Save opens the Save As dialog once, writes to the chosen name, and
    // never writes an Untitled.pcm.
    commands_->Save();
    ASSERT_EQ(shell_.dialogs.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Untitled.pcm"));
    EXPECT_EQ(ReadBack(path).left, kA);
    EXPECT_FALSE(doc_->modified);

    // Now named: Save writes without a dialog.
    doc_->bufferL[0] = 1234;
    doc_->modified = true;
    // Now that the document has a name, Save writes without a dialog, so the dialog count stays 1.
    commands_->Save();
    EXPECT_EQ(shell_.dialogs.size(), 1u);
    EXPECT_EQ(ReadBack(path).left[0], 1234);
    EXPECT_FALSE(doc_->modified);
}

TEST_F(FileCommands, SaveKeepsTheWaveBitSizeOfTheLastSaveAs) {
    Load(kA);
    doc_->bitSize = 8;
    const std::string path = folder_ / "eight.wav";
    shell_.nextPath = path;
    shell_.nextFilter = 1;
    commands_->SaveAs();
    // An 8-bit Save As sets wave16Bit to 0, and the next Save keeps 8 bits.
    EXPECT_EQ(doc_->wave16Bit, 0);
    EXPECT_FALSE(ReadBack(path).sixteen);
    std::filesystem::remove(path);
    commands_->Save();
    EXPECT_FALSE(ReadBack(path).sixteen);
    EXPECT_TRUE(doc_->modified);  // 8 bits hold less than the document
}

TEST_F(FileCommands, SaveChoosesTheFormatByTheExtension) {
    Load(kA);
    doc_->untitled = false;
    // The format comes from the file name's extension in any letter case. The directory name plays
    // no part, so dir.pcm/x.wav is written as RIFF.
    for (const char* name : {"x.PCM", "dir.pcm/x.wav", "y.wav"}) {
        const std::string path = folder_ / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        doc_->pathName = path;
        commands_->Save();
        std::ifstream in(path, std::ios::binary);
        char riff[4] = {};
        in.read(riff, 4);
        EXPECT_EQ(std::string(riff, 4) == "RIFF", !HasExtension(path, ".pcm")) << name;
    }
    // Neither: the file is left alone with a message.
    const std::string other = folder_ / "x.raw";
    std::ofstream(other) << "keep";
    doc_->pathName = other;
    // A name with neither extension is refused: StorePath returns false and the file keeps its
    // "keep" text.
    EXPECT_FALSE(commands_->StorePath(other));
    std::ifstream in(other);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(shell_.prompt.Last(),
              "File Write Error.\n" + other + "\nSave As a name ending in .pcm or .wav to choose its format.");
}

TEST_F(FileCommands, SaveThatCannotBeWrittenSaysWhy) {
    Load(kA);
    doc_->fs = 8000;
    doc_->untitled = false;
    const std::string readOnlyPcm = folder_ / "ro.pcm";
    const std::string readOnlyWav = folder_ / "ro.wav";
    for (const std::string& path : {readOnlyPcm, readOnlyWav}) {
        std::ofstream(path) << "keep";
        // Only read permission is left on the file, so opening it for writing fails.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    }
    // The system's reason for a failed write (a full disk, a failing
    // device) comes from a fault injected into the writes.
    static int fault = 0;
    hq::SetWriteFaultHook([](const std::filesystem::path&, std::uint64_t, std::size_t) { return fault; });
    struct Case {
        std::string path;
        int fault;
        std::string message;
    };
    const Case cases[] = {
        {folder_ / "gone/x.pcm", 0, "File Open Error.\n@\nThe folder does not exist."},
        {folder_ / "gone/x.wav", 0, "File Open Error.\n@\nThe folder does not exist."},
        {readOnlyPcm, 0, "File Write Error.\n@\nThe file is not writable."},
        {readOnlyWav, 0, "File Write Error.\n@\nThe file is not writable."},
        {folder_ / "full.pcm", ENOSPC, "File Write Error.\n@\nThe disk is full."},
        {folder_ / "full.wav", ENOSPC, "File Write Error.\n@\nThe disk is full."},
        {folder_ / "failing.wav", EIO, "File Write Error.\n@\nThe device reported an input/output error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        shell_.prompt.messages.clear();
        doc_->pathName = c.path;
        fault = c.fault;
        EXPECT_FALSE(commands_->StorePath(c.path));
        std::string expected = c.message;
        // '@' in the expected text is replaced by the path of the case.
        expected.replace(expected.find('@'), 1, c.path);
        EXPECT_EQ(shell_.prompt.Texts(), std::vector<std::string>{expected});
        if (c.fault) {
            // A write that fails part-way leaves no file at the target path.
            EXPECT_FALSE(std::filesystem::exists(c.path));
        }
    }
    // The hook is cleared so that later tests write normally.
    hq::SetWriteFaultHook(nullptr);
}

// Save needs data in the channel that would be saved, no mouse operation, and no recording.
// mouseState 3 still allows Save As, but 2 allows neither. In an asynchronous stereo document only
// the active channel counts, so an empty right channel disables both. New and Setup follow the
// same rule as each other.
TEST_F(FileCommands, EnableRules) {
    struct Case {
        int stMo, synchronous, active, countL, countR, mouse, recording;
        bool save, saveAs, newOpen;
    } cases[] = {
        {0, 1, 0, 10, 0, 0, 0, true, true, true},
        {0, 1, 0, 0, 0, 0, 0, false, false, true},
        {0, 1, 0, 10, 0, 3, 0, false, true, false},
        {0, 1, 0, 10, 0, 2, 0, false, false, false},
        {0, 1, 0, 10, 0, 0, 1, false, false, false},
        {1, 0, 0, 10, 5, 0, 0, false, true, true},
        {1, 0, 1, 10, 0, 0, 0, false, false, true},
        {1, 1, 1, 10, 0, 0, 0, true, true, true},
    };
    for (const Case& c : cases) {
        doc_->stMo = c.stMo;
        doc_->editing = {c.synchronous, c.active};
        doc_->countL = c.countL;
        doc_->countR = c.countR;
        doc_->recording = c.recording;
        view_.mouseState = c.mouse;
        EXPECT_EQ(commands_->CanSave(), c.save);
        EXPECT_EQ(commands_->CanSaveAs(), c.saveAs);
        EXPECT_EQ(commands_->CanNew(), c.newOpen);
        EXPECT_EQ(commands_->CanSetup(), c.newOpen);
    }
}

TEST_F(FileCommands, NewEmptiesTheEditedChannelsAndKeepsTheRate) {
    doc_->stMo = 1;
    doc_->editing = {0, 1};
    Load(kA, kB);
    doc_->fs = 16000;
    // In an asynchronous document on channel R, New empties only R and keeps L and the rate. The
    // undo entry holds R's 600 bytes.
    commands_->New();
    EXPECT_EQ(doc_->countL, 300);
    EXPECT_EQ(doc_->countR, 0);
    EXPECT_EQ(doc_->fs, 16000);
    EXPECT_EQ(doc_->title, "Untitled.pcm");
    ASSERT_EQ(doc_->undo.Count(), 1);
    doc_->undo.GetTopEntry();
    EXPECT_EQ(doc_->undo.pending.kind, kUndoNew);
    EXPECT_EQ(doc_->undo.pending.size[1], 600u);  // the active channel R

    doc_->editing = {1, 0};
    doc_->modified = true;
    // With the data modified, answering Cancel to the save question leaves L; answering Yes lets
    // New empty it.
    shell_.saveQuestionAnswer = false;  // Cancel in the framework's question
    commands_->New();
    EXPECT_EQ(doc_->countL, 300);
    shell_.saveQuestionAnswer = true;
    commands_->New();
    EXPECT_EQ(doc_->countL, 0);
}

// New, Open (the command and the framework's open) and Setup replace the
// voice only once it is kept for Undo: with no memory budget and an undo
// "folder" below a plain file, no snapshot can be kept, the user is told
// so and the voice, its rate, path, name and modified flag stay.
TEST_F(FileCommands, AVoiceThatUndoCannotKeepIsNotReplaced) {
    // A zero memory budget and an undo folder below a plain file leave Undo no place to keep the
    // voice.
    const std::string wav = folder_ / "other.wav";
    hq::test::WriteWav(wav, kB, {}, 16000);
    const auto blocker = folder_.Path() / "blocker";
    std::ofstream(blocker) << "x";
    const auto undoFolder = blocker / "undo";
    struct Case {
        const char* name;
        std::function<void(WedtFileCommands&)> run;
    } cases[] = {
        {"Open", [](WedtFileCommands& c) { c.Open(); }},
        {"framework open", [&](WedtFileCommands& c) { EXPECT_FALSE(c.OpenPath(wav, OpenRoute::Framework)); }},
        {"New", [](WedtFileCommands& c) { c.New(); }},
        {"Setup", [](WedtFileCommands& c) { c.Setup(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kA);
        doc_->fs = 11025;
        doc_->pathName = (folder_ / "mine.pcm");
        doc_->title = "mine.pcm";
        doc_->untitled = false;
        doc_->modified = true;
        doc_->lastFolder = "/somewhere/";
        doc_->undo.SetMemoryLimit(0);
        EXPECT_FALSE(doc_->undo.SetDirectory(undoFolder, "H7w"));
        shell_.nextPath = wav;
        shell_.prompt.messages.clear();
        shell_.prompt.answers = {hq::MsgAnswer::Yes};  // go on over the unsaved voice
        shell_.setupAnswer = true;
        // These Setup values would change the rate, monitor, bit size and channel mode; the checks
        // below show that all of them stay.
        shell_.setupValues = {22050, 3, 8, 1, 1, 0, 0};
        const int redoClears = view_.redoClears;
        c.run(*commands_);
        EXPECT_EQ(L(), kA);
        EXPECT_EQ(doc_->countR, 0);
        EXPECT_EQ(doc_->fs, 11025);
        EXPECT_EQ(doc_->stMo, 0);
        EXPECT_EQ(doc_->monitorMode, 9);
        EXPECT_EQ(doc_->pathName, folder_ / "mine.pcm");
        EXPECT_EQ(doc_->title, "mine.pcm");
        EXPECT_FALSE(doc_->untitled);
        EXPECT_TRUE(doc_->modified);
        EXPECT_EQ(doc_->lastFolder, "/somewhere/");
        EXPECT_EQ(doc_->undo.Count(), 0);
        // No redo list is cleared, since nothing was replaced.
        EXPECT_EQ(view_.redoClears, redoClears);
        ASSERT_FALSE(shell_.prompt.messages.empty());
        EXPECT_EQ(shell_.prompt.Last(), "Insufficient Memory Space Error.\nThe present voice could not be kept for "
                                        "Undo in \"" + undoFolder.string() + "\"; nothing has been changed.");
        EXPECT_EQ(shell_.prompt.messages.back().icon, hq::MsgIcon::Stop);
    }
}

TEST_F(FileCommands, ExitAsksForModifiedData) {
    doc_->modified = true;
    shell_.prompt.answers = {hq::MsgAnswer::No};
    // No keeps the window open; the second Exit gets Yes and closes once.
    commands_->Exit();
    EXPECT_EQ(shell_.closes, 0);
    commands_->Exit();
    EXPECT_EQ(shell_.closes, 1);
}

TEST_F(FileCommands, SetupAppliesTheDialog) {
    Load(kA);
    doc_->dialogVariant = 1;
    shell_.setupAnswer = true;
    shell_.setupValues = {16000, 3, 8, 4, 0, 1, 20};
    // The dialog gets the document's variant and the current memory size. A larger memory size
    // grows the buffers at once (4 units give 4096 samples), while recordKBytes keeps the old 2
    // until the next start. The samples stay, and a Setup entry goes onto the undo list.
    commands_->Setup();
    EXPECT_EQ(shell_.setupVariant, 1);
    EXPECT_EQ(shell_.setupShown.userMemory, 1);
    EXPECT_EQ(doc_->fs, 16000);
    EXPECT_EQ(doc_->monitorMode, 3);
    EXPECT_EQ(doc_->bitSize, 8);
    EXPECT_EQ(doc_->lineMic, 1);
    EXPECT_EQ(doc_->inGain, 20);
    EXPECT_EQ(doc_->capacity, 4096);  // larger: grows at once
    EXPECT_EQ(doc_->recordKBytes, 2);  // stays until the next start
    EXPECT_EQ(L(), kA);                // the rate labels the data
    ASSERT_EQ(doc_->undo.Count(), 1);
    doc_->undo.GetTopEntry();
    EXPECT_EQ(doc_->undo.pending.kind, kUndoSetup);
    EXPECT_EQ(doc_->undo.pending.size[0], 28u);

    // A smaller memory size changes only the setting; the capacity stays 4096.
    shell_.setupValues.userMemory = 2;  // smaller: only the setting
    commands_->Setup();
    EXPECT_EQ(doc_->capacity, 4096);
    EXPECT_EQ(doc_->userMemory, 2);
}

TEST_F(FileCommands, SetupChannelModeChangeAsksForModifiedData) {
    Load(kA);
    doc_->modified = true;
    shell_.setupAnswer = true;
    shell_.setupValues = {22050, 5, 16, 1, 1, 0, 0};
    shell_.prompt.answers = {hq::MsgAnswer::No};
    // Changing the channel mode over modified data asks first. No keeps the mode and the data but
    // still applies the rate and the monitor setting.
    commands_->Setup();
    EXPECT_EQ(doc_->stMo, 0);  // No: the data stays
    EXPECT_EQ(L(), kA);
    EXPECT_EQ(doc_->fs, 22050);
    EXPECT_EQ(doc_->monitorMode, 5);
    // Yes switches to stereo, empties the channels and tells the view once about the new document.
    commands_->Setup();  // Yes
    EXPECT_EQ(doc_->stMo, 1);
    EXPECT_EQ(doc_->countL, 0);
    EXPECT_EQ(view_.newDocs, 1);

    shell_.setupAnswer = false;  // Cancel
    commands_->Setup();
    // A cancelled dialog adds no undo entry, so only the two applied Setups remain.
    EXPECT_EQ(doc_->undo.Count(), 2);
}

}  // namespace

// Out of memory while a voice opens, wherever one request fails (the
// probe, the buffers, the read, the undo snapshot): a memory message (the
// wave editor's, with the file and the system's reason, or the undo
// store's), never a file error; nothing escapes, and the voice in the
// document stays as it was, or, once the document holds the new voice,
// stays the new one.
TEST_F(FileCommands, OutOfMemoryWhileAVoiceOpensLeavesTheDocument) {
    for (const char* ext : {".wav", ".pcm"}) {
        SCOPED_TRACE(ext);
        const std::string path = folder_ / (std::string("in") + ext);
        if (std::string(ext) == ".wav")
            hq::test::WriteWav(path, kA, kB, 16000);
        else
            hq::test::WritePcm(path, kA, kB, 16000);
        doc_->stMo = 1;
        doc_->OnNewDocument();
        Load(kB, kA);
        // Allocation requests are counted during one successful open. Each request is then failed
        // in turn, every one when there are at most 400 and every requests/200-th above that (1000
        // requests give a step of 5).
        const std::size_t start = hq::test::AllocationCount();
        ASSERT_TRUE(commands_->OpenPath(path, OpenRoute::Framework));
        const std::size_t requests = hq::test::AllocationCount() - start;
        ASSERT_GT(requests, 5u);
        std::size_t failures = 0, tried = 0;
        for (std::size_t n = 1; n <= requests; n += requests <= 400 ? 1 : requests / 200, ++tried) {
            SCOPED_TRACE(n);
            // Before each try the old voice and an empty undo list are restored, and the messages
            // are cleared.
            doc_->OnNewDocument();
            Load(kB, kA);
            doc_->undo.RemoveAll();
            shell_.prompt.messages.clear();
            bool opened = false;
            {
                const auto failing = hq::test::FailingAllocations::Nth(n);
                opened = commands_->OpenPath(path, OpenRoute::Framework);
            }
            // If the open still succeeds, the new voice must be in the document.
            if (opened) {  // the request that failed was one the open can do without, or it came after
                EXPECT_EQ(L(), kA);
                continue;
            }
            ++failures;
            EXPECT_EQ(L(), kB);
            EXPECT_EQ(R(), kA);
            EXPECT_TRUE(doc_->untitled);
            EXPECT_EQ(doc_->title, "Untitled.pcm");
            ASSERT_FALSE(shell_.prompt.messages.empty());
            // Only the message's first line is compared, since the memory texts go on with the
            // file and the reason.
            const std::string first = hq::RecordingPrompt::FirstLine(shell_.prompt.Last());
            EXPECT_TRUE(first == kMemoryErrorText || first == kMemorySpaceErrorText) << shell_.prompt.Last();
        }
        // More than half of the tries must fail the open, so the loop cannot pass by seldom
        // hitting a needed request.
        EXPECT_GT(failures, tried / 2);
    }
}

// Memory that runs out while the file is read (the reader's 64 KiB buffer)
// is told as such, not as a file that is no voice file; the document keeps
// its voice.
TEST_F(FileCommands, OutOfMemoryWhileTheFileIsReadIsToldAsSuch) {
    for (const char* ext : {".wav", ".pcm"}) {
        SCOPED_TRACE(ext);
        const std::string path = folder_ / (std::string("in") + ext);
        if (std::string(ext) == ".wav")
            hq::test::WriteWav(path, kA, {}, 16000);
        else
            hq::test::WritePcm(path, kA, {}, 16000);
        doc_->OnNewDocument();
        Load(kB);
        shell_.prompt.messages.clear();
        {
            // Requests of at least 64 KiB fail; the document's 1024-sample buffers stay below
            // that, so the reader's buffer is what fails.
            const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
            EXPECT_FALSE(commands_->OpenPath(path, OpenRoute::Framework));
            EXPECT_GT(failing.Failed(), 0u);
        }
        EXPECT_EQ(shell_.prompt.Texts(),
                  std::vector<std::string>{std::string(kMemoryErrorText) + "\n" + path +
                                           "\nThe system is out of memory."});
        EXPECT_EQ(L(), kB);
        // With the memory back, the same file opens and replaces the voice.
        EXPECT_TRUE(commands_->OpenPath(path, OpenRoute::Framework));
        EXPECT_EQ(L(), kA);
    }
}
