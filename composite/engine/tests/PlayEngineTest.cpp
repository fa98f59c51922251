// Playback of a page on the emulated unit's fast clock (label "threads"):
// what the unit plays is compared with the monitor conversion of the cells
// in the expected order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>

#include "CRuvADPCM.h"
#include "hq/Allocations.h"
#include "hq/EmulatedUnit.h"
#include "hq/Paths.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/CmbFile.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/PlayEngine.h"
#include "hq/comp/VoiceInfo.h"

using namespace hq;
namespace fs = std::filesystem;

namespace {

class NoSettings : public SettingsStore {
public:
    std::string GetString(const std::string&, const std::string&, const std::string& d) override { return d; }
    int GetInt(const std::string&, const std::string& key, int d) override { return key == "BufferSize" ? 1 : d; }
    void WriteString(const std::string&, const std::string&, const std::string&) override {}
    void WriteInt(const std::string&, const std::string&, int) override {}
};

// Holds the stream worker at every play transfer until the engine's next
// poll, so that the engine and the stream move in lockstep on the fast
// clock; after Free() the worker runs on.
class Stepper {
public:
    // Holds the worker at a point of the stream; a stop request lets it go
    // as well (it ends the stream).
    void Enter(const std::atomic<std::int32_t>& stop) {
        std::unique_lock lock(m_);
        if (free_) return;
        ++holds_;
        held_ = true;
        cv_.notify_all();
        while (!cv_.wait_for(lock, std::chrono::milliseconds(1), [&] { return !held_ || free_ || stop != 0; })) {
        }
    }
    // Gives the engine a new point of the stream to look at: when it has
    // seen the worker's current hold, lets the worker go on to the next one
    // (or to the stream's end).
    void Step(CUnitBoard& board) {
        std::unique_lock lock(m_);
        if (held_ && holds_ > seen_) {
            seen_ = holds_;
            return;
        }
        held_ = false;
        cv_.notify_all();
        while (holds_ == seen_ && board.busy && !free_) cv_.wait_for(lock, std::chrono::milliseconds(1));
        seen_ = holds_;
    }
    void Free() {
        std::lock_guard lock(m_);
        free_ = true;
        held_ = false;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false;
    bool free_ = false;
    int holds_ = 0;
    int seen_ = 0;
};

struct Host : CompPlayHost {
    std::function<bool()> onPump;
    std::vector<std::tuple<int, int, bool>> draws;
    std::map<int, std::vector<std::string>> panes;
    int meterOpened = 0;
    int meterClosed = 0;
    std::vector<std::string> meterTexts;
    bool Pump() override { return onPump ? onPump() : true; }
    void DrawCell(int c, int r, bool h) override { draws.emplace_back(c, r, h); }
    void SetStatusPane(int pane, const std::string& text) override { panes[pane].push_back(text); }
    void OpenMeter() override { ++meterOpened; }
    void CloseMeter() override { ++meterClosed; }
    void SetMeter(int, const std::string& current, const std::string& maximum) override {
        meterTexts.push_back(current + "|" + maximum);
    }
};

std::vector<std::int16_t> Ramp(int count, int seed) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(seed * 3000 + (i * 37) % 2000 - 1000);
    return s;
}

class PlayEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HQ_USER_DIR", (dir.Path() / "user").c_str(), 1);
        doc = std::make_unique<CHq7CompDoc>(prompt, &settings);
        unit->SetStreamHook([this](int pipe, std::int64_t, std::size_t) {
            if (pipe == UNIT_PIPE_PLAY) stepper.Enter(player.stop);
        });
        player.endMode = 1;
    }
    void TearDown() override {
        stepper.Free();
        player.StopAndJoin();
        doc.reset();
        unsetenv("HQ_USER_DIR");
    }

    // A mono 16-bit cell: the file and its samples, at column/row of page 0.
    void Put(int column, const std::string& name, const std::vector<std::int16_t>& left, int fs,
             const std::vector<std::int16_t>& right = {}) {
        const std::string path = test::WriteWav(dir / name, left, right, fs);
        auto& count = doc->pageHeaders[0].counts[column];
        CompCell& c = doc->Cell(0, column, count++);
        c.path = path;
        c.name = StemOf(path);
        c.fs = static_cast<std::uint16_t>(fs);
        c.samples = static_cast<int>(left.size());
        c.stereo = right.empty() ? 0 : 1;
        c.selected = 1;
        doc->UpdateFlags();
    }

    // The wire bytes of a cell as played: padded to 1,024 samples, most
    // significant byte first.
    static void AppendWire(std::vector<std::uint8_t>& out, std::vector<std::int16_t> s) {
        if (s.size() < 1024) s.resize(1024, 0);
        for (std::int16_t v : s) {
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
    }

    std::vector<std::uint8_t> PlayedWithoutTails(std::size_t streams) {
        auto bytes = unit->PlayedBytes();
        const std::size_t tails = streams * UNIT_ZERO_TAIL_BYTES;
        EXPECT_GE(bytes.size(), tails);
        if (bytes.size() < tails) return {};
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(tails));
    }

    // Plays in lockstep with the stream until `cells` cells have started,
    // then stops and lets the stream run out.
    void StopOnceStarted(const CCompPlayEngine& engine, int cells) {
        host.onPump = [this, &engine, cells] {
            if (engine.cellsStarted >= cells) {
                doc->playing = 0;
                stepper.Free();
            } else {
                stepper.Step(player);
            }
            return true;
        };
    }

    int PlayStarts() {
        int n = 0;
        for (const auto& r : unit->ClassRequests())
            if (r.request == UNIT_REQ_PLAY && r.value != 1) ++n;
        return n;
    }

    test::TestFolder dir{"hq_compplay_"};
    RecordingPrompt prompt;
    NoSettings settings;
    std::unique_ptr<CHq7CompDoc> doc;
    std::shared_ptr<EmulatedUnit> unit = std::make_shared<EmulatedUnit>();
    CSegmentPlayer player{unit};
    Stepper stepper;
    Host host;
};

}  // namespace

