// Stream tests: the workers run on their own threads against an emulated
// unit on a fast clock (label "threads": also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "hq/EmulatedWav.h"
#include "hq/UnitTestSupport.h"
#include "hq/TestFolder.h"
#include "hq/UnitBoard.h"

namespace {

using unittest::ClassRequestsOf;
using unittest::CountRequests;
using unittest::MakeUnit;
using unittest::Req;
using unittest::WaitIdle;

// Builds memory-order bytes, low byte first: the input StartPlay is given here and the order
// record buffers are compared in. The cast to uint16 keeps the shift of a negative sample well
// defined.
std::vector<std::uint8_t> LittleEndian(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> b;
    for (std::int16_t s : samples) {
        b.push_back(static_cast<std::uint8_t>(s & 0xFF));
        b.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(s) >> 8) & 0xFF));
    }
    return b;
}

// Collects the sizes of the unit's logged transfers on one pipe, in log order. Comparing them
// shows how a stream was chunked and whether the zero tail was sent.
std::vector<std::size_t> PipeWrites(const hq::EmulatedUnit& unit, int pipe) {
    std::vector<std::size_t> sizes;
    for (const auto& t : unit.Transfers())
        if (t.pipe == pipe) sizes.push_back(t.bytes);
    return sizes;
}

// Counts callbacks; the flag the programs poll.
struct Done {
    std::atomic<int> calls{0};
    // The returned callback also asserts that it runs while busy is still 1.
    StreamDoneProc Proc() {
        return [this](CUnitBoard* b) {
            EXPECT_EQ(b->busy.load(), 1);  // called before busy is cleared
            ++calls;
            return 0;
        };
    }
};

// Holds a stream worker inside its first transfer until released.
class Gate {
public:
    // Called from the stream hook on the worker thread. It marks entry, wakes AwaitEntered, then
    // blocks until Release; if Release came first, it returns at once.
    void Enter() {
        std::unique_lock lock(m_);
        entered_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return released_; });
    }
    // The test thread waits here until the worker is inside its first transfer, so the board is
    // busy for everything that follows.
    void AwaitEntered() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return entered_; });
    }
    void Release() {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }

private:
    // One mutex and one condition variable serve both flags. notify_all is used because the worker
    // and the test thread can both wait on the same cv.
    std::mutex m_;
    std::condition_variable cv_;
    bool entered_ = false;
    bool released_ = false;
};

// These options differ from the defaults only in the end mode the emulated unit reports.
hq::EmulatedUnitOptions EndMode(int endMode) {
    hq::EmulatedUnitOptions o;
    o.endMode = static_cast<std::uint16_t>(endMode);
    return o;
}

TEST(PlayStream, ThousandBytesAt8000HzEndWithTheZeroTail) {
    auto unit = MakeUnit(EndMode(1));
    CUnitBoard board(unit);
    ASSERT_NE(board.Identify(), -1);
    // Identify reads the end mode from the unit; tests that skip Identify set board.endMode by
    // hand instead.
    ASSERT_EQ(board.endMode, 1);
    // Clears Identify's traffic so the request checks below see only the stream's requests.
    unit->ClearLog();
    std::vector<std::int16_t> samples(500);
    // 500 distinct samples (i*131 - 30000) make any byte swap or shift show up in the comparison.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 131 - 30000);
    std::vector<std::uint8_t> data = LittleEndian(samples);
    const std::vector<std::uint8_t> original = data;
    Done done;
    ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), 1000, done.Proc()), 0);
    std::fill(data.begin(), data.end(), 0);  // the stream works on its own copy
    ASSERT_TRUE(WaitIdle(board));

    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(board.streamError, STREAM_OK);
    // The data goes out as one 1000-byte write, then the zero tail as a write of its own.
    EXPECT_EQ(PipeWrites(*unit, UNIT_PIPE_PLAY), (std::vector<std::size_t>{1000, 2176}));
    // Most significant byte first on the wire, then 2176 zero bytes.
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < original.size(); i += 2) {
        expected.push_back(original[i + 1]);
        expected.push_back(original[i]);
    }
    expected.resize(expected.size() + 2176, 0);
    EXPECT_EQ(unit->PlayedBytes(), expected);
    // Rate code 0x03 is RateCode(8000). The start request's value carries the format in its high
    // byte, and value 1 ends playback.
    const std::vector<Req> requests = {
        {UNIT_REQ_SET_RATE, 0x03, 0, true},
        {UNIT_REQ_PLAY, UNIT_FMT_MONO16 * 256, 0, false},
        {UNIT_REQ_PLAY, 1, 0, false},
    };
    EXPECT_EQ(ClassRequestsOf(*unit), requests);
    // The stream reset came before the start request.
    bool resetSeen = false;
    for (const auto& r : unit->Requests()) {
        if (r.code == IOCTL_UNIT_RESET_STREAM) resetSeen = true;
        if (r.classRequest && r.request == UNIT_REQ_PLAY) {
            EXPECT_TRUE(resetSeen);
            break;
        }
    }
    // The worker has closed both the pipe and the device by the time the board is idle.
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    EXPECT_EQ(unit->OpenPipeCount(), 0);
}

