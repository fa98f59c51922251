#include "hq/comp/SegmentPlayer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <cstring>
#include <vector>

namespace {

constexpr int kStreamBufferBytes = 32768;

bool SixteenBit(int format) { return format == UNIT_FMT_MONO16 || format == UNIT_FMT_STEREO16; }

}  // namespace

CSegmentPlayer::CSegmentPlayer() = default;
CSegmentPlayer::CSegmentPlayer(std::shared_ptr<hq::UnitDriver> driver) : CUnitBoard(std::move(driver)) {}

CSegmentPlayer::~CSegmentPlayer() {
    StopAndJoin();
    std::lock_guard lock(peakLock);
    segments_.clear();
}

void CSegmentPlayer::Join() {
    if (worker_.joinable()) worker_.join();
}

void CSegmentPlayer::StopAndJoin() {
    if (!worker_.joinable()) return;
    stop = 1;
    worker_.join();
}

int CSegmentPlayer::SendSamplingRate(int fs) {
    if (!IsOpen()) return -1;
    if (fs < UNIT_MIN_RATE || fs > UNIT_MAX_RATE) return UNIT_RATE_REFUSED;
    std::uint8_t answer[1] = {0};
    if (!ClassRequest(1, 0, UNIT_REQ_SET_RATE, RateCode(fs), 0, 1, answer)) return -1;
    return answer[0];
}

int CSegmentPlayer::StartPlay(int fs, int format, const void* data, int bytes, StreamDoneProc doneCallback,
                              int column, int row) {
    if (busy) return -1;
    if (fs < UNIT_MIN_RATE || fs > UNIT_MAX_RATE) return UNIT_RATE_REFUSED;
    if (!SixteenBit(format) || bytes < 0 || (bytes > 0 && data == nullptr)) return UNIT_STREAM_REFUSED;
    // The worker of an earlier stream has ended (busy is clear); make sure
    // its thread is gone before the queue and the buffers are touched.
    Join();
    if (OpenUnit() != 0) return -2;
    if (GetMaxPacketSize(UNIT_PIPE_PLAY) == 0) {
        Close();
        return -3;
    }
    ResetStream();
    ClearRings();
    ClassRequest(0, 0, UNIT_REQ_PLAY, format * 256, 0, 0, nullptr);
    SendSamplingRate(fs);

    format_ = format;
    const int frame = UnitFrameBytes(format);
    {
        std::lock_guard lock(peakLock);
        segments_.clear();
        segments_.push_back({fs, static_cast<const short*>(data), bytes - bytes % frame, PlaySegment::kNotReached,
                             column, row});
        queueClosed_ = false;
        leftPeak = 0;
        rightPeak = 0;
    }
    streamBlock.owner = this;
    streamBlock.data = nullptr;
    streamBlock.bytes = bytes;
    streamBlock.format = static_cast<std::uint8_t>(format);
    streamBlock.fs = fs;
    streamBlock.doneCallback = std::move(doneCallback);
    direction = 0;
    position = 0;
    segmentEnding = 0;
    stop = 0;
    streamError = STREAM_OK;
    busy = 1;
    worker_ = std::thread([this] { SegmentWorker(); });
    return 0;
}

int CSegmentPlayer::QueueSegment(int fs, int format, const void* data, int bytes, StreamDoneProc doneCallback,
                                 int column, int row) {
    if (busy) {
        if (fs < UNIT_MIN_RATE || fs > UNIT_MAX_RATE) return UNIT_RATE_REFUSED;
        if (bytes < 0 || (bytes > 0 && data == nullptr)) return UNIT_STREAM_REFUSED;
        const int frame = UnitFrameBytes(format_);
        std::lock_guard lock(peakLock);
        if (!queueClosed_) {
            segments_.push_back({fs, static_cast<const short*>(data), bytes - bytes % frame, PlaySegment::kNotReached,
                                 column, row});
            return 0;
        }
    }
    // No stream, or the worker has left the queue and is ending its
    // stream: wait for it, then start a new one.
    Join();
    return StartPlay(fs, format, data, bytes, std::move(doneCallback), column, row);
}

void CSegmentPlayer::GetMeter(int& leftOut, int& rightOut, int& positionOut) {
    if (direction == 1) {
        std::lock_guard lock(peakLock);
        leftOut = leftPeak;
        rightOut = rightPeak;
        positionOut = position;
        return;
    }
    CUnitBoard::GetMeter(leftOut, rightOut, positionOut);
}

std::optional<PlaySegment> CSegmentPlayer::SegmentAt(std::int64_t bytePosition) {
    std::lock_guard lock(peakLock);
    auto found = segments_.end();
    for (auto it = segments_.begin(); it != segments_.end(); ++it) {
        if (it->streamStart == PlaySegment::kNotReached || it->streamStart > bytePosition) break;
        found = it;
    }
    if (found == segments_.end()) return std::nullopt;
    // The worker is at or behind `found` never: it converts ahead of what
    // plays, so the segments before `found` are done with.
    segments_.erase(segments_.begin(), found);
    return *found;
}

std::list<PlaySegment> CSegmentPlayer::Segments() {
    std::lock_guard lock(peakLock);
    return segments_;
}

