// The emulated unit.  One lock guards the whole model; time is the unit's
// clock.  A play stream is modelled as a buffer of playBufferBytes that the
// unit drains at the sampling rate: pipe 0 writes are accepted as far as
// the buffer has room and complete when their last byte is in.  A record
// stream captures at the sampling rate and pipe 1 reads complete when
// enough has been captured.  Every accepted or delivered byte counts
// towards the stream packets.
//
// The model is shared by the unit object (EmulatedUnit.cpp), its pipes
// (EmulatedPipe.cpp) and its device (EmulatedDevice.cpp).
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "EmulatedSound.h"
#include "hq/Bytes.h"
#include "hq/EmulatedUnit.h"
#include "hq/RateCodeTable.h"
#include "hq/UnitDescriptors.h"

namespace hq {

using Duration = UnitClock::Duration;
// Longest single sleep of a waiting transfer: the model (and the sound
// output) is brought up to date at least this often.
constexpr Duration kSlice = std::chrono::milliseconds(20);
constexpr std::int64_t kNoLimit = INT64_MAX;
constexpr std::size_t kLogLimit = 200000;

// A sound output that hands the samples to a function.
class SinkOutput final : public SoundOutput {
public:
    explicit SinkOutput(std::function<void(std::span<const std::uint8_t>)> sink) : sink_(std::move(sink)) {}
    void Write(std::span<const std::uint8_t> wire) override { sink_(wire); }

private:
    std::function<void(std::span<const std::uint8_t>)> sink_;
};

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

struct EmulatedUnit::Impl {
    enum class Mode { Idle, Play, Record };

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

    void LogTransfer(EmulatedTransfer t) {
        if (transfers.size() >= kLogLimit) transfers.erase(transfers.begin(), transfers.begin() + kLogLimit / 2);
        transfers.push_back(t);
    }

    double ByteRate() const {
        return static_cast<double>(NominalRate(rateCode)) * UnitFrameBytes(format);
    }

    bool FailingPipe(int pipe) const { return unplugged || (faults.pipeOpenFailMask >> pipe) & 1u; }

    void CountStream(std::size_t n) {
        streamBytes += static_cast<std::int64_t>(n);
        pipeBytes += n;
    }

    void EndAt(AsyncTransfer& t) {
        t.complete = true;
        if (t.unplugAtLimit) unplugged = true;
        t.result = (t.failAtLimit || t.unplugAtLimit) ? -1 : static_cast<long>(t.done);
    }

    // Play: take bytes of the outstanding write into the unit's buffer.
    void Accept() {
        AsyncTransfer& t = async[UNIT_PIPE_PLAY];
        if (!t.active || t.complete) return;
        const auto room = static_cast<std::int64_t>(std::floor(progress)) +
                          static_cast<std::int64_t>(opts.playBufferBytes) - streamBytes;
        const std::size_t take =
            static_cast<std::size_t>(std::clamp<std::int64_t>(room, 0, static_cast<std::int64_t>(t.limit - t.done)));
        if (take > 0) {
            const std::uint8_t* p = t.writeData + t.done;
            if (soundOut || !opts.playCapturePath.empty()) streamWire.insert(streamWire.end(), p, p + take);
            if (opts.keepPlayedBytes) playedAll.insert(playedAll.end(), p, p + take);
            t.done += take;
            CountStream(take);
        }
        if (t.done == t.limit) EndAt(t);
    }

    // Record: hand captured bytes to the outstanding read.
    void Deliver() {
        AsyncTransfer& t = async[UNIT_PIPE_RECORD];
        if (!t.active || t.complete) return;
        const auto avail = static_cast<std::int64_t>(std::floor(progress)) - streamBytes;
        const std::size_t take =
            static_cast<std::size_t>(std::clamp<std::int64_t>(avail, 0, static_cast<std::int64_t>(t.limit - t.done)));
        if (take > 0) {
            Generate(streamBytes, std::span(t.readData + t.done, take));
            t.done += take;
            CountStream(take);
        }
        if (t.done == t.limit) EndAt(t);
    }