// The engine is built after the document, in each test.
#define ENGINE CCompPlayEngine engine(*doc, player, host)

TEST_F(PlayEngineTest, OneRatePlaysGaplessOnOneStreamInVerticalOrder) {
    const auto a = Ramp(1500, 1);
    const auto b = Ramp(100, 2);  // played as 1,024 samples
    const auto c = Ramp(3000, 3);
    Put(0, "a.wav", a, 8000);
    Put(0, "b.wav", b, 8000);
    Put(1, "c.wav", c, 8000);
    ENGINE;
    StopOnceStarted(engine, 7);
    engine.Play(PLAY_VERTICAL);
    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    EXPECT_EQ(doc->playing, 0);
    EXPECT_EQ(player.busy, 0);
    EXPECT_EQ(PlayStarts(), 1);  // one stream for all cells
    std::vector<std::uint8_t> expected;
    for (int cycle = 0; cycle < 3; ++cycle) {
        AppendWire(expected, a);
        AppendWire(expected, b);
        AppendWire(expected, c);
    }
    const auto played = PlayedWithoutTails(1);
    ASSERT_LE(played.size(), expected.size());
    EXPECT_GE(played.size(), (1500 + 1024 + 3000) * 2u + 1500 * 2u);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin()));
    // The playing cell was highlighted in turn and unhighlighted at the end.
    ASSERT_FALSE(host.draws.empty());
    EXPECT_EQ(host.draws[0], std::make_tuple(0, 0, true));
    EXPECT_FALSE(std::get<2>(host.draws.back()));
    EXPECT_EQ(host.meterOpened, 1);
    EXPECT_EQ(host.meterClosed, 1);
    EXPECT_EQ(host.panes[4].back(), "         ");
    EXPECT_EQ(host.meterTexts.front(), "  0%|Max:  0%");
    // The meter followed the level of what played.
    EXPECT_TRUE(std::any_of(host.meterTexts.begin(), host.meterTexts.end(),
                            [](const std::string& t) { return t != "  0%|Max:  0%"; }));
}

