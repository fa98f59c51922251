// CSegmentPlayer: the composite program's unit object.  Its playback stream
// takes a queue of segments instead of one buffer: the first segment starts
// the stream, the user-interface thread appends further segments while it
// runs, and the worker plays them back to back on one continuous stream,
// sending full chunks across segment boundaries.
//
// The worker raises `segmentEnding` once per segment, as soon as less than
// two chunks of queued data are left ahead of it (so that the next cell is
// queued in time, also when cells are short), and writes in each segment
// where in the stream its first byte went (so that the playing cell can be
// found).  `peakLock` guards the queue and the peak values; it is taken
// for short sections only and never held across a transfer or a wait.
// When the worker has played the last segment it closes the queue under
// the lock; a segment queued after that starts a new stream.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "hq/UnitBoard.h"

// One queued piece of the stream: the caller's samples (not copied; they
// must stay valid until the stream has ended) and the cell they play.
struct PlaySegment {
    static constexpr std::int64_t kNotReached = 0x7FFFFFFF;
    int fs = 0;
    const short* data = nullptr;
    int bytes = 0;
    std::int64_t streamStart = kNotReached;  // stream byte offset of its first byte once reached
    int column = 0;
    int row = 0;
};

class CSegmentPlayer : public CUnitBoard {
public:
    CSegmentPlayer();
    explicit CSegmentPlayer(std::shared_ptr<hq::UnitDriver> driver);
    ~CSegmentPlayer();  // stops and joins the worker, empties the queue

    // 0 started; -1 a stream is running; -2 no unit; -3 no endpoint 0;
    // UNIT_RATE_REFUSED; UNIT_STREAM_REFUSED (16-bit formats only).  `data`
    // stays the caller's until the callback has run.
    int StartPlay(int fs, int format, const void* data, int bytes, StreamDoneProc doneCallback, int column,
                  int row);
    // Appends a segment to the running stream (its format and callback are
    // the stream's); starts a new stream when none runs or the worker has
    // already left the queue.  0 accepted, else as StartPlay.
    int QueueSegment(int fs, int format, const void* data, int bytes, StreamDoneProc doneCallback, int column,
                     int row);
    // UNIT_REQ_SET_RATE on the open device: the unit's answer byte, -1 when
    // the device is closed.
    int SendSamplingRate(int fs);
    // As CUnitBoard::GetMeter; the recording-direction peaks under the lock.
    void GetMeter(int& leftOut, int& rightOut, int& positionOut);

    // The segment playing at a stream byte position: the last one whose
    // streamStart is not above it.  Segments before it are pruned, since
    // the position only grows within a stream.
    std::optional<PlaySegment> SegmentAt(std::int64_t bytePosition);
    // Segments in the queue (for tests).
    std::list<PlaySegment> Segments();

    // Sets `stop` and waits for the worker to end; afterwards nothing of
    // the caller's data is in use.  Harmless when no stream runs.
    void StopAndJoin();
    // Waits for a worker that has ended or is ending by itself.
    void Join();

    std::mutex peakLock;
    std::atomic<std::int32_t> segmentEnding{0};

private:
    void SegmentWorker();

    std::list<PlaySegment> segments_;
    bool queueClosed_ = true;  // under peakLock
    int format_ = UNIT_FMT_MONO16;
    std::thread worker_;
};
