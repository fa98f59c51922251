// The segment player on the emulated unit's fast clock (label "threads").
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hq/EmulatedUnit.h"
#include "hq/UnitTestSupport.h"
#include "hq/comp/SegmentPlayer.h"

namespace {

using unittest::CountRequests;
using unittest::MakeUnit;
using unittest::WaitIdle;

std::vector<std::size_t> PlayWrites(const hq::EmulatedUnit& unit) {
    std::vector<std::size_t> sizes;
    for (const auto& t : unit.Transfers())
        if (t.pipe == UNIT_PIPE_PLAY) sizes.push_back(t.bytes);
    return sizes;
}

// Samples of one segment, distinct per segment so that order shows.
std::vector<std::int16_t> Samples(int count, int seed) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(seed * 1000 + i * 7);
    return s;
}

// The wire form: most significant byte first.
void AppendWire(std::vector<std::uint8_t>& out, const std::vector<std::int16_t>& s) {
    for (std::int16_t v : s) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
}

// Holds the worker at the start of every play transfer until the test
// thread has looked at the player and lets it go on: the test thread plays
// the user-interface thread's part in lockstep with the stream.
class Stepper {
public:
    void Enter() {
        std::unique_lock lock(m_);
        waiting_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !waiting_; });
    }
    // True when the worker is waiting at a transfer.
    bool AwaitWorker(CUnitBoard& board) {
        std::unique_lock lock(m_);
        while (!waiting_) {
            if (!board.busy) return false;
            cv_.wait_for(lock, std::chrono::milliseconds(1));
        }
        return true;
    }
    void Release() {
        std::lock_guard lock(m_);
        waiting_ = false;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool waiting_ = false;
};

// The unit's time, standing still until the test lets it run: a thread
// that sleeps on it waits there, so the test sees where the worker waits
// for the unit.  Once let run, it runs as the fast clock does.
class HeldClock final : public hq::UnitClock {
public:
    Duration Now() override {
        std::lock_guard lock(m_);
        return now_;
    }
    void SleepUntil(Duration t) override {
        std::unique_lock lock(m_);
        ++sleeping_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return running_; });
        --sleeping_;
        now_ = std::max(now_, t);
    }
    // True once a thread sleeps on the clock; false when the stream ended
    // without one.
    bool AwaitSleeper(const CUnitBoard& board) {
        std::unique_lock lock(m_);
        while (sleeping_ == 0) {
            if (!board.busy) return false;
            cv_.wait_for(lock, std::chrono::milliseconds(1));
        }
        return true;
    }
    void Run() {
        std::lock_guard lock(m_);
        running_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    Duration now_{0};
    int sleeping_ = 0;
    bool running_ = false;
};

}  // namespace

TEST(SegmentPlayer, ACellQueuedAfterEverythingWasSentJoinsWhileTheUnitStillPlaysIt) {
    // The program may answer the near-end notice late (its thread busy):
    // the worker has sent the whole cell, the unit took it at once into its
    // buffer, and the worker waits for the unit's time to pass.  A cell
    // queued then still joins the stream.
    hq::EmulatedUnitOptions options;
    auto clock = std::make_shared<HeldClock>();
    options.clock = clock;
    auto unit = MakeUnit(options);
    std::atomic<int> transfers{0};
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        if (pipe == UNIT_PIPE_PLAY) ++transfers;
    });
    CSegmentPlayer player(unit);
    player.endMode = 1;
    // Whatever the outcome, the worker can end before the player goes.
    const std::unique_ptr<HeldClock, void (*)(HeldClock*)> letRun(clock.get(), [](HeldClock* c) { c->Run(); });
    const auto a = Samples(1024, 1);  // 2,048 bytes: the unit's buffer takes them at once
    const auto b = Samples(1500, 2);
    ASSERT_EQ(player.StartPlay(8000, UNIT_FMT_MONO16, a.data(), 2048, nullptr, 0, 0), 0);
    ASSERT_TRUE(clock->AwaitSleeper(player));
    // The cell went out whole and nothing else (no end of the stream).
    ASSERT_EQ(transfers, 1);
    ASSERT_EQ(PlayWrites(*unit), (std::vector<std::size_t>{2048}));
    ASSERT_EQ(player.QueueSegment(8000, UNIT_FMT_MONO16, b.data(), 3000, nullptr, 1, 0), 0);
    clock->Run();
    ASSERT_TRUE(WaitIdle(player));
    player.Join();
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, UNIT_FMT_MONO16 * 256), 1);
    std::vector<std::uint8_t> expected;
    AppendWire(expected, a);
    AppendWire(expected, b);
    expected.resize(expected.size() + UNIT_ZERO_TAIL_BYTES, 0);
    EXPECT_EQ(unit->PlayedBytes(), expected);
}