TEST_F(PlayEngineTest, MixedRatesRestartTheStreamForEveryCell) {
    const auto a = Ramp(2000, 1);
    const auto b = Ramp(1200, 2);
    Put(0, "a.wav", a, 8000);
    Put(1, "b.wav", b, 16000);
    ENGINE;
    // In lockstep with the streams, each stream ends in the poll that steps
    // it there; the Stop comes in the poll that sees the third cell's end,
    // before a fourth cell can start.
    host.onPump = [&] {
        stepper.Step(player);
        if (engine.cellsStarted >= 3 && engine.playDone) doc->playing = 0;
        return true;
    };
    engine.Play(PLAY_COMPOSITE);
    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    EXPECT_EQ(PlayStarts(), 3);
    std::vector<std::uint8_t> expected;
    for (const auto* s : {&a, &b, &a}) {
        AppendWire(expected, *s);
        expected.resize(expected.size() + UNIT_ZERO_TAIL_BYTES, 0);
    }
    EXPECT_EQ(unit->PlayedBytes(), expected);
    // The name of the playing cell in pane 4, its path in pane 0.
    EXPECT_EQ(host.panes[4][0], "a        ");
    EXPECT_EQ(host.panes[0][1], (dir / "b.wav"));
    EXPECT_EQ(host.draws[0], std::make_tuple(0, 0, true));
    EXPECT_EQ(host.draws[1], std::make_tuple(0, 0, false));
}

// A Stop (F4 or a right click) reaches the engine in one of its polls:
// while a cell plays, or in the poll that sees a cell end, before the next
// one starts or is queued.  Wherever it comes, no cell starts after it and
// the playback ends alike: stream stopped and joined, unit closed, highlight
// and meter gone.
struct StopCase {
    const char* name;
    int secondRate;     // 8,000 Hz: one gapless stream; else a stream per cell
    bool betweenCells;  // else during the second cell
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class PlayEngineStopTest : public PlayEngineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PlayEngineStopTest, NoCellStartsAfterTheStop) {
    const StopCase& c = GetParam();
    const auto a = Ramp(2000, 1);
    const auto b = Ramp(20000, 2);
    Put(0, "a.wav", a, 8000);
    Put(1, "b.wav", b, c.secondRate);
    const bool gapless = c.secondRate == 8000;
    ENGINE;
    int cell = 0;
    int polls = 0;  // of the current cell
    host.onPump = [&] {
        stepper.Step(player);
        if (engine.cellsStarted != cell) {
            cell = engine.cellsStarted;
            polls = 0;
        }
        ++polls;
        bool stop;
        if (gapless)  // where the engine would queue the second cell
            stop = player.segmentEnding != 0;
        else if (c.betweenCells)
            stop = cell == 2 && engine.playDone;
        else  // the worker is held at the second cell's first transfer
            stop = cell == 2 && polls == 1;
        if (stop) doc->playing = 0;
        return true;
    };
    engine.Play(PLAY_VERTICAL);

    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    EXPECT_EQ(PlayStarts(), gapless ? 1 : 2);
    std::vector<std::uint8_t> expected;
    AppendWire(expected, a);
    expected.resize(expected.size() + UNIT_ZERO_TAIL_BYTES, 0);
    if (!gapless) {
        std::vector<std::uint8_t> second;
        AppendWire(second, b);
        // Stopped during the cell: the transfer under way goes out, then
        // the stream ends.
        if (!c.betweenCells) second.resize(16384);
        expected.insert(expected.end(), second.begin(), second.end());
        expected.resize(expected.size() + UNIT_ZERO_TAIL_BYTES, 0);
    }
    EXPECT_EQ(unit->PlayedBytes(), expected);
    using Draw = std::tuple<int, int, bool>;
    std::vector<Draw> draws = {{0, 0, true}, {0, 0, false}};
    if (!gapless) draws.insert(draws.end(), {Draw{1, 0, true}, Draw{1, 0, false}});
    EXPECT_EQ(host.draws, draws);
    EXPECT_EQ(doc->playing, 0);
    EXPECT_EQ(player.busy, 0);
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    EXPECT_EQ(host.meterOpened, 1);
    EXPECT_EQ(host.meterClosed, 1);
    EXPECT_EQ(host.panes[4].back(), "         ");
}

