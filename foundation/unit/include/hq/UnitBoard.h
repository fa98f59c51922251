// CUnitBoard: everything the suite does with the unit apart from ROM
// programming: identification, FPGA configuration, sampling rate, input
// source and gain, output attenuation, and the playback and recording
// streams.  Every operation opens the device, works and closes it again;
// a stream keeps it open for its worker thread until the stream ends.
//
// Threads: the operations run on the calling (user-interface) thread.  A
// stream runs on one std::thread.  The words shared between the worker and
// the user-interface thread (peaks, rings, position, busy, stop,
// recordAdvance, direction, streamError) are atomics.  While `busy` is set
// only GetMeter, SendInputGain, SendOutputLevel and the members above may
// be used; the opening operations then return -1.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <thread>
#include <vector>

#include "hq/RateCodeTable.h"
#include "hq/UsbDevice.h"

class CUnitBoard;

// Called once on the worker thread when a stream has ended, before `busy`
// is cleared.  Programs only set a flag in it.  The result is ignored.
using StreamDoneProc = std::function<int(CUnitBoard*)>;

// What a stream worker works on.
struct StreamBlock {
    CUnitBoard* owner = nullptr;
    std::uint8_t* data = nullptr;  // playback: the worker's copy; recording: the caller's buffer
    std::int32_t bytes = 0;
    std::uint8_t format = 0;       // UnitFormat
    std::int32_t fs = 0;           // Hz
    StreamDoneProc doneCallback;
};

// How a stream ended (CUnitBoard::streamError).
enum StreamError : std::int32_t {
    STREAM_OK = 0,
    STREAM_PIPE_FAILED = 1,      // the stream pipe could not be opened
    STREAM_TRANSFER_FAILED = 2,  // a transfer or a request on the way failed
    STREAM_END_TIMEOUT = 3,      // the unit kept reporting unplayed data
};

inline constexpr int UNIT_RING_SIZE = 2048;
// Packets between the unit's transfer count and what it is playing.
inline constexpr int UNIT_METER_LAG_PACKETS = 42;
// Zero bytes that flush the unit at the end of a playback in end mode 1.
inline constexpr int UNIT_ZERO_TAIL_BYTES = 2176;
// Record block size.
inline constexpr int UNIT_RECORD_BLOCK = 4096;
// FPGA image piece size.
inline constexpr int UNIT_FPGA_PIECE = 2048;
// How long the end of a playback waits for the unit to report that it has
// played everything (driver clock).
inline constexpr int UNIT_PLAY_PENDING_LIMIT_MS = 5000;

// Results of the operations besides the ones each function lists.
inline constexpr int UNIT_RATE_REFUSED = -4;        // fs below 1 or above 53333 Hz
inline constexpr int UNIT_STREAM_REFUSED = -5;      // unknown format, negative size, no buffer
inline constexpr int UNIT_FPGA_NOT_DELIVERED = 4;   // LoadFpga: the image did not reach the unit

class CUnitBoard : public CUsbDevice {
public:
    CUnitBoard();
    explicit CUnitBoard(std::shared_ptr<hq::UnitDriver> driver);
    ~CUnitBoard();  // stops and joins a running stream, closes the device

    // 0 open and ready; 1 no unit found; 2 found but not ready; -1 a stream
    // is running.  On anything but 0 nothing stays open.
    int OpenUnit();
    // Capability byte + revision byte * 256, or -1 (no unit, or busy).
    // Sets revisionFlag and endMode.
    int Identify();
    // The unit's answer byte, -1 without a unit or while busy,
    // UNIT_RATE_REFUSED for a rate outside 1..53333 Hz (nothing sent).
    int SetSamplingRate(int fs);
    // Hands the whole stream (from its start) to the unit: 0 done; -1 no
    // unit or busy; 3 no endpoint 2; UNIT_FPGA_NOT_DELIVERED when the pipe
    // could not be opened, a write fell short or the stream could not be
    // read (the configuration request is ended all the same).
    int LoadFpga(std::istream& file);
    // Open, send, close: 0 sent, -1 no unit or busy.
    int SetInputGain(int dB, int microphone);
    int SetOutputLevel(int dB);
    // The same on the device a running stream keeps open: 0 sent, -1 when
    // the device is closed.
    int SendInputGain(int dB, int microphone);
    int SendOutputLevel(int dB);