TEST(SegmentPlayer, CellsQueuedOnTheNearEndNoticePlayAsOneGaplessStream) {
    auto unit = MakeUnit();
    CSegmentPlayer player(unit);
    player.endMode = 1;
    // Short and long cells at one rate (chunk 8192 at 8000 Hz).
    const std::vector<int> sampleCounts = {5000, 1500, 10000, 1024, 1024, 3000};
    std::vector<std::vector<std::int16_t>> cells;
    for (std::size_t i = 0; i < sampleCounts.size(); ++i) cells.push_back(Samples(sampleCounts[i], int(i) + 1));
    std::atomic<int> doneCalls{0};
    auto done = [&](CUnitBoard*) { return ++doneCalls, 0; };
    // The program's part: whenever a transfer starts, a raised notice is
    // answered by queueing the next cell.  (It runs on the worker's thread
    // here, at the start of each transfer, so that the test does not depend
    // on timing.)
    std::size_t next = 1;
    int notices = 0;
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        if (pipe != UNIT_PIPE_PLAY || !player.segmentEnding) return;
        ++notices;
        player.segmentEnding = 0;
        if (next < cells.size()) {
            EXPECT_EQ(player.QueueSegment(8000, UNIT_FMT_MONO16, cells[next].data(), int(cells[next].size() * 2),
                                          done, int(next), 3),
                      0);
            ++next;
        }
    });
    ASSERT_EQ(player.StartPlay(8000, UNIT_FMT_MONO16, cells[0].data(), int(cells[0].size() * 2), done, 0, 0), 0);
    ASSERT_TRUE(WaitIdle(player));
    player.Join();

    EXPECT_EQ(next, cells.size());
    EXPECT_EQ(notices, int(cells.size()));  // once per segment, the last one included
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(player.streamError, STREAM_OK);
    // One stream: one start and one end request.
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, UNIT_FMT_MONO16 * 256), 1);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, 1), 1);
    // Their samples back to back, then the tail: no gap, no repeat.
    std::vector<std::uint8_t> expected;
    for (const auto& c : cells) AppendWire(expected, c);
    const std::size_t total = expected.size();
    expected.resize(total + UNIT_ZERO_TAIL_BYTES, 0);
    EXPECT_EQ(unit->PlayedBytes(), expected);
    // Each segment knows where in the stream it began.
    std::int64_t start = 0;
    int i = 0;
    for (const PlaySegment& s : player.Segments()) {
        EXPECT_EQ(s.streamStart, start) << i;
        EXPECT_EQ(s.column, i) << i;
        start += s.bytes;
        ++i;
    }
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    EXPECT_EQ(unit->OpenPipeCount(), 0);
}

TEST(SegmentPlayer, ThreeSegmentsQueuedAheadSendFullChunksAndOnePartial) {
    auto unit = MakeUnit();
    CSegmentPlayer player(unit);
    player.endMode = 1;
    Stepper stepper;
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        if (pipe == UNIT_PIPE_PLAY) stepper.Enter();
    });
    const auto a = Samples(5000, 1);
    const auto b = Samples(1500, 2);
    const auto c = Samples(10000, 3);
    ASSERT_EQ(player.StartPlay(8000, UNIT_FMT_MONO16, a.data(), 10000, nullptr, 1, 1), 0);
    ASSERT_EQ(player.QueueSegment(8000, UNIT_FMT_MONO16, b.data(), 3000, nullptr, 2, 1), 0);
    ASSERT_EQ(player.QueueSegment(8000, UNIT_FMT_MONO16, c.data(), 20000, nullptr, 3, 1), 0);
    while (stepper.AwaitWorker(player)) stepper.Release();
    ASSERT_TRUE(WaitIdle(player));
    player.Join();
    EXPECT_EQ(PlayWrites(*unit), (std::vector<std::size_t>{8192, 8192, 8192, 8192, 232, 2176}));
    // The playing cell by the played byte position; older segments are
    // pruned as the position moves on.
    EXPECT_EQ(player.SegmentAt(0)->column, 1);
    EXPECT_EQ(player.SegmentAt(9999)->column, 1);
    EXPECT_EQ(player.SegmentAt(10000)->column, 2);
    EXPECT_EQ(player.Segments().size(), 2u);
    EXPECT_EQ(player.SegmentAt(13000)->column, 3);
    EXPECT_EQ(player.SegmentAt(1'000'000)->column, 3);
    EXPECT_EQ(player.Segments().size(), 1u);
    EXPECT_FALSE(player.SegmentAt(9999).has_value());
}