void CSegmentPlayer::SegmentWorker() {
    PipeHandle pipe = OpenPipeOverlapped(UNIT_PIPE_PLAY);
    if (!pipe) {
        streamError = STREAM_PIPE_FAILED;
        {
            std::lock_guard lock(peakLock);
            queueClosed_ = true;
        }
        FinishStream();
        return;
    }
    std::array<std::vector<std::uint8_t>, 2> buffers{std::vector<std::uint8_t>(kStreamBufferBytes),
                                                      std::vector<std::uint8_t>(kStreamBufferBytes)};
    int current = 0;
    std::size_t fill = 0;          // bytes in the current buffer
    std::int64_t offset = 0;       // stream offset of the next byte converted
    long outstanding = 0;          // bytes of the write in flight
    bool ok = true;

    // When the stream's sound will have played out, by the rates of what
    // was sent: the first write starts the clock.
    hq::UnitClock& clock = Driver().Clock();
    std::optional<hq::UnitClock::Duration> streamStartTime;
    std::chrono::nanoseconds playout{0};

    // Sends the current buffer once the previous write is in.
    auto send = [&]() -> bool {
        if (!streamStartTime) streamStartTime = clock.Now();
        const long done = WaitTransfer(*pipe);
        if (done < 0 || done != outstanding) {
            streamError = STREAM_TRANSFER_FAILED;
            return false;
        }
        outstanding = 0;
        if (!pipe->BeginWrite(std::span(buffers[current].data(), fill))) {
            streamError = STREAM_TRANSFER_FAILED;
            return false;
        }
        outstanding = static_cast<long>(fill);
        current ^= 1;
        fill = 0;
        return true;
    };

    std::list<PlaySegment>::iterator seg;
    {
        std::lock_guard lock(peakLock);
        seg = segments_.begin();
    }
    while (ok && !stop) {
        PlaySegment s;
        {
            std::lock_guard lock(peakLock);
            seg->streamStart = offset;
            s = *seg;
        }
        const std::size_t chunk = static_cast<std::size_t>(ChunkSizeFor(s.fs));
        const auto* src = reinterpret_cast<const std::uint8_t*>(s.data);
        const std::size_t length = static_cast<std::size_t>(std::max(s.bytes, 0));
        std::size_t taken = 0;
        bool noticed = false;
        while (ok && !stop) {
            // Once less than two chunks of queued data are left ahead, the
            // program is told (once) to queue the next cell.
            if (!noticed) {
                std::size_t ahead = length - taken;
                {
                    std::lock_guard lock(peakLock);
                    for (auto it = std::next(seg); it != segments_.end() && ahead <= 2 * chunk; ++it)
                        ahead += static_cast<std::size_t>(std::max(it->bytes, 0));
                }
                if (ahead <= 2 * chunk) {
                    segmentEnding = 1;
                    noticed = true;
                }
            }
            if (taken >= length) break;
            if (fill >= chunk) {
                ok = send();
                continue;
            }
            const std::size_t n = std::min(chunk - fill, length - taken);
            std::uint8_t* dst = buffers[current].data() + fill;
            std::memcpy(dst, src + taken, n);
            std::int32_t left;
            std::int32_t right;
            {
                std::lock_guard lock(peakLock);
                left = leftPeak;
                right = rightPeak;
            }
            ConvertPlayPiece(dst, n, offset, format_, s.fs, left, right);
            {
                std::lock_guard lock(peakLock);
                leftPeak = left;
                rightPeak = right;
            }
            fill += n;
            taken += n;
            offset += static_cast<std::int64_t>(n);
            const std::int64_t bytesPerSecond = std::int64_t(s.fs) * UnitFrameBytes(format_);
            playout += std::chrono::nanoseconds(std::int64_t(n) * 1'000'000'000 / std::max<std::int64_t>(bytesPerSecond, 1));
            if (fill >= chunk) ok = send();
        }
        if (!ok || stop) break;
        // The next segment.  When none is queued yet, what is converted goes
        // out first, and the queue is looked at again until the unit has
        // played everything sent, so that a cell queued on the near-end
        // notice still joins the stream.  Only then does the queue close.
        bool more = false;
        while (ok && !stop) {
            {
                std::lock_guard lock(peakLock);
                auto next = std::next(seg);
                if (next != segments_.end()) {
                    seg = next;
                    more = true;
                    break;
                }
                const bool drained = fill == 0 && outstanding == 0 &&
                                     (!streamStartTime || clock.Now() >= *streamStartTime + playout);
                if (drained) {
                    queueClosed_ = true;
                    break;
                }
            }
            if (fill > 0) {
                ok = send();
            } else if (outstanding > 0) {
                const long done = WaitTransfer(*pipe);
                if (done < 0 || done != outstanding) {
                    streamError = STREAM_TRANSFER_FAILED;
                    ok = false;
                }
                outstanding = 0;
            } else {
                Wait(1);
            }
        }
        if (!more) break;
    }
    {
        std::lock_guard lock(peakLock);
        queueClosed_ = true;
    }
    ClosePlayStream(pipe, ok);
}
