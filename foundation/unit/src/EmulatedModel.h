// The emulated unit.  One lock guards the whole model; time is the unit's
// clock.  A play stream is modelled as a buffer of playBufferBytes that the
// unit drains at the sampling rate: pipe 0 writes are accepted as far as
// the buffer has room and complete when their last byte is in.  A record
// stream captures at the sampling rate and pipe 1 reads complete when
// enough has been captured.  Every accepted or delivered byte counts
// towards the stream packets.
//
// The model (EmulatedModel.cpp) is shared by the unit object
// (EmulatedUnit.cpp), its pipes (EmulatedPipe.cpp) and its device
// (EmulatedDevice.cpp); its members are used under the lock `m`.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "EmulatedSound.h"
#include "hq/EmulatedUnit.h"
#include "hq/EmulatedWav.h"

namespace hq {

struct EmulatedUnit::Impl {
    using Duration = UnitClock::Duration;
    enum class Mode { Idle, Play, Record };

    // Longest single sleep of a waiting transfer: the model (and the sound
    // output) is brought up to date at least this often.
    static constexpr Duration kSlice = std::chrono::milliseconds(20);

    // The outstanding transfer of a stream pipe.
    struct AsyncTransfer {
        bool active = false;
        bool complete = false;
        const std::uint8_t* writeData = nullptr;
        std::uint8_t* readData = nullptr;
        std::size_t bytes = 0;
        std::size_t done = 0;
        std::size_t limit = 0;   // bytes that move before the transfer ends
        bool failAtLimit = false;
        bool unplugAtLimit = false;
        std::int64_t streamOffset = 0;
        long result = 0;
    };

    mutable std::mutex m;
    EmulatedUnitOptions opts;
    EmulatedFaults faults;
    std::shared_ptr<UnitClock> clock;
    std::shared_ptr<EmulatedUnitExtension> extension;
    std::function<void(int, std::int64_t, std::size_t)> hook;
    bool unplugged = false;

    std::vector<EmulatedRequest> log;
    std::vector<EmulatedTransfer> transfers;
    int openDevices = 0;
    int openPipes = 0;

    std::uint8_t rateCode = 0x03;
    bool configuring = false;
    std::uint16_t announced = 0;
    std::vector<std::uint8_t> fpgaCurrent;
    std::vector<std::vector<std::uint8_t>> fpgaImages;

    Mode mode = Mode::Idle;
    int format = -1;
    int streamRate = 0;
    std::uint64_t pipeBytes = 0;    // since the last stream reset
    std::int64_t streamBytes = 0;   // accepted (play) or delivered (record) this stream
    double progress = 0;            // bytes played (play) or captured (record)
    Duration last{};
    AsyncTransfer async[2];
    std::vector<std::uint8_t> playedAll;
    std::vector<std::uint8_t> streamWire;  // this play stream, from stream offset wireBase
    std::int64_t wireBase = 0;
    std::int64_t soundPos = 0;             // stream offset handed to the sound output
    std::unique_ptr<SoundOutput> soundOut;
    std::unique_ptr<SoundInput> soundIn;
    std::vector<std::int16_t> source;  // record samples, interleaved, from frame sourceBase
    std::int64_t sourceBase = 0;
    int sourceChannels = 1;

    // The logs the tests read; a long session (monitoring for hours) keeps
    // the newest entries.
    void LogRequest(EmulatedRequest request);
    void LogTransfer(EmulatedTransfer transfer);

    // Bytes per second of the stream at the current rate and format.
    double ByteRate() const;
    bool FailingPipe(int pipe) const;

    // Play: takes bytes of the outstanding write into the unit's buffer.
    void Accept();
    // Record: hands captured bytes to the outstanding read.
    void Deliver();
    // Brings the stream up to `now`: plays or captures what the time since
    // the last call allows, and completes the transfers that are done.
    void Advance(Duration now);
    // Time until the outstanding transfer on `pipe` can complete.
    Duration TimeToComplete(int pipe) const;

    void StartStream(Mode newMode, int newFormat, Duration now);
    // Ends a play stream; returns what must be closed outside the lock.
    // What the unit still holds is played out.
    std::unique_ptr<SoundOutput> EndPlay();

private:
    void CountStream(std::size_t n);
    void EndAt(AsyncTransfer& t);
    std::int16_t SourceSample(std::int64_t frame, int channel);
    // Wire bytes of the record stream from stream offset `offset`.
    void Generate(std::int64_t offset, std::span<std::uint8_t> out);
};

// A pipe of the unit and the unit's device, as the driver layer opens them.
std::unique_ptr<DriverPipe> OpenEmulatedPipe(std::shared_ptr<EmulatedUnit> unit, int n);
std::unique_ptr<DriverDevice> OpenEmulatedDevice(std::shared_ptr<EmulatedUnit> unit, EmulatedUnit::Impl& impl,
                                                 std::string path);

}  // namespace hq