    // 0 started; -1 busy; -2 no unit; -3 no endpoint 0; UNIT_RATE_REFUSED;
    // UNIT_STREAM_REFUSED.  Refusals send nothing.
    // `data` holds `bytes` bytes of `format`, 16-bit samples little-endian;
    // the stream works on a copy.
    int StartPlay(int fs, int format, const void* data, int bytes, StreamDoneProc doneCallback);
    // 0 started; -1 busy; -2 no unit; -3 endpoint 1 is not of 64 bytes;
    // UNIT_RATE_REFUSED; UNIT_STREAM_REFUSED.  The worker writes into `buffer` (16-bit samples
    // little-endian), which must stay valid until the callback.
    int StartRecord(int fs, int format, void* buffer, int bytes, StreamDoneProc doneCallback);
    // Playback: level and position of what the unit is playing now (from its
    // transfer count, 42 packets behind); also stores `position`.
    // Recording: position and peaks as the worker left them.
    void GetMeter(int& leftOut, int& rightOut, int& positionOut);

    // Sets `stop` and waits for a running worker to end (its callback has
    // then run).  Harmless when no stream runs.
    void StopAndJoin();

    // Gain and attenuation codes as sent (before the * 257).
    static int InputGainCode(int dB, int microphone);
    static int OutputLevelCode(int dB);
    // Bytes per play chunk at fs.
    static int ChunkSizeFor(int fs);

    std::uint32_t romLength = 0;
    std::uint8_t revisionFlag = 0;  // 1: revision 201 or later (output attenuator)
    std::uint16_t endMode = 1;      // 1: 2176 zero bytes end a playback; else poll

    StreamBlock streamBlock;
    std::atomic<std::int32_t> position{0};
    std::atomic<std::int32_t> rightPeak{0};
    std::atomic<std::int32_t> leftPeak{0};
    std::atomic<std::int32_t> busy{0};
    std::atomic<std::int32_t> recordAdvance{0};  // 0 monitoring, 1 recording
    std::atomic<std::int32_t> direction{0};      // 0 playback, 1 recording
    std::atomic<std::int32_t> stop{0};
    std::array<std::atomic<std::int32_t>, UNIT_RING_SIZE> leftRing{};
    std::array<std::atomic<std::int32_t>, UNIT_RING_SIZE> rightRing{};
    std::atomic<std::int32_t> streamError{STREAM_OK};  // StreamError of the last stream

protected:
    // Pieces for stream workers of derived classes (the segment player).

    // Converts n bytes of a play stream in place to the wire form and
    // measures them: peaks `left`/`right` (the caller's working copies) and a
    // ring entry at every 64-byte boundary; `streamOffset` is the stream
    // byte offset of p[0] (a multiple of the frame size).
    void ConvertPlayPiece(std::uint8_t* p, std::size_t n, std::int64_t streamOffset, int format,
                          int fs, std::int32_t& left, std::int32_t& right);
    // Ends a playback after its last chunk went out: zero tail or play-pending
    // poll by endMode, wait for the last write, UNIT_REQ_PLAY 1.  Records a
    // failure in streamError.
    void EndPlayStream(hq::DriverPipe& pipe);
    // Ends a play stream and closes its pipe and the device: EndPlayStream
    // after a complete stream, else the end request once the failed transfer
    // is over; then FinishStream.
    void ClosePlayStream(PipeHandle& pipe, bool completed);
    // Closes the device, calls the callback, clears busy.
    void FinishStream();
    void ClearRings();
    // Joins a finished earlier worker, then runs `body` on a new one.
    void LaunchWorker(std::function<void()> body);
    // Waits for the outstanding transfer of `pipe`: its byte count (0 when
    // none was outstanding), or -1 with streamError set when it failed.
    long WaitTransfer(hq::DriverPipe& pipe);

private:
    void PlayWorker();
    void RecordWorker();
    int StartStream(int fs, int format, const void* data, int bytes, bool record);

    std::vector<std::uint8_t> playCopy_;
    std::thread worker_;
};