INSTANTIATE_TEST_SUITE_P(Stop, PlayEngineStopTest,
                         ::testing::Values(StopCase{"WhileACellPlays", 16000, false},
                                           StopCase{"BetweenTwoCells", 16000, true},
                                           StopCase{"BetweenTwoCellsOfOneStream", 8000, true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(PlayEngineTest, MonitorMethodsConvertAsTheChipWouldSound) {
    const std::vector<std::int16_t> a = {0x1234, -1, 0x7FFF, -32768, 0x00FF};
    Put(0, "a.wav", a, 8000);
    doc->monitorMode = 8;  // "8bit Straight PCM": the high byte stays
    ENGINE;
    ASSERT_EQ(engine.PrepareForPlay(), 1);
    const CompCell& cell = doc->Cell(0, 0, 0);
    ASSERT_EQ(cell.bufferOffset, 0);
    EXPECT_EQ(doc->fillPosition, 1024);
    const std::int16_t* s = doc->sampleStore.data();
    EXPECT_EQ(s[0], 0x1200);
    EXPECT_EQ(s[1], static_cast<std::int16_t>(0xFF00));
    EXPECT_EQ(s[2], 0x7F00);
    EXPECT_EQ(s[3], -32768);
    EXPECT_EQ(s[4], 0);
    EXPECT_EQ(s[5], 0);

    // An ADPCM method goes through the codec library's preview.
    const auto b = Ramp(3000, 1);
    const auto bRight = Ramp(3000, 2);
    Put(1, "b.wav", b, 8000, bRight);
    doc->monitorMode = 2;
    doc->ResetBufferMap();
    ASSERT_EQ(engine.PrepareForPlay(), 1);
    std::vector<std::int16_t> expected;
    for (std::size_t i = 0; i < b.size(); ++i) {
        expected.push_back(b[i]);
        expected.push_back(bRight[i]);
    }
    WAVEFORMATEX f{};
    f.nChannels = 2;
    f.wBitsPerSample = 16;
    ASSERT_EQ(adpcmReset(f, 2), 0);
    ASSERT_EQ(adpcmEva(expected.data(), 12000), 6000u);
    const CompCell& stereo = doc->Cell(0, 1, 0);
    EXPECT_EQ(stereo.bufferOffset, 1024);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), doc->sampleStore.begin() + 1024));
    EXPECT_EQ(doc->fillPosition, 1024 + 6000);
}

TEST_F(PlayEngineTest, FileChangedOnDiskIsReloadedBehindTheStoredData) {
    const auto a = Ramp(2000, 1);
    Put(0, "a.wav", a, 8000);
    Put(0, "a.wav", a, 8000);  // two cells, one file: loaded once
    ENGINE;
    ASSERT_EQ(engine.PrepareForPlay(), 1);
    EXPECT_EQ(doc->fillPosition, 2000);
    EXPECT_EQ(doc->Cell(0, 0, 1).bufferOffset, 0);
    ASSERT_EQ(engine.PrepareForPlay(), 1);
    EXPECT_EQ(doc->fillPosition, 2000);  // unchanged files stay

    const auto changed = Ramp(2500, 4);
    test::WriteWav(dir / "a.wav", changed, {}, 8000);
    fs::last_write_time(dir / "a.wav", fs::last_write_time(dir / "a.wav") + std::chrono::seconds(10));
    stepper.Free();
    host.onPump = [&] {
        if (unit->PlayedBytes().size() >= 5000) doc->playing = 0;
        return true;
    };
    engine.Play(PLAY_VERTICAL);
    EXPECT_EQ(doc->Cell(0, 0, 0).bufferOffset, 2000);
    EXPECT_EQ(doc->Cell(0, 0, 1).bufferOffset, 2000);
    EXPECT_EQ(doc->fillPosition, 4500);
    const auto played = unit->PlayedBytes();
    std::vector<std::uint8_t> expected;
    AppendWire(expected, changed);
    ASSERT_GE(played.size(), 5000u);
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + 5000, expected.begin()));
}

TEST_F(PlayEngineTest, StopMidCellEndsCleanly) {
    Put(3, "long.wav", std::vector<std::int16_t>(100000, 1000), 16000);
    ENGINE;
    int polls = 0;
    host.onPump = [&] {
        if (++polls == 3) {
            // Stop (F4 or a right click); the held worker goes on only when
            // the engine passes the stop on, so it cannot finish the cell first.
            doc->playing = 0;
        } else {
            stepper.Step(player);
        }
        return true;
    };
    engine.Play(PLAY_HORIZONTAL);
    EXPECT_EQ(player.busy, 0);
    EXPECT_EQ(doc->playing, 0);
    EXPECT_LT(unit->PlayedBytes().size(), 200000u);
    EXPECT_EQ(host.meterClosed, 1);
    EXPECT_EQ(host.draws.back(), std::make_tuple(3, 0, false));
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
}