TEST(SegmentPlayer, StopMidSegmentEndsTheStreamAndLeavesLaterSegmentsUnreached) {
    auto unit = MakeUnit();
    CSegmentPlayer player(unit);
    player.endMode = 1;
    std::atomic<int> transfers{0};
    std::atomic<bool> queued{false};
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        if (pipe != UNIT_PIPE_PLAY) return;
        const int n = ++transfers;
        // The second segment is queued while the first one plays.
        while (n == 1 && !queued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (n == 2) player.stop = 1;
    });
    const std::vector<std::int16_t> longCell(100000, 5);
    const std::vector<std::int16_t> later(2000, 6);
    std::atomic<int> doneCalls{0};
    auto done = [&](CUnitBoard*) { return ++doneCalls, 0; };
    ASSERT_EQ(player.StartPlay(16000, UNIT_FMT_STEREO16, longCell.data(), 200000, done, 0, 0), 0);
    ASSERT_EQ(player.QueueSegment(16000, UNIT_FMT_STEREO16, later.data(), 4000, done, 1, 0), 0);
    queued = true;
    ASSERT_TRUE(WaitIdle(player));
    player.StopAndJoin();
    EXPECT_EQ(player.busy, 0);
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(PlayWrites(*unit), (std::vector<std::size_t>{16384, 16384, 2176}));
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, 1), 1);
    const auto segments = player.Segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments.back().streamStart, PlaySegment::kNotReached);
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    EXPECT_EQ(unit->OpenPipeCount(), 0);
}

TEST(SegmentPlayer, QueueingAfterTheStreamEndedStartsANewOne) {
    auto unit = MakeUnit();
    CSegmentPlayer player(unit);
    player.endMode = 1;
    const auto a = Samples(1024, 1);
    std::atomic<int> doneCalls{0};
    auto done = [&](CUnitBoard*) { return ++doneCalls, 0; };
    ASSERT_EQ(player.QueueSegment(8000, UNIT_FMT_MONO16, a.data(), 2048, done, 0, 0), 0);  // no stream: starts one
    ASSERT_TRUE(WaitIdle(player));
    // The worker has left the queue: the next segment restarts the stream.
    ASSERT_EQ(player.QueueSegment(11025, UNIT_FMT_MONO16, a.data(), 2048, done, 0, 1), 0);
    ASSERT_TRUE(WaitIdle(player));
    player.Join();
    EXPECT_EQ(doneCalls, 2);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, UNIT_FMT_MONO16 * 256), 2);
    EXPECT_EQ(unit->RateCodeSet(), RateCode(11025));
    // While a stream runs (held in its first transfer) a second start is
    // refused.
    std::atomic<bool> hold{true};
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        while (pipe == UNIT_PIPE_PLAY && hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const std::vector<std::int16_t> big(200000, 1);
    ASSERT_EQ(player.StartPlay(8000, UNIT_FMT_MONO16, big.data(), 400000, nullptr, 0, 0), 0);
    EXPECT_EQ(player.StartPlay(8000, UNIT_FMT_MONO16, big.data(), 400000, nullptr, 0, 0), -1);
    EXPECT_GE(player.SendSamplingRate(16000), 0);  // on the stream's open device
    player.stop = 1;
    hold = false;
    player.StopAndJoin();
    EXPECT_EQ(player.SendSamplingRate(16000), -1);  // device closed
    EXPECT_EQ(player.StartPlay(8000, UNIT_FMT_MONO8, big.data(), 100, nullptr, 0, 0), UNIT_STREAM_REFUSED);
}

TEST(SegmentPlayer, NoUnitIsRefused) {
    hq::EmulatedUnitOptions o;
    o.unitCount = 0;
    auto unit = std::make_shared<hq::EmulatedUnit>(o);
    CSegmentPlayer player(unit);
    const auto a = Samples(1024, 1);
    EXPECT_EQ(player.StartPlay(8000, UNIT_FMT_MONO16, a.data(), 2048, nullptr, 0, 0), -2);
    EXPECT_EQ(player.QueueSegment(8000, UNIT_FMT_MONO16, a.data(), 2048, nullptr, 0, 0), -2);
}
