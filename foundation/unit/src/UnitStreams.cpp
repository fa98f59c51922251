// Playback and recording streams of CUnitBoard: one worker thread per
// stream, one transfer outstanding at a time, peaks and level rings written
// by the worker and read by the user-interface thread.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hq/UnitBoard.h"

namespace {

// Reads a little-endian 16-bit sample and returns its magnitude; the bytes {0xFE, 0xFF} form -2
// and give 2.
std::int32_t Level16(const std::uint8_t* lowFirst) {
    return std::abs(static_cast<std::int32_t>(static_cast<std::int16_t>(lowFirst[0] | (lowFirst[1] << 8))));
}

// Scales a signed 8-bit sample to the 16-bit range before taking its magnitude, so 0x80 gives 128
// × 256 = 32768 and both sample widths feed the same peaks and rings.
std::int32_t Level8(std::uint8_t b) { return std::abs(static_cast<std::int32_t>(static_cast<std::int8_t>(b)) * 256); }

bool Stereo(int format) { return format == UNIT_FMT_STEREO16 || format == UNIT_FMT_STEREO8; }

}  // namespace

// Picks the play chunk size by rate band; 8000 Hz falls in the third band and gets 8192. Every
// size is a multiple of 64, so chunk offsets keep ConvertPlayPiece's packet starts on frame
// starts.
int CUnitBoard::ChunkSizeFor(int fs) {
    if (fs < 4000) return 2048;
    if (fs < 8000) return 4096;
    if (fs < 16000) return 8192;
    if (fs < 32000) return 16384;
    return 32768;
}

// Zeroes both level rings so GetMeter reads no levels left from an earlier stream.
void CUnitBoard::ClearRings() {
    for (auto& v : leftRing) v = 0;
    for (auto& v : rightRing) v = 0;
}

void CUnitBoard::LaunchWorker(std::function<void()> body) {
    if (worker_.joinable()) worker_.join();  // an earlier stream, already at its end
    // Assigning to a std::thread that is still joinable terminates the program, which is why the
    // finished worker of the previous stream is joined first.
    worker_ = std::thread(std::move(body));
}

// Raises stop, which both workers test after each transfer, then waits until the worker has run
// FinishStream; returns at once when no worker was ever started.
void CUnitBoard::StopAndJoin() {
    if (!worker_.joinable()) return;
    stop = 1;
    worker_.join();
}

// Runs on the worker as its last step. busy is cleared only after the done callback, so a start
// attempted from inside the callback is refused with -1.
void CUnitBoard::FinishStream() {
    Close();
    playCopy_.clear();
    playCopy_.shrink_to_fit();
    streamBlock.data = nullptr;
    if (streamBlock.doneCallback) streamBlock.doneCallback(this);
    busy = 0;
}

// Waits without a time limit for the outstanding transfer; only the first failure of a stream is
// kept in streamError, and later ones leave it alone.
long CUnitBoard::WaitTransfer(hq::DriverPipe& pipe) {
    const long r = pipe.Wait(std::chrono::milliseconds(-1));
    if (r < 0 && streamError == STREAM_OK) streamError = STREAM_TRANSFER_FAILED;
    return r;
}