    std::int16_t SourceSample(std::int64_t frame, int channel) {
        const int wanted = (format == UNIT_FMT_STEREO16 || format == UNIT_FMT_STEREO8) ? 2 : 1;
        const auto channels = static_cast<std::size_t>(sourceChannels);
        if (soundIn) {
            // Frames long behind the stream are not needed again.
            constexpr std::int64_t kKeep = 1 << 16;
            if (frame - sourceBase > 2 * kKeep) {
                const auto drop = static_cast<std::size_t>(frame - sourceBase - kKeep);
                source.erase(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(std::min(drop * channels, source.size())));
                sourceBase += static_cast<std::int64_t>(drop);
            }
            const auto need = static_cast<std::size_t>(frame - sourceBase + 1) * channels;
            if (source.size() < need) {
                const std::size_t missing = (need - source.size()) / channels;
                const std::size_t got = soundIn->Read(source, missing);
                if (got < missing) source.resize(need, 0);  // the input lags: silence
            }
        }
        if (frame < sourceBase) return 0;
        const int c = (sourceChannels == 2 && wanted == 2) ? channel : 0;
        const auto at = static_cast<std::size_t>(frame - sourceBase) * channels + static_cast<std::size_t>(c);
        return at < source.size() ? source[at] : 0;
    }

    // Wire bytes of the record stream from stream offset `offset`.
    void Generate(std::int64_t offset, std::span<std::uint8_t> out) {
        const int fb = UnitFrameBytes(format);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::int64_t o = offset + static_cast<std::int64_t>(i);
            const std::int64_t frame = o / fb;
            const int inFrame = static_cast<int>(o % fb);
            std::uint8_t b = 0;
            switch (format) {
            case UNIT_FMT_STEREO16:
            case UNIT_FMT_MONO16: {
                // Stereo 16-bit frames come right channel first.
                const int channel = format == UNIT_FMT_STEREO16 ? 1 - inFrame / 2 : 0;
                const auto s = static_cast<std::uint16_t>(SourceSample(frame, channel));
                b = static_cast<std::uint8_t>((inFrame % 2 == 0) ? (s >> 8) : (s & 0xFF));
                break;
            }
            case UNIT_FMT_STEREO8:
            case UNIT_FMT_MONO8: {
                // Stereo 8-bit frames: left first, right first on units of
                // revision 201 and later.
                const int channel = (format == UNIT_FMT_STEREO8 && opts.revision >= 201) ? 1 - inFrame : inFrame;
                b = static_cast<std::uint8_t>(static_cast<std::uint16_t>(SourceSample(frame, channel)) >> 8);
                break;
            }
            default:
                break;
            }
            out[i] = b;
        }
    }