TEST(PlayStream, OtherEndModesPollUntilTheUnitHasPlayedEverything) {
    auto unit = MakeUnit(EndMode(2));
    CUnitBoard board(unit);
    ASSERT_NE(board.Identify(), -1);
    ASSERT_EQ(board.endMode, 2);
    unit->ClearLog();
    const std::vector<std::uint8_t> data(20000, 0x40);
    // No callback is passed; an empty StreamDoneProc is accepted.
    ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), 20000, {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    // Chunks of 8192 bytes at 8000 Hz, no zero tail.
    EXPECT_EQ(PipeWrites(*unit, UNIT_PIPE_PLAY), (std::vector<std::size_t>{8192, 8192, 3616}));
    const auto requests = unit->ClassRequests();
    // At least the rate, the start, one poll and the end request.
    ASSERT_GE(requests.size(), 4u);
    // The pending-count read just before the end request must report zero, as two zero bytes.
    const auto& lastPoll = requests[requests.size() - 2];
    EXPECT_EQ(lastPoll.request, UNIT_REQ_GET_PLAY_PENDING);
    EXPECT_EQ(lastPoll.data, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(requests.back().request, UNIT_REQ_PLAY);
    EXPECT_EQ(requests.back().value, 1);
    EXPECT_EQ(board.streamError, STREAM_OK);
    // Everything was played before the end request.
    EXPECT_EQ(unit->PlayedBytes().size(), 20000u);
}

TEST(PlayStream, WireFormatsAndPeaks) {
    struct Case {
        const char* what;
        int format;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> wire;
        int left0, right0;  // ring entry 0
    };
    // 16-bit formats go out with each sample's bytes swapped, and 8-bit formats go out unchanged.
    // Ring entry 0 reflects only the first frame: stereo 16 keeps 0x1234 and |-2| = 2, even though
    // the next left sample is -32768. 8-bit samples count as signed and are scaled by 256, so 0x80
    // gives 32768 and 0xFF gives 256.
    const Case cases[] = {
        {"stereo 16", UNIT_FMT_STEREO16, {0x34, 0x12, 0xFE, 0xFF, 0x00, 0x80, 0x01, 0x00},
         {0x12, 0x34, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01}, 0x1234, 2},
        {"mono 16", UNIT_FMT_MONO16, {0x00, 0xC0, 0x10, 0x00}, {0xC0, 0x00, 0x00, 0x10}, 0x4000, 0x4000},
        {"stereo 8", UNIT_FMT_STEREO8, {0x80, 0x10, 0x01, 0x02}, {0x80, 0x10, 0x01, 0x02}, 32768, 0x1000},
        {"mono 8", UNIT_FMT_MONO8, {0xFF, 0x7F, 0x00}, {0xFF, 0x7F, 0x00}, 256, 256},
    };
    for (const Case& c : cases) {
        auto unit = MakeUnit(EndMode(2));
        CUnitBoard board(unit);
        board.endMode = 2;
        ASSERT_EQ(board.StartPlay(8000, c.format, c.data.data(), static_cast<int>(c.data.size()), {}), 0);
        ASSERT_TRUE(WaitIdle(board));
        EXPECT_EQ(unit->PlayedBytes(), c.wire) << c.what;
        EXPECT_EQ(unit->StreamFormat(), c.format) << c.what;
        EXPECT_EQ(board.leftRing[0], c.left0) << c.what;
        EXPECT_EQ(board.rightRing[0], c.right0) << c.what;
    }
}

TEST(PlayStream, RingsHoldOneEntryPerPacketWithDecay) {
    auto unit = MakeUnit(EndMode(2));
    CUnitBoard board(unit);
    board.endMode = 2;
    // Mono 16-bit at 8000 Hz: one loud first sample, then silence.  The
    // right peak loses 384000 / 8000 = 48 per packet.
    std::vector<std::int16_t> samples(32 * 4, 0);
    samples[0] = -20000;
    const auto data = LittleEndian(samples);
    ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), static_cast<int>(data.size()), {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(board.rightRing[0], 20000);
    EXPECT_EQ(board.rightRing[1], 19952);
    EXPECT_EQ(board.rightRing[2], 19904);
    EXPECT_EQ(board.rightRing[3], 19856);
    EXPECT_EQ(board.leftRing[3], 19856);  // mono: left follows right
    EXPECT_EQ(board.rightRing[4], 0);

    // Stereo 8-bit: the left peak drops by one per frame when not exceeded,
    // and both decay by 192000 / 8000 = 24 per packet.
    auto unit8 = MakeUnit(EndMode(2));
    CUnitBoard board8(unit8);
    board8.endMode = 2;
    // 64 stereo 8-bit frames are 128 bytes, which makes two packets of 32 frames.
    std::vector<std::uint8_t> frames(64 * 2, 0);
    frames[0] = 0x40;  // left 16384
    frames[1] = 0x20;  // right 8192
    ASSERT_EQ(board8.StartPlay(8000, UNIT_FMT_STEREO8, frames.data(), static_cast<int>(frames.size()), {}), 0);
    ASSERT_TRUE(WaitIdle(board8));
    EXPECT_EQ(board8.leftRing[0], 16384);
    EXPECT_EQ(board8.rightRing[0], 8192);
    // Packet 1 starts at frame 32: 31 frames of "minus one" after the decay.
    EXPECT_EQ(board8.leftRing[1], 16384 - 24 - 32);
    EXPECT_EQ(board8.rightRing[1], 8192 - 24);
}

TEST(PlayStream, MeterFollowsTheUnitsTransferCount) {
    auto unit = MakeUnit(EndMode(2));
    CUnitBoard board(unit);
    board.endMode = 2;
    std::vector<std::int16_t> samples(16384);
    // Each sample equals its frame index, so a meter level names the frame it came from.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
    const auto data = LittleEndian(samples);
    struct Seen {
        int left, right, position;
    };
    std::vector<Seen> seen;
    // The hook reads the meter once per play write, so seen[i] belongs to the i-th chunk.
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        if (pipe != UNIT_PIPE_PLAY) return;
        Seen s{};
        board.GetMeter(s.left, s.right, s.position);
        seen.push_back(s);
    });
    ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), static_cast<int>(data.size()), {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    // 16384 mono samples are 32768 bytes, which makes four 8192-byte chunks at 8000 Hz.
    ASSERT_GE(seen.size(), 2u);
    // Before anything moved: position 0 and ring entry 0.
    EXPECT_EQ(seen[0].position, 0);
    EXPECT_EQ(seen[0].left, board.leftRing[0].load());
    // When the second chunk goes, the first (8192 bytes = 128 packets) is
    // in: the unit plays packet 128 - 42 = 86, 32 mono frames each.
    EXPECT_EQ(seen[1].position, 86 * 32);
    EXPECT_EQ(seen[1].left, board.leftRing[86].load());
    EXPECT_EQ(seen[1].left, 86 * 32);  // the sample value at that frame
}