// Shared start for both directions. Returns -1 while a stream runs, the refusal codes for a bad
// rate, format or buffer, -2 when the unit cannot be opened, and -3 when the pipe's packet size
// does not suit. Recording needs a packet of exactly 64 bytes; playback accepts any nonzero size.
// A zero-byte stream may pass a null data pointer.
int CUnitBoard::StartStream(int fs, int format, const void* data, int bytes, bool record) {
    if (busy) return -1;
    if (fs < UNIT_MIN_RATE || fs > UNIT_MAX_RATE) return UNIT_RATE_REFUSED;
    if (UnitFrameBytes(format) == 0 || bytes < 0 || (bytes > 0 && data == nullptr)) return UNIT_STREAM_REFUSED;
    if (OpenUnit() != 0) return -2;
    const int packet = GetMaxPacketSize(record ? UNIT_PIPE_RECORD : UNIT_PIPE_PLAY);
    if (record ? packet != 64 : packet == 0) {
        Close();
        return -3;
    }
    std::uint8_t answer[1] = {0};
    // The rate answer is not checked. The rate is set and the stream counter reset before the play
    // or record request, which carries the format in its high byte.
    ClassRequest(1, 0, UNIT_REQ_SET_RATE, RateCode(fs), 0, 1, answer);
    ResetStream();
    ClearRings();
    ClassRequest(0, 0, record ? UNIT_REQ_RECORD : UNIT_REQ_PLAY, format * 256, 0, 0, nullptr);

    // All stream state is written before the worker starts, because the worker reads streamBlock
    // and these fields without a lock.
    streamBlock.owner = this;
    streamBlock.bytes = bytes;
    streamBlock.format = static_cast<std::uint8_t>(format);
    streamBlock.fs = fs;
    direction = record ? 1 : 0;
    busy = 1;
    leftPeak = 0;
    rightPeak = 0;
    position = 0;
    stop = 0;
    streamError = STREAM_OK;
    if (record) {
        recordAdvance = 0;
        // Recorded samples go straight into the caller's buffer, which must stay alive until the
        // done callback.
        streamBlock.data = static_cast<std::uint8_t*>(const_cast<void*>(data));
        LaunchWorker([this] { RecordWorker(); });
    } else {
        const auto* p = static_cast<const std::uint8_t*>(data);
        // Playback works on a copy because ConvertPlayPiece swaps bytes in place; the caller's
        // data stays untouched and may be freed once this returns.
        playCopy_.assign(p, p + bytes);
        streamBlock.data = playCopy_.data();
        LaunchWorker([this] { PlayWorker(); });
    }
    return 0;
}

int CUnitBoard::StartPlay(int fs, int format, const void* data, int bytes, StreamDoneProc doneCallback) {
    // Checked before the callback is stored, so a running stream keeps the callback it started
    // with.
    if (busy) return -1;
    streamBlock.doneCallback = std::move(doneCallback);
    return StartStream(fs, format, data, bytes, false);
}

int CUnitBoard::StartRecord(int fs, int format, void* buffer, int bytes, StreamDoneProc doneCallback) {
    if (busy) return -1;
    streamBlock.doneCallback = std::move(doneCallback);
    return StartStream(fs, format, buffer, bytes, true);
}

// Measures and converts only whole frames of the n bytes; a trailing partial frame is left as it
// is. left and right carry running peaks from call to call. 16-bit samples are measured in memory
// order, then their bytes are swapped so the high byte goes first.
void CUnitBoard::ConvertPlayPiece(std::uint8_t* p, std::size_t n, std::int64_t streamOffset, int format,
                                  int fs, std::int32_t& left, std::int32_t& right) {
    const int fb = UnitFrameBytes(format);
    if (fb == 0 || fs <= 0) return;
    // The decay per packet scales with the rate: at 8000 Hz stereo loses 24 and mono 48 each
    // packet.
    const std::int32_t stereoDecay = 192000 / fs;
    const std::int32_t monoDecay = 384000 / fs;
    for (std::size_t i = 0; i + static_cast<std::size_t>(fb) <= n; i += static_cast<std::size_t>(fb)) {
        std::uint8_t* f = p + i;
        switch (format) {
        case UNIT_FMT_STEREO16:
            left = std::max(left, Level16(f));
            right = std::max(right, Level16(f + 2));
            std::swap(f[0], f[1]);
            std::swap(f[2], f[3]);
            break;
        case UNIT_FMT_MONO16:
            right = std::max(right, Level16(f));
            // Mono keeps its peak in right and copies it to left, so only right decays.
            left = right;
            std::swap(f[0], f[1]);
            break;
        case UNIT_FMT_STEREO8: {
            const std::int32_t l = Level8(f[0]);
            right = std::max(right, Level8(f[1]));
            left = l > left ? l : left - 1;
            break;
        }
        case UNIT_FMT_MONO8:
            right = std::max(right, Level8(f[0]));
            left = right;
            break;
        }
        // The first frame of every 64-byte packet records the levels in the
        // rings (after measuring that frame), then the peaks decay.
        const std::int64_t offset = streamOffset + static_cast<std::int64_t>(i);
        // Offsets count from the stream start. For example, the frame at offset 128 writes ring
        // slot 2. The mask needs UNIT_RING_SIZE to be a power of two, and it wraps onto older
        // slots.
        if (offset % UNIT_STREAM_PACKET_BYTES == 0) {
            const auto index = static_cast<std::size_t>((offset / UNIT_STREAM_PACKET_BYTES) & (UNIT_RING_SIZE - 1));
            leftRing[index] = left;
            rightRing[index] = right;
            if (Stereo(format)) {
                left -= stereoDecay;
                right -= stereoDecay;
            } else {
                right -= monoDecay;
            }
        }
    }
}