    void Advance(Duration now) {
        if (now <= last) return;
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        if (mode == Mode::Play) {
            double budget = seconds * ByteRate();
            for (;;) {
                Accept();
                const double playable = static_cast<double>(streamBytes) - progress;
                const double step = std::min(playable, budget);
                if (step <= 0) break;
                progress += step;
                budget -= step;
            }
            Accept();
            if (soundOut) {
                const std::int64_t upTo = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(progress)),
                                                                 wireBase + static_cast<std::int64_t>(streamWire.size()));
                if (upTo > soundPos) {
                    soundOut->Write(std::span(streamWire.data() + (soundPos - wireBase),
                                              static_cast<std::size_t>(upTo - soundPos)));
                    soundPos = upTo;
                }
                if (opts.playCapturePath.empty()) {
                    // Without a capture only what the sound output still needs is kept.
                    streamWire.erase(streamWire.begin(), streamWire.begin() + (soundPos - wireBase));
                    wireBase = soundPos;
                }
            }
        } else if (mode == Mode::Record) {
            progress += seconds * ByteRate();
            // Without a read outstanding the unit holds at most its buffer.
            const double ceiling = static_cast<double>(streamBytes) +
                                   static_cast<double>(opts.playBufferBytes) +
                                   (async[UNIT_PIPE_RECORD].active ? static_cast<double>(async[UNIT_PIPE_RECORD].limit) : 0);
            progress = std::min(progress, ceiling);
            Deliver();
        }
    }

    // Time until the outstanding transfer on `pipe` can complete.
    Duration TimeToComplete(int pipe) const {
        const AsyncTransfer& t = async[pipe];
        const double rate = ByteRate();
        if (rate <= 0) return kSlice;
        double need = 0;
        if (pipe == UNIT_PIPE_PLAY) {
            const double end = static_cast<double>(streamBytes + static_cast<std::int64_t>(t.limit - t.done));
            need = end - static_cast<double>(opts.playBufferBytes) - progress;
        } else {
            need = static_cast<double>(streamBytes + static_cast<std::int64_t>(t.limit - t.done)) - progress;
        }
        if (need <= 0) return Duration(1);
        return Duration(static_cast<std::int64_t>(std::ceil(need / rate * 1e9)) + 1);
    }

    void StartStream(Mode newMode, int newFormat, Duration now) {
        mode = newMode;
        format = newFormat;
        streamRate = NominalRate(rateCode);
        streamBytes = 0;
        progress = 0;
        last = now;
        streamWire.clear();
        wireBase = 0;
        soundPos = 0;
        soundIn.reset();
        for (AsyncTransfer& t : async) t = AsyncTransfer{};
        const int channels = (format == UNIT_FMT_STEREO16 || format == UNIT_FMT_STEREO8) ? 2 : 1;
        const bool eightBit = (format == UNIT_FMT_STEREO8 || format == UNIT_FMT_MONO8);
        if (newMode == Mode::Play && opts.soundSink)
            soundOut = std::make_unique<SinkOutput>(opts.soundSink);
        else if (newMode == Mode::Play && opts.soundOutput && streamRate > 0)
            soundOut = SoundOutput::Open(streamRate, channels, eightBit);
        if (newMode == Mode::Record) {
            source.clear();
            sourceBase = 0;
            sourceChannels = 1;
            switch (opts.recordSource) {
            case RecordSource::Silence: break;
            case RecordSource::Samples:
                source = opts.recordSamples;
                sourceChannels = std::clamp(opts.recordSampleChannels, 1, 2);
                break;
            case RecordSource::WavFile: {
                int rate = 0;
                if (!ReadWav16(opts.recordWavPath, source, sourceChannels, rate)) {
                    source.clear();
                    sourceChannels = 1;
                }
                break;
            }
            case RecordSource::SoundInput:
                if (streamRate > 0) soundIn = SoundInput::Open(streamRate, channels);
                sourceChannels = channels;
                break;
            }
        }
    }

    // Ends a play stream; returns what must be closed outside the lock.
    // What the unit still holds is played out.
    std::unique_ptr<SoundOutput> EndPlay() {
        if (soundOut) {
            const std::int64_t end = wireBase + static_cast<std::int64_t>(streamWire.size());
            if (end > soundPos)
                soundOut->Write(std::span(streamWire.data() + (soundPos - wireBase), static_cast<std::size_t>(end - soundPos)));
            soundPos = end;
        }
        if (!opts.playCapturePath.empty() && format >= 0) {
            const int channels = (format == UNIT_FMT_STEREO16 || format == UNIT_FMT_STEREO8) ? 2 : 1;
            const bool eightBit = (format == UNIT_FMT_STEREO8 || format == UNIT_FMT_MONO8);
            std::vector<std::int16_t> samples;
            if (eightBit) {
                for (std::uint8_t b : streamWire) samples.push_back(static_cast<std::int16_t>(static_cast<std::int8_t>(b) * 256));
            } else {
                for (std::size_t i = 0; i + 1 < streamWire.size(); i += 2)
                    samples.push_back(static_cast<std::int16_t>((streamWire[i] << 8) | streamWire[i + 1]));
            }
            samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
            WriteWav16(opts.playCapturePath, std::max(streamRate, 1), channels, samples);
        }
        for (AsyncTransfer& t : async)
            if (t.active && !t.complete) {
                t.complete = true;
                t.result = -1;
            }
        mode = Mode::Idle;
        return std::move(soundOut);
    }
};

// A pipe of the unit and the unit's device, as the driver layer opens them.
std::unique_ptr<DriverPipe> OpenEmulatedPipe(std::shared_ptr<EmulatedUnit> unit, int n);
std::unique_ptr<DriverDevice> OpenEmulatedDevice(std::shared_ptr<EmulatedUnit> unit, EmulatedUnit::Impl& impl,
                                                 std::string path);

}  // namespace hq