TEST(PlayStream, StopEndsAfterTheChunkInProgress) {
    auto unit = MakeUnit(EndMode(1));
    CUnitBoard board(unit);
    board.endMode = 1;
    int transfers = 0;
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        // Raising stop during the second write still lets that chunk finish. No third chunk
        // follows, only the 2176-byte zero tail.
        if (pipe == UNIT_PIPE_PLAY && ++transfers == 2) board.stop = 1;
    });
    Done done;
    const std::vector<std::uint8_t> data(100000, 1);
    ASSERT_EQ(board.StartPlay(16000, UNIT_FMT_STEREO16, data.data(), 100000, done.Proc()), 0);
    ASSERT_TRUE(WaitIdle(board));
    // At 16000 Hz the chunks are 16384 bytes, against 8192 at 8000 Hz.
    EXPECT_EQ(PipeWrites(*unit, UNIT_PIPE_PLAY), (std::vector<std::size_t>{16384, 16384, 2176}));
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, 1), 1);
    EXPECT_EQ(done.calls, 1);
}

TEST(PlayStream, StopAlsoEndsThePendingPoll) {
    auto unit = MakeUnit(EndMode(2));
    hq::EmulatedFaults f;
    f.playPendingStuck = true;
    unit->SetFaults(f);
    CUnitBoard board(unit);
    board.endMode = 2;
    // Stop is raised at the first write, so the worker ends without a single pending poll despite
    // the stuck fault.
    unit->SetStreamHook([&](int, std::int64_t, std::size_t) { board.stop = 1; });
    const std::vector<std::uint8_t> data(1000, 1);
    const auto start = unit->Clock().Now();
    ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), 1000, {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_GET_PLAY_PENDING), 0);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, 1), 1);
    // This is time on the emulated clock; staying under a second shows that no poll wait ran.
    EXPECT_LT(unit->Clock().Now() - start, std::chrono::seconds(1));
    EXPECT_EQ(board.streamError, STREAM_OK);
}