// The pipe is released before FinishStream closes the device.
void CUnitBoard::ClosePlayStream(PipeHandle& pipe, bool completed) {
    if (completed) {
        EndPlayStream(*pipe);
    } else {
        // A failed transfer ends the stream; the unit still gets its end
        // request.
        pipe->Wait(std::chrono::milliseconds(-1));
        // Value 1 of the play request ends playback on the unit.
        ClassRequest(0, 0, UNIT_REQ_PLAY, 1, 0, 0, nullptr);
    }
    pipe.reset();
    FinishStream();
}

// Drains the last chunk in the way endMode selects, then sends the end request. endMode 1 waits
// for the final chunk and appends a zero tail that must be taken whole; any other value polls the
// unit's pending count.
void CUnitBoard::EndPlayStream(hq::DriverPipe& pipe) {
    if (endMode == 1) {
        // 2176 zero bytes flush the unit.
        if (WaitTransfer(pipe) >= 0) {
            // Built once and shared by every stream.
            static const std::vector<std::uint8_t> zeros(UNIT_ZERO_TAIL_BYTES, 0);
            if (!pipe.BeginWrite(zeros) || WaitTransfer(pipe) != UNIT_ZERO_TAIL_BYTES)
                streamError = STREAM_TRANSFER_FAILED;
        }
    } else {
        // Poll until the unit has played everything; the poll ends early
        // on stop, on a failed request, or when the unit keeps reporting
        // unplayed data beyond the time limit.
        hq::UnitClock& clock = Driver().Clock();
        // The deadline uses the driver's clock, so an emulated clock governs the limit as well.
        const auto deadline = clock.Now() + std::chrono::milliseconds(UNIT_PLAY_PENDING_LIMIT_MS);
        while (!stop) {
            if (pipe.Pending()) {
                // -1 marks a failed transfer; any other result lets polling go on.
                if (pipe.Wait(std::chrono::milliseconds(1)) == -1) {
                    streamError = STREAM_TRANSFER_FAILED;
                    break;
                }
            } else {
                Wait(1);
            }
            std::uint8_t answer[2] = {0, 0};
            if (!ClassRequest(1, 0, UNIT_REQ_GET_PLAY_PENDING, 1, 0, 2, answer)) {
                streamError = STREAM_TRANSFER_FAILED;
                break;
            }
            // Two zero bytes mean nothing is left to play.
            if (answer[0] == 0 && answer[1] == 0) break;
            if (clock.Now() > deadline) {
                streamError = STREAM_END_TIMEOUT;
                break;
            }
        }
    }
    // Collects any transfer still running before playback is ended.
    WaitTransfer(pipe);
    ClassRequest(0, 0, UNIT_REQ_PLAY, 1, 0, 0, nullptr);
}