TEST_F(PlayEngineTest, APageWithoutSelectedCellsEndsAtOnce) {
    Put(0, "a.wav", Ramp(100, 1), 8000);
    doc->Cell(0, 0, 0).selected = 0;
    doc->Cell(1, 0, 0).selected = 1;  // a selection on another page
    ENGINE;
    engine.Play(PLAY_COMPOSITE);
    EXPECT_EQ(doc->playing, 0);
    EXPECT_EQ(PlayStarts(), 0);
    EXPECT_EQ(host.meterOpened, 0);
}

// An open that fails part way (memory runs out while a moved voice file is
// asked for) leaves the loaded voices where they lie: a voice loaded next
// goes behind them, and the page plays the voices its cells name.
TEST_F(PlayEngineTest, AFailedOpenKeepsTheLoadedVoicesWhereTheyLie) {
    struct NoMemoryPicker : CompReplacementPicker {
        bool PickReplacementFile(CompCell&, const std::string&) override { throw std::bad_alloc(); }
    } picker;
    doc->SetPicker(&picker);
    const auto a = Ramp(1500, 1);
    const auto b = Ramp(1200, 2);
    Put(0, "a.wav", a, 8000);
    ENGINE;
    ASSERT_EQ(engine.PrepareForPlay(), 1);
    ASSERT_EQ(doc->fillPosition, 1500);

    CmbContents moved;
    moved.headers[0].counts[0] = 1;
    moved.cells[0].path = dir / "moved.wav";
    moved.cells[0].name = "moved";
    ASSERT_EQ(WriteCmbFile(dir / "moved.cmb", moved.headers, moved.cells), CmbWriteResult::Ok);
    EXPECT_FALSE(doc->OpenDocument(dir / "moved.cmb"));
    EXPECT_EQ(prompt.Last(), "File Read Error.\n" + dir / "moved.cmb" + "\nThe system is out of memory.");
    EXPECT_EQ(doc->Cell(0, 0, 0).bufferOffset, 0);
    EXPECT_EQ(doc->fillPosition, 1500);

    Put(1, "b.wav", b, 8000);
    StopOnceStarted(engine, 3);
    engine.Play(PLAY_VERTICAL);
    EXPECT_EQ(doc->Cell(0, 0, 0).bufferOffset, 0);
    EXPECT_EQ(doc->Cell(0, 1, 0).bufferOffset, 1500);
    std::vector<std::uint8_t> expected;
    AppendWire(expected, a);
    AppendWire(expected, b);
    const auto played = PlayedWithoutTails(1);
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
}