TEST(PlayStream, PendingPollGivesUpAfterItsTimeLimit) {
    auto unit = MakeUnit(EndMode(2));
    hq::EmulatedFaults f;
    f.playPendingStuck = true;
    unit->SetFaults(f);
    CUnitBoard board(unit);
    board.endMode = 2;
    const std::vector<std::uint8_t> data(1000, 1);
    const auto start = unit->Clock().Now();
    Done done;
    ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), 1000, done.Proc()), 0);
    ASSERT_TRUE(WaitIdle(board));
    // A pending count that never reaches zero ends in STREAM_END_TIMEOUT after
    // UNIT_PLAY_PENDING_LIMIT_MS, within 100 ms of that limit. The end request is still sent and
    // the callback still runs once.
    EXPECT_EQ(board.streamError, STREAM_END_TIMEOUT);
    EXPECT_GE(unit->Clock().Now() - start, std::chrono::milliseconds(UNIT_PLAY_PENDING_LIMIT_MS));
    EXPECT_LT(unit->Clock().Now() - start, std::chrono::milliseconds(UNIT_PLAY_PENDING_LIMIT_MS + 100));
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, 1), 1);
    EXPECT_EQ(done.calls, 1);
}

TEST(PlayStream, TransferFaultsEndTheStreamVisibly) {
    struct Case {
        const char* what;
        hq::EmulatedFaults faults;
        int error;
        bool endRequestArrives;
        bool endRequestSent;
    };
    hq::EmulatedFaults transfer;
    transfer.transferErrorAfter = 10000;
    hq::EmulatedFaults unplug;
    unplug.unplugAfter = 10000;
    hq::EmulatedFaults pipe;
    pipe.pipeOpenFailMask = 1u << UNIT_PIPE_PLAY;
    // After a transfer error the end request is sent and the unit accepts it. After unplugging it
    // is sent but fails. If the pipe never opens, no end request is sent at all. Every case still
    // calls back once and closes the device.
    const Case cases[] = {
        {"transfer error", transfer, STREAM_TRANSFER_FAILED, true, true},
        {"unplugged", unplug, STREAM_TRANSFER_FAILED, false, true},
        {"pipe does not open", pipe, STREAM_PIPE_FAILED, false, false},
    };
    for (const Case& c : cases) {
        auto unit = MakeUnit(EndMode(1));
        unit->SetFaults(c.faults);
        CUnitBoard board(unit);
        board.endMode = 1;
        Done done;
        const std::vector<std::uint8_t> data(40000, 3);
        ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), 40000, done.Proc()), 0) << c.what;
        ASSERT_TRUE(WaitIdle(board)) << c.what;
        EXPECT_EQ(board.streamError, c.error) << c.what;
        EXPECT_EQ(done.calls, 1) << c.what;
        int sent = 0, arrived = 0;
        for (const auto& r : unit->ClassRequests())
            if (r.request == UNIT_REQ_PLAY && r.value == 1) {
                ++sent;
                arrived += r.ok ? 1 : 0;
            }
        EXPECT_EQ(sent, c.endRequestSent ? 1 : 0) << c.what;
        EXPECT_EQ(arrived, c.endRequestArrives ? 1 : 0) << c.what;
        // Both transfer faults strike at 10000 bytes, so the unit never received more than that.
        EXPECT_LE(unit->PlayedBytes().size(), 10000u) << c.what;
        EXPECT_EQ(unit->OpenDeviceCount(), 0) << c.what;
    }
}