// Runs on the worker thread. Each chunk is converted while the previous one is still in transfer.
// The wait then checks that the previous chunk went in whole before the next write starts, so at
// most one write is ever outstanding.
void CUnitBoard::PlayWorker() {
    PipeHandle pipe = OpenPipeOverlapped(UNIT_PIPE_PLAY);
    if (!pipe) {
        // The stream ends at once; the unit gets no end request.
        streamError = STREAM_PIPE_FAILED;
        FinishStream();
        return;
    }
    const StreamBlock& b = streamBlock;
    const int chunk = ChunkSizeFor(b.fs);
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int64_t offset = 0;
    bool ok = true;
    // Holds the byte count of the write in flight. It is zero before the first write, so the first
    // wait, with nothing started, must report 0 or the stream fails.
    long outstanding = 0;
    for (;;) {
        const int n = static_cast<int>(std::min<std::int64_t>(chunk, b.bytes - offset));
        ConvertPlayPiece(b.data + offset, static_cast<std::size_t>(n), offset, b.format, b.fs, left, right);
        // Peaks are published right after conversion, ahead of the transfer by up to one chunk.
        leftPeak = left;
        rightPeak = right;
        // The previous chunk must be in before this one goes.
        const long done = WaitTransfer(*pipe);
        if (done < 0 || done != outstanding) {
            streamError = STREAM_TRANSFER_FAILED;
            ok = false;
            break;
        }
        outstanding = 0;
        if (n > 0) {
            if (!pipe->BeginWrite(std::span(b.data + offset, static_cast<std::size_t>(n)))) {
                streamError = STREAM_TRANSFER_FAILED;
                ok = false;
                break;
            }
            outstanding = n;
        }
        offset += n;
        // A short chunk is the last one. For example, 20000 bytes at chunk 8192 go as 8192, 8192
        // and 3616. When the size is a multiple of the chunk, a final pass with n = 0 writes
        // nothing and ends the loop.
        if (n < chunk || stop) break;
    }
    // ok is false only after a failed wait or write; a stop still ends the stream through
    // EndPlayStream.
    ClosePlayStream(pipe, ok);
}

// Runs on the worker thread, reading one block at a time. With recordAdvance 0 the offset never
// moves, so every block overwrites the start of the buffer and the loop runs until stop or a short
// read. With recordAdvance 1 the buffer fills in order.
void CUnitBoard::RecordWorker() {
    PipeHandle pipe = OpenPipeOverlapped(UNIT_PIPE_RECORD);
    if (!pipe) {
        streamError = STREAM_PIPE_FAILED;
    } else {
        const StreamBlock& b = streamBlock;
        const std::int32_t stereoDecay = 192000 / b.fs;
        const std::int32_t monoDecay = 384000 / b.fs;
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int64_t offset = 0;
        while (offset < b.bytes) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(UNIT_RECORD_BLOCK, b.bytes - offset));
            if (recordAdvance == 0) ResetStream();  // monitoring: the count restarts with every block
            std::uint8_t* block = b.data + offset;
            if (!pipe->BeginRead(std::span(block, n))) {
                streamError = STREAM_TRANSFER_FAILED;
                break;
            }
            const long got = WaitTransfer(*pipe);
            // WaitTransfer has already recorded the failure.
            if (got < 0) break;
            const auto m = static_cast<std::size_t>(got);  // convert exactly what came

            switch (b.format) {
            case UNIT_FMT_STEREO16:
                // position counts the frames before this block, at 4 bytes per stereo 16-bit
                // frame.
                position = static_cast<std::int32_t>(offset / 4);
                for (std::size_t i = 0, frame = 0; i + 4 <= m; i += 4, ++frame) {
                    std::uint8_t* f = block + i;
                    // Samples arrive high byte first; reversing each pair gives the little-endian
                    // form that Level16 reads.
                    const std::uint8_t first[2] = {f[1], f[0]};   // as held in memory
                    const std::uint8_t second[2] = {f[3], f[2]};
                    left = std::max(left, Level16(first));
                    right = std::max(right, Level16(second));
                    // The word that came second is stored first.
                    f[0] = second[0];
                    f[1] = second[1];
                    f[2] = first[0];
                    f[3] = first[1];
                    // Both meters show the louder channel.
                    left = right = std::max(left, right);
                    // 16 frames of 4 bytes make one 64-byte packet, the same decay step every
                    // format here uses.
                    if ((frame + 1) % 16 == 0) {
                        left -= stereoDecay;
                        right -= stereoDecay;
                    }
                }
                break;
            case UNIT_FMT_MONO16: {
                for (std::size_t i = 0, word = 0; i + 2 <= m; i += 2, ++word) {
                    // Swapped first, so the level is read from the little-endian result.
                    std::swap(block[i], block[i + 1]);
                    right = std::max(right, Level16(block + i));
                    left = right;
                    if ((word + 1) % 32 == 0) right -= monoDecay;
                }
                std::uint32_t pending = 0;
                std::uint32_t packets = 0;
                // The unit's packet count times 32 samples per 64-byte packet; a failed query
                // leaves position as it was.
                if (GetStreamState(pending, packets)) position = static_cast<std::int32_t>(packets * 32);
                break;
            }
            case UNIT_FMT_STEREO8:
                position = static_cast<std::int32_t>(offset / 2);
                for (std::size_t i = 0; i + 2 <= m; i += 2) {
                    // revisionFlag decides which byte of a frame is the left channel; the bytes
                    // themselves stay in place.
                    const std::uint8_t l = revisionFlag ? block[i + 1] : block[i];
                    const std::uint8_t r = revisionFlag ? block[i] : block[i + 1];
                    left = std::max(left, Level8(l));
                    right = std::max(right, Level8(r));
                    if ((i + 2) % 64 == 0) {
                        left -= stereoDecay;
                        right -= stereoDecay;
                    }
                }
                break;
            case UNIT_FMT_MONO8:
                position = static_cast<std::int32_t>(offset);
                for (std::size_t i = 0; i < m; ++i) {
                    right = std::max(right, Level8(block[i]));
                    left = right;
                    if ((i + 1) % 64 == 0) right -= stereoDecay;
                }
                break;
            }
            leftPeak = left;
            rightPeak = right;

            // A block shorter than requested ends the recording, and so does stop.
            if (m < static_cast<std::size_t>(UNIT_RECORD_BLOCK) || stop) break;
            if (recordAdvance == 1) offset += static_cast<std::int64_t>(m);
        }
        // Waits for any read still running, then ends recording on the unit before the pipe is
        // released.
        pipe->Wait(std::chrono::milliseconds(-1));
        ClassRequest(0, 0, UNIT_REQ_RECORD, 1, 0, 0, nullptr);
        pipe.reset();
    }
    // Sent after every recording, also when the pipe could not be opened.
    ClassRequest(0, 0, UNIT_REQ_RECORD_END, 0, 0, 0, nullptr);
    FinishStream();
}