// Memory that runs out while a voice is read for playback (the reader's
// 64 KiB buffer) is told as such, not as a file that cannot be read, and
// the playback ends: the document takes commands again.
TEST_F(PlayEngineTest, OutOfMemoryWhileAVoiceLoadsEndsThePlayback) {
    Put(0, "a.wav", Ramp(1500, 1), 8000);
    ENGINE;
    {
        const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        engine.Play(PLAY_VERTICAL);
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Insufficient Memory Error.\nThe system is out of memory."});
    EXPECT_EQ(doc->playing, 0);
    EXPECT_EQ(doc->Cell(0, 0, 0).bufferOffset, -1);
    EXPECT_EQ(doc->fillPosition, 0);
    EXPECT_EQ(PlayStarts(), 0);
}

// Buffers that could not be made (at start, or for a new size in Setup):
// "Insufficient Memory Error." with the system's reason then, and a
// playback tries again to make them: while memory is still short it says
// so, with the reason, instead of finding the selection too large for an
// empty store; with memory back, the cells load into buffers of the size
// chosen.
TEST_F(PlayEngineTest, BuffersThatCouldNotBeMadeAreMadeForThePlayback) {
    const std::string noMemory = "Insufficient Memory Error.\nThe system is out of memory.";
    // The settings ask for 1 MB (a 2 MB play buffer); Setup below for 2 MB.
    constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
    for (const bool inSetup : {false, true}) {
        SCOPED_TRACE(inSetup ? "in Setup" : "at start");
        doc.reset();
        prompt.messages.clear();
        std::int32_t chosen = 524288;
        if (inSetup) {
            doc = std::make_unique<CHq7CompDoc>(prompt, &settings);
            CompSetupValues values = doc->SetupValues();
            values.bufferMB = 2;
            chosen = 1048576;
            const auto failing = test::FailingAllocations::AtLeast(kBufferBytes);
            EXPECT_FALSE(doc->ApplySetup(values));
        } else {
            const auto failing = test::FailingAllocations::AtLeast(kBufferBytes);
            doc = std::make_unique<CHq7CompDoc>(prompt, &settings);
        }
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{noMemory});
        EXPECT_EQ(doc->capacity, 0);
        Put(0, "a.wav", Ramp(1500, 1), 8000);
        ENGINE;
        prompt.messages.clear();
        {
            const auto failing = test::FailingAllocations::AtLeast(kBufferBytes);
            engine.Play(PLAY_VERTICAL);
            EXPECT_GT(failing.Failed(), 0u);
        }
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{noMemory});
        EXPECT_EQ(doc->playing, 0);
        EXPECT_EQ(PlayStarts(), 0);
        prompt.messages.clear();
        EXPECT_EQ(engine.PrepareForPlay(), 1);
        EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
        EXPECT_EQ(doc->capacity, chosen);
        EXPECT_EQ(doc->sampleStore.size(), static_cast<std::size_t>(chosen));
        EXPECT_EQ(doc->playBuffer.size(), 2 * static_cast<std::size_t>(chosen));
        EXPECT_EQ(doc->Cell(0, 0, 0).bufferOffset, 0);
    }
}

TEST_F(PlayEngineTest, LoadFailuresAreReported) {
    // More than the store holds (1 MB: 524,288 samples).
    Put(0, "big.wav", std::vector<std::int16_t>(530000, 1), 8000);
    ENGINE;
    EXPECT_EQ(engine.PrepareForPlay(), 0);
    EXPECT_EQ(prompt.Last(), comp::kVoiceExceedsMemory);
    // A stereo file passes the size check by its samples but needs twice
    // the room: it fails twice and the store is emptied.
    doc->Cell(0, 0, 0).selected = 0;
    Put(1, "wide.wav", std::vector<std::int16_t>(300000, 1), 8000, std::vector<std::int16_t>(300000, 2));
    EXPECT_EQ(engine.PrepareForPlay(), 0);
    EXPECT_EQ(prompt.Last(), "File Read Error.\n" + doc->Cell(0, 1, 0).path +
                                 "\nIts samples do not fit the play buffer with the rest of the selection (Buffer "
                                 "Size in Setup).");
    EXPECT_EQ(doc->fillPosition, 0);
    EXPECT_EQ(doc->playing, 0);
}

TEST_F(PlayEngineTest, FpgaLoadAndDialogVariant) {
    ENGINE;
    EXPECT_EQ(engine.LoadRecPlayFpga(dir / "missing.bin"), 0);
    EXPECT_EQ(prompt.Last(), std::string(comp::kFpgaOpenError) + "\n" + dir / "missing.bin" + "\nThe file does not exist.");
    std::ofstream(dir / "RecPlay.bin", std::ios::binary) << std::string(5000, '\x5A');
    EXPECT_EQ(engine.LoadRecPlayFpga(dir / "RecPlay.bin"), 1);
    ASSERT_EQ(unit->FpgaImages().size(), 1u);
    EXPECT_EQ(unit->FpgaImages()[0].size(), 5000u);
    EXPECT_EQ(engine.SelectDialogVariant(), 1);
    EXPECT_EQ(doc->dialogVariant, 1);  // revision 201
    auto o = unit->Options();
    o.revision = 200;
    unit->SetOptions(o);
    EXPECT_EQ(engine.SelectDialogVariant(), 1);
    EXPECT_EQ(doc->dialogVariant, 0);
    o.unitCount = 0;
    unit->SetOptions(o);
    EXPECT_EQ(engine.SelectDialogVariant(), 0);
}