TEST(Streams, StartRefusals) {
    struct Case {
        const char* what;
        hq::EmulatedUnitOptions options;
        bool record;
        int fs, format, bytes;
        int result;
    };
    hq::EmulatedUnitOptions none;
    none.unitCount = 0;
    hq::EmulatedUnitOptions noEndpoint0;
    noEndpoint0.packetSizes = {0, 64, 32};
    hq::EmulatedUnitOptions record32;
    record32.packetSizes = {64, 32, 32};
    // Refusal codes: -2 with no unit, and -3 when endpoint 0 has no packet size or, with sizes
    // {64, 32, 32}, a record stream is asked for. UNIT_RATE_REFUSED comes where RateCode has no
    // row (0 and 53334), and UNIT_STREAM_REFUSED for an unknown format or a negative size.
    const Case cases[] = {
        {"no unit (play)", none, false, 8000, UNIT_FMT_MONO16, 100, -2},
        {"no unit (record)", none, true, 8000, UNIT_FMT_MONO16, 100, -2},
        {"no endpoint 0", noEndpoint0, false, 8000, UNIT_FMT_MONO16, 100, -3},
        {"record endpoint not 64", record32, true, 8000, UNIT_FMT_MONO16, 100, -3},
        {"rate 0", {}, false, 0, UNIT_FMT_MONO16, 100, UNIT_RATE_REFUSED},
        {"rate 53334", {}, true, 53334, UNIT_FMT_MONO16, 100, UNIT_RATE_REFUSED},
        {"format 4", {}, false, 8000, 4, 100, UNIT_STREAM_REFUSED},
        {"negative size", {}, true, 8000, UNIT_FMT_MONO8, -1, UNIT_STREAM_REFUSED},
    };
    for (const Case& c : cases) {
        auto unit = MakeUnit(c.options);
        CUnitBoard board(unit);
        std::vector<std::uint8_t> buffer(100, 0);
        Done done;
        const int r = c.record ? board.StartRecord(c.fs, c.format, buffer.data(), c.bytes, done.Proc())
                               : board.StartPlay(c.fs, c.format, buffer.data(), c.bytes, done.Proc());
        EXPECT_EQ(r, c.result) << c.what;
        // Each refusal comes before any class request: busy stays 0, the device is closed and the
        // callback never runs.
        EXPECT_EQ(board.busy, 0) << c.what;
        EXPECT_TRUE(unit->ClassRequests().empty()) << c.what;
        EXPECT_EQ(unit->OpenDeviceCount(), 0) << c.what;
        EXPECT_EQ(done.calls, 0) << c.what;
    }
}

TEST(Streams, WhileBusyOpeningOperationsAreRefusedAndGainsGoToTheOpenDevice) {
    auto unit = MakeUnit(EndMode(1));
    CUnitBoard board(unit);
    Gate gate;
    // The hook parks the worker in its first write (offset 0), so every call below runs while the
    // stream holds the device.
    unit->SetStreamHook([&](int, std::int64_t offset, std::size_t) {
        if (offset == 0) gate.Enter();
    });
    const std::vector<std::uint8_t> data(5000, 1);
    ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), 5000, {}), 0);
    gate.AwaitEntered();

    // Counting all requests, not only class ones, shows that the refused calls sent nothing at
    // all.
    const std::size_t before = unit->Requests().size();
    std::vector<std::uint8_t> buffer(64);
    std::istringstream image("x");
    EXPECT_EQ(board.StartPlay(8000, UNIT_FMT_MONO16, data.data(), 5000, {}), -1);
    EXPECT_EQ(board.StartRecord(8000, UNIT_FMT_MONO16, buffer.data(), 64, {}), -1);
    EXPECT_EQ(board.OpenUnit(), -1);
    EXPECT_EQ(board.Identify(), -1);
    EXPECT_EQ(board.SetSamplingRate(8000), -1);
    EXPECT_EQ(board.LoadFpga(image), -1);
    EXPECT_EQ(board.SetInputGain(0, 1), -1);
    EXPECT_EQ(board.SetOutputLevel(-6), -1);
    EXPECT_EQ(unit->Requests().size(), before);
    EXPECT_TRUE(board.IsOpen());

    // The level senders use the device the stream holds open.
    EXPECT_EQ(board.SendOutputLevel(-6), 0);
    EXPECT_EQ(board.SendInputGain(0, 1), 0);
    int left = -1, right = -1, position = -1;
    board.GetMeter(left, right, position);
    EXPECT_EQ(position, 0);
    gate.Release();
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_SET_OUTPUT, 0x0303), 1);
    // -6 arrives as 0x0303 and gain (0, 1) as 18 * 257 = 0x1212, each sent once through the
    // stream's device.
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_SET_INPUT_GAIN, 18 * 257), 1);
    // Once the stream ends the board has closed the device, so the level senders have no device to
    // use.
    EXPECT_FALSE(board.IsOpen());
    EXPECT_EQ(board.SendOutputLevel(-6), -1);  // closed again
}