// During playback the meter follows what the unit has played, not what was sent: the packet count
// less UNIT_METER_LAG_PACKETS selects the ring slot and the position. For 16-bit stereo a packet
// holds 64 / 4 = 16 frames, so k = 100 gives position 1600. During recording the worker's latest
// peaks are reported.
void CUnitBoard::GetMeter(int& leftOut, int& rightOut, int& positionOut) {
    if (direction == 0) {
        std::uint32_t pending = 0;
        std::uint32_t packets = 0;
        std::int64_t k = 0;
        if (GetStreamState(pending, packets)) {
            // Clamped at zero while fewer packets than the lag have been counted.
            k = std::max<std::int64_t>(0, static_cast<std::int64_t>(packets) - UNIT_METER_LAG_PACKETS);
        } else {
            // The device is closed (the stream has ended): keep the last position.
            const int perPacket = static_cast<int>(UNIT_STREAM_PACKET_BYTES) /
                                  std::max(1, UnitFrameBytes(streamBlock.format));
            // Rounds the kept position down to a whole packet, so the same ring slot is read
            // again.
            k = position / perPacket;
        }
        const int perPacket = static_cast<int>(UNIT_STREAM_PACKET_BYTES) /
                              std::max(1, UnitFrameBytes(streamBlock.format));
        position = static_cast<std::int32_t>(k * perPacket);
        const auto index = static_cast<std::size_t>(k & (UNIT_RING_SIZE - 1));
        leftOut = leftRing[index];
        rightOut = rightRing[index];
        positionOut = position;
    } else {
        positionOut = position;
        leftOut = leftPeak;
        rightOut = rightPeak;
    }
}