TEST(Streams, DestructorStopsAndJoinsARunningStream) {
    auto unit = MakeUnit(EndMode(1));
    Done done;
    {
        CUnitBoard board(unit);
        // The worker holds its first chunk until the destructor asks it to stop.
        unit->SetStreamHook([&](int, std::int64_t offset, std::size_t) {
            while (offset == 0 && !board.stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        // 1 MiB at 44100 Hz stereo would take many chunks; leaving the scope must stop it after
        // the first, held chunk.
        const std::vector<std::uint8_t> data(1 << 20, 1);
        ASSERT_EQ(board.StartPlay(44100, UNIT_FMT_STEREO16, data.data(), 1 << 20, done.Proc()), 0);
    }
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    EXPECT_EQ(unit->OpenPipeCount(), 0);
    // Only the first 32768-byte chunk and the zero tail were written, so the destructor raised
    // stop before joining. The end request and the callback still ran.
    EXPECT_EQ(PipeWrites(*unit, UNIT_PIPE_PLAY), (std::vector<std::size_t>{32768, 2176}));
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, 1), 1);
}

TEST(Streams, ABoardStreamsAgainAfterAStreamEnded) {
    auto unit = MakeUnit(EndMode(1));
    CUnitBoard board(unit);
    const std::vector<std::uint8_t> data(3000, 1);
    // Three plays in a row check that StartPlay is accepted again each time a stream has ended.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(board.StartPlay(8000, UNIT_FMT_MONO8, data.data(), 3000, {}), 0);
        ASSERT_TRUE(WaitIdle(board));
    }
    std::vector<std::uint8_t> buffer(4096);
    // recordAdvance moves the record stream past monitoring, so it ends on its own without stop.
    unit->SetStreamHook([&](int, std::int64_t, std::size_t) { board.recordAdvance = 1; });
    ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_MONO8, buffer.data(), 4096, {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_PLAY, 1), 3);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_RECORD_END), 1);
}

TEST(RecordStream, MonitoringRereadsTheFirstBlockUntilStop) {
    auto unit = MakeUnit();
    CUnitBoard board(unit);
    int reads = 0;
    std::vector<std::int64_t> offsets;
    // Without recordAdvance the stream stays in monitoring; raising stop on the third read ends
    // it.
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        if (pipe == UNIT_PIPE_RECORD && ++reads == 3) board.stop = 1;
    });
    std::vector<std::uint8_t> buffer(20000, 0xEE);
    Done done;
    ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_MONO16, buffer.data(), 20000, done.Proc()), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(done.calls, 1);
    // Only the first block was written to.
    EXPECT_EQ(buffer[4095], 0);
    EXPECT_EQ(buffer[4096], 0xEE);
    // Each block restarted the stream count.
    int resets = 0;
    for (const auto& r : unit->Requests()) resets += r.code == IOCTL_UNIT_RESET_STREAM ? 1 : 0;
    EXPECT_EQ(resets, 1 + 3);  // the start's reset and one per monitoring block
    const auto requests = unit->ClassRequests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2].request, UNIT_REQ_RECORD);
    EXPECT_EQ(requests[requests.size() - 2].value, 1);
    EXPECT_EQ(requests.back().request, UNIT_REQ_RECORD_END);
    // Mono 16-bit position: packets since the block's reset * 32.
    EXPECT_EQ(board.position, 64 * 32);
}

TEST(RecordStream, RecordingFillsTheBufferInOrderAndConvertsToMemoryOrder) {
    hq::EmulatedUnitOptions options;
    options.recordSource = hq::RecordSource::Samples;
    options.recordSampleChannels = 2;
    // (3*4096 + 100)/4 = 3097 frames, or 12388 bytes: three full 4096-byte blocks and a 100-byte
    // last block. The source holds 1100 frames more than the buffer takes.
    const int frames = (3 * 4096 + 100) / 4;
    for (int i = 0; i < frames + 1100; ++i) {
        options.recordSamples.push_back(static_cast<std::int16_t>(i));        // left
        options.recordSamples.push_back(static_cast<std::int16_t>(-i - 1));   // right
    }
    auto unit = MakeUnit(options);
    CUnitBoard board(unit);
    // Switch from monitoring to recording before the first block.
    unit->SetStreamHook([&](int pipe, std::int64_t, std::size_t) {
        if (pipe == UNIT_PIPE_RECORD) board.recordAdvance = 1;
    });
    std::vector<std::int16_t> buffer(frames * 2, 0);
    const int bytes = frames * 4;
    ASSERT_EQ(board.StartRecord(16000, UNIT_FMT_STEREO16, buffer.data(), bytes, {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(PipeWrites(*unit, UNIT_PIPE_RECORD), (std::vector<std::size_t>{4096, 4096, 4096, 100}));
    // Left first in memory, whatever the order on the wire.
    for (int i = 0; i < frames; ++i) {
        ASSERT_EQ(buffer[2 * i], i) << i;
        ASSERT_EQ(buffer[2 * i + 1], -i - 1) << i;
    }
    EXPECT_EQ(board.position, 3 * 4096 / 4);  // offset / 4 at the last block's start
    int left = 0, right = 0, position = 0;
    board.GetMeter(left, right, position);
    EXPECT_EQ(position, board.position.load());
    EXPECT_EQ(left, board.leftPeak.load());
    EXPECT_EQ(left, right);  // stereo 16-bit: both take the larger
    EXPECT_GT(left, 0);
}

TEST(RecordStream, EightBitChannelOrderFollowsTheRevision) {
    for (int revisionFlag : {0, 1}) {
        hq::EmulatedUnitOptions options;
        options.recordSource = hq::RecordSource::Samples;
        options.recordSampleChannels = 2;
        options.recordSamples = {0x4000, 0x1000};  // left 0x40, right 0x10 on an 8-bit stream
        // Revision 201 sets revisionFlag and 200 leaves it clear; Identify has to run for the
        // board to learn the revision.
        options.revision = revisionFlag ? 201 : 200;
        auto unit = MakeUnit(options);
        CUnitBoard board(unit);
        ASSERT_NE(board.Identify(), -1);
        ASSERT_EQ(board.revisionFlag, revisionFlag);
        std::vector<std::uint8_t> buffer(8, 0xEE);
        ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_STEREO8, buffer.data(), 8, {}), 0);
        ASSERT_TRUE(WaitIdle(board));
        // Both revisions give the same left and right peaks, so the board puts the channels in
        // order for either one.
        EXPECT_EQ(board.leftPeak, 0x40 * 256) << revisionFlag;
        EXPECT_EQ(board.rightPeak, 0x10 * 256) << revisionFlag;
    }
}

TEST(RecordStream, PipeFailureStillEndsTheRecording) {
    auto unit = MakeUnit();
    hq::EmulatedFaults f;
    f.pipeOpenFailMask = 1u << UNIT_PIPE_RECORD;
    unit->SetFaults(f);
    CUnitBoard board(unit);
    std::vector<std::uint8_t> buffer(4096);
    Done done;
    ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_MONO16, buffer.data(), 4096, done.Proc()), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(board.streamError, STREAM_PIPE_FAILED);
    // The pipe never opened, so no RECORD with value 1 went out, yet RECORD_END still does. On the
    // play side, a pipe that fails to open sends no end request.
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_RECORD, 1), 0);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_RECORD_END), 1);
    EXPECT_EQ(done.calls, 1);
}

TEST(RecordStream, TransferErrorEndsTheRecordingWithTheEndRequests) {
    auto unit = MakeUnit();
    hq::EmulatedFaults f;
    f.transferErrorAfter = 6000;
    unit->SetFaults(f);
    CUnitBoard board(unit);
    unit->SetStreamHook([&](int, std::int64_t, std::size_t) { board.recordAdvance = 1; });
    std::vector<std::uint8_t> buffer(40000);
    ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_MONO16, buffer.data(), 40000, {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(board.streamError, STREAM_TRANSFER_FAILED);
    // A failure at 6000 bytes, inside the second block, still ends with one RECORD value 1 and one
    // RECORD_END.
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_RECORD, 1), 1);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_RECORD_END), 1);
}

TEST(RecordStream, AShortBlockIsConvertedAsFarAsItCameAndEndsTheRecording) {
    hq::EmulatedUnitOptions options;
    options.recordSource = hq::RecordSource::Samples;
    for (int i = 0; i < 8192; ++i) options.recordSamples.push_back(static_cast<std::int16_t>(i * 3));
    auto unit = MakeUnit(options);
    hq::EmulatedFaults f;
    f.shortTransferAfter = 4096 + 1001;  // the second block stops in the middle of a word
    unit->SetFaults(f);
    CUnitBoard board(unit);
    unit->SetStreamHook([&](int, std::int64_t, std::size_t) { board.recordAdvance = 1; });
    std::vector<std::uint8_t> buffer(16384, 0xEE);
    Done done;
    ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_MONO16, buffer.data(), 16384, done.Proc()), 0);
    ASSERT_TRUE(WaitIdle(board));
    // A short block is not an error; the stream ends with STREAM_OK and stops filling the
    // 16384-byte buffer.
    EXPECT_EQ(board.streamError, STREAM_OK);
    EXPECT_EQ(done.calls, 1);
    // Whole words are converted to memory order up to what came.
    for (int i = 0; i < (4096 + 1000) / 2; ++i) {
        const auto v = static_cast<std::int16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
        ASSERT_EQ(v, static_cast<std::int16_t>(i * 3)) << i;
    }
    // The odd byte stays as it came (the high byte of the next word); the
    // rest of the buffer is untouched.
    EXPECT_EQ(buffer[5096], static_cast<std::uint8_t>((2548 * 3) >> 8));
    EXPECT_EQ(buffer[5097], 0xEE);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_RECORD, 1), 1);
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_RECORD_END), 1);
}

TEST(EmulatedWav, PlayStreamIsCapturedToAWavFile) {
    const hq::test::TestFolder folder;
    const auto path = folder.Path() / "capture.wav";
    hq::EmulatedUnitOptions options = EndMode(2);
    // The emulation writes what arrives on the play pipe into this WAV file.
    options.playCapturePath = path;
    auto unit = MakeUnit(options);
    CUnitBoard board(unit);
    board.endMode = 2;
    const std::vector<std::int16_t> samples{100, -100, 32767, -32768, 5, 6};
    const auto data = LittleEndian(samples);
    ASSERT_EQ(board.StartPlay(22050, UNIT_FMT_STEREO16, data.data(), static_cast<int>(data.size()), {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    std::vector<std::int16_t> back;
    int channels = 0, rate = 0;
    ASSERT_TRUE(hq::ReadWav16(path, back, channels, rate));
    // The file holds the samples exactly as given, so the capture undid the wire byte order. It
    // also records the stream's channel count and rate.
    EXPECT_EQ(back, samples);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 22050);
}

TEST(EmulatedWav, RecordStreamComesFromAWavFile) {
    const hq::test::TestFolder folder;
    const auto path = folder.Path() / "source.wav";
    const std::vector<std::int16_t> samples{1, 2, 3, -4, 0x1234};
    ASSERT_TRUE(hq::WriteWav16(path, 8000, 1, samples));
    hq::EmulatedUnitOptions options;
    options.recordSource = hq::RecordSource::WavFile;
    options.recordWavPath = path;
    auto unit = MakeUnit(options);
    CUnitBoard board(unit);
    // There are six slots but only five samples in the file, so the sixth comes back 0 rather than
    // the 99 it held.
    std::vector<std::int16_t> buffer(6, 99);
    ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_MONO16, buffer.data(), 12, {}), 0);
    ASSERT_TRUE(WaitIdle(board));
    EXPECT_EQ(buffer, (std::vector<std::int16_t>{1, 2, 3, -4, 0x1234, 0}));
}

}  // namespace
