// The emulated unit.  One lock guards the whole model; time is the unit's
// clock.  A play stream is modelled as a buffer of playBufferBytes that the
// unit drains at the sampling rate: pipe 0 writes are accepted as far as
// the buffer has room and complete when their last byte is in.  A record
// stream captures at the sampling rate and pipe 1 reads complete when
// enough has been captured.  Every accepted or delivered byte counts
// towards the stream packets.
#include "hq/EmulatedUnit.h"

#include <algorithm>
#include <cmath>

#include "EmulatedSound.h"
#include "hq/Bytes.h"
#include "hq/RateCodeTable.h"
#include "hq/UnitDescriptors.h"

namespace hq {

namespace {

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

}  // namespace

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

// ---------------------------------------------------------------- pipes

namespace {

class EmulatedPipe final : public DriverPipe {
public:
    EmulatedPipe(std::shared_ptr<EmulatedUnit> unit, int n) : unit_(std::move(unit)), n_(n) {
        std::lock_guard lock(U().m);
        ++U().openPipes;
    }
    ~EmulatedPipe() override {
        Wait(std::chrono::milliseconds(-1));
        std::lock_guard lock(U().m);
        --U().openPipes;
    }

    long Write(std::span<const std::uint8_t> data) override {
        if (Stream()) {
            if (!BeginWrite(data)) return -1;
            return Wait(std::chrono::milliseconds(-1));
        }
        return Immediate(true, const_cast<std::uint8_t*>(data.data()), data.size());
    }
    long Read(std::span<std::uint8_t> data) override {
        if (Stream()) {
            if (!BeginRead(data)) return -1;
            return Wait(std::chrono::milliseconds(-1));
        }
        return Immediate(false, data.data(), data.size());
    }

    bool BeginWrite(std::span<const std::uint8_t> data) override {
        return Begin(true, const_cast<std::uint8_t*>(data.data()), data.size());
    }
    bool BeginRead(std::span<std::uint8_t> data) override { return Begin(false, data.data(), data.size()); }

    bool Pending() override {
        if (!Stream()) return false;
        std::lock_guard lock(U().m);
        U().Advance(U().clock->Now());
        const AsyncTransfer& t = U().async[n_];
        return t.active && !t.complete;
    }

    long Wait(std::chrono::milliseconds timeout) override {
        if (!Stream()) {
            const long r = immediate_;
            immediate_ = 0;
            return r;
        }
        EmulatedUnit::Impl& u = U();
        UnitClock& clock = *u.clock;
        const Duration start = clock.Now();
        for (;;) {
            const Duration now = clock.Now();
            Duration need;
            {
                std::lock_guard lock(u.m);
                u.Advance(now);
                AsyncTransfer& t = u.async[n_];
                if (!t.active || !ours_) return 0;
                if (t.complete) {
                    const long result = t.result;
                    u.LogTransfer({n_, n_ == UNIT_PIPE_PLAY, t.bytes, result, true, t.streamOffset});
                    t = AsyncTransfer{};
                    ours_ = false;
                    return result;
                }
                need = u.TimeToComplete(n_);
            }
            if (timeout.count() >= 0 && now - start >= timeout) return kTransferPending;
            Duration target = now + std::min(need, kSlice);
            if (timeout.count() >= 0) target = std::min<Duration>(target, start + timeout);
            clock.SleepUntil(target);
        }
    }

private:
    EmulatedUnit::Impl& U() const { return unit_->Internal(); }
    bool Stream() const { return n_ == UNIT_PIPE_PLAY || n_ == UNIT_PIPE_RECORD; }

    bool Begin(bool write, std::uint8_t* data, std::size_t n) {
        if (!Stream()) {
            immediate_ = Immediate(write, data, n);
            return immediate_ >= 0;
        }
        if (write != (n_ == UNIT_PIPE_PLAY)) return false;
        EmulatedUnit::Impl& u = U();
        std::function<void(int, std::int64_t, std::size_t)> hook;
        std::int64_t offset = 0;
        {
            std::lock_guard lock(u.m);
            hook = u.hook;
            offset = u.streamBytes;
        }
        if (hook) hook(n_, offset, n);

        std::lock_guard lock(u.m);
        u.Advance(u.clock->Now());
        AsyncTransfer& t = u.async[n_];
        const auto wanted = write ? EmulatedUnit::Impl::Mode::Play : EmulatedUnit::Impl::Mode::Record;
        if (t.active || u.unplugged || u.mode != wanted || u.ByteRate() <= 0) {
            u.LogTransfer({n_, write, n, -1, true, u.streamBytes});
            return false;
        }
        t = AsyncTransfer{};
        t.active = true;
        t.writeData = data;
        t.readData = data;
        t.bytes = n;
        t.limit = n;
        t.streamOffset = u.streamBytes;
        const std::int64_t end = u.streamBytes + static_cast<std::int64_t>(n);
        const std::int64_t failAt = u.faults.transferErrorAfter >= 0 ? u.faults.transferErrorAfter : kNoLimit;
        const std::int64_t unplugAt = u.faults.unplugAfter >= 0 ? u.faults.unplugAfter : kNoLimit;
        const std::int64_t shortAt = u.faults.shortTransferAfter >= 0 ? u.faults.shortTransferAfter : kNoLimit;
        const std::int64_t firstAt = std::min({failAt, unplugAt, shortAt});
        if (firstAt < end) {
            t.limit = static_cast<std::size_t>(std::max<std::int64_t>(firstAt - u.streamBytes, 0));
            t.failAtLimit = firstAt == failAt;
            t.unplugAtLimit = !t.failAtLimit && firstAt == unplugAt;
        }
        ours_ = true;
        if (write) u.Accept();
        else u.Deliver();
        return true;
    }

    long Immediate(bool write, std::uint8_t* data, std::size_t n) {
        EmulatedUnit::Impl& u = U();
        std::shared_ptr<EmulatedUnitExtension> extension;
        long result = -1;
        {
            std::lock_guard lock(u.m);
            if (u.unplugged) {
                u.LogTransfer({n_, write, n, -1, false, 0});
                return -1;
            }
            if (n_ == UNIT_PIPE_FPGA) {
                if (write) {
                    std::size_t take = n;
                    if (u.configuring && u.faults.shortWriteOnFpgaPipe >= 0) {
                        const auto limit = static_cast<std::size_t>(u.faults.shortWriteOnFpgaPipe);
                        take = std::min(n, limit - std::min(limit, u.fpgaCurrent.size()));
                    }
                    if (u.configuring) u.fpgaCurrent.insert(u.fpgaCurrent.end(), data, data + take);
                    result = static_cast<long>(take);
                }
                u.LogTransfer({n_, write, n, result, false, 0});
                return result;
            }
            extension = u.extension;
        }
        if (extension) {
            result = write ? extension->PipeWrite(*unit_, n_, std::span<const std::uint8_t>(data, n))
                           : extension->PipeRead(*unit_, n_, std::span<std::uint8_t>(data, n));
        }
        std::lock_guard lock(u.m);
        u.LogTransfer({n_, write, n, result, false, 0});
        return result;
    }

    std::shared_ptr<EmulatedUnit> unit_;
    int n_;
    bool ours_ = false;
    long immediate_ = 0;
};

// --------------------------------------------------------------- device

class EmulatedDevice final : public DriverDevice {
public:
    EmulatedDevice(std::shared_ptr<EmulatedUnit> unit, EmulatedUnit::Impl& impl, std::string path)
        : unit_(std::move(unit)), u_(impl), path_(std::move(path)) {
        ++u_.openDevices;  // made under the unit's lock
    }
    ~EmulatedDevice() override {
        std::lock_guard lock(u_.m);
        --u_.openDevices;
    }

    bool Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                 std::size_t& returned) override {
        returned = 0;
        EmulatedRequest rec;
        rec.path = path_;
        rec.code = code;
        rec.input.assign(in.begin(), in.end());
        rec.outputLength = out.size();

        if (code == IOCTL_UNIT_CLASS_IN || code == IOCTL_UNIT_CLASS_OUT) {
            if (const auto block = UnitRequestBlock::Decode(in)) {
                rec.classRequest = true;
                rec.dataIn = code == IOCTL_UNIT_CLASS_IN;
                rec.recipient = block->Recipient();
                rec.request = block->request;
                rec.value = block->value;
                rec.index = block->index;
                if (!rec.dataIn) rec.data.assign(in.begin() + UnitRequestBlock::kSize, in.end());
            }
        }

        std::unique_lock lock(u_.m);
        const Duration now = u_.clock->Now();
        u_.Advance(now);
        rec.time = now;
        bool ok = !u_.unplugged;
        std::unique_ptr<SoundOutput> closing;
        if (ok) {
            switch (code) {
            case IOCTL_UNIT_CLASS_IN:
            case IOCTL_UNIT_CLASS_OUT:
                ok = ClassRequest(lock, code == IOCTL_UNIT_CLASS_IN, in, out, returned, rec, closing);
                break;
            case IOCTL_UNIT_GET_DESCRIPTOR: {
                if (in.empty() || u_.faults.descriptorUnreadable) {
                    ok = false;
                    break;
                }
                std::vector<std::uint8_t> d;
                if (in[0] == UNIT_DESCRIPTOR_DEVICE) {
                    d = BuildDeviceDescriptor(u_.opts.vendorId, u_.opts.productId);
                } else if (in[0] == UNIT_DESCRIPTOR_CONFIGURATION) {
                    d = u_.faults.configurationOverride.empty() ? BuildUnitConfiguration(u_.opts.packetSizes)
                                                                : u_.faults.configurationOverride;
                } else {
                    ok = false;
                    break;
                }
                returned = std::min(out.size(), d.size());
                std::copy_n(d.begin(), returned, out.begin());
                break;
            }
            case IOCTL_UNIT_GET_STATUS:
                if (out.size() < 4) {
                    ok = false;
                    break;
                }
                PutU32(out.data(), u_.faults.notReady ? 0u : 1u);
                returned = 4;
                break;
            case IOCTL_UNIT_GET_STREAM: {
                if (out.size() < UnitStreamState::kSize) {
                    ok = false;
                    break;
                }
                UnitStreamState s;
                s.packets = static_cast<std::uint32_t>(u_.pipeBytes / UNIT_STREAM_PACKET_BYTES);
                for (const AsyncTransfer& t : u_.async)
                    if (t.active && !t.complete) s.pending = 1;
                const auto b = s.Encode();
                std::copy(b.begin(), b.end(), out.begin());
                returned = b.size();
                break;
            }
            case IOCTL_UNIT_RESET_STREAM:
                u_.pipeBytes = 0;
                break;
            default:
                ok = false;
            }
        }
        rec.ok = ok;
        // A long session (monitoring for hours) keeps the newest entries.
        if (u_.log.size() >= kLogLimit) u_.log.erase(u_.log.begin(), u_.log.begin() + kLogLimit / 2);
        u_.log.push_back(std::move(rec));
        lock.unlock();
        closing.reset();
        return ok;
    }

    std::unique_ptr<DriverPipe> OpenPipe(int n) override {
        {
            std::lock_guard lock(u_.m);
            if (n < 0 || static_cast<std::size_t>(n) >= u_.opts.packetSizes.size() || u_.FailingPipe(n))
                return nullptr;
        }
        return std::make_unique<EmulatedPipe>(unit_, n);
    }

private:
    bool ClassRequest(std::unique_lock<std::mutex>& lock, bool dataIn, std::span<const std::uint8_t> in,
                      std::span<std::uint8_t> out, std::size_t& returned, EmulatedRequest& rec,
                      std::unique_ptr<SoundOutput>& closing) {
        const auto block = UnitRequestBlock::Decode(in);
        if (!block) return false;
        if (block->DataIn() != dataIn) return false;
        if ((u_.faults.requestFailMask >> (block->request & 31)) & 1u) return false;

        std::vector<std::uint8_t> answer;
        bool ok = true;
        const std::uint16_t v = block->value;
        switch (block->request) {
        case UNIT_REQ_PLAY:
        case UNIT_REQ_RECORD: {
            const auto m = block->request == UNIT_REQ_PLAY ? EmulatedUnit::Impl::Mode::Play
                                                            : EmulatedUnit::Impl::Mode::Record;
            if (v == 1) {
                if (u_.mode == m) {
                    if (m == EmulatedUnit::Impl::Mode::Play) {
                        closing = u_.EndPlay();
                    } else {
                        u_.mode = EmulatedUnit::Impl::Mode::Idle;
                        u_.soundIn.reset();
                    }
                }
            } else if ((v & 0xFF) == 0 && UnitFrameBytes(v >> 8) > 0) {
                if (u_.mode == EmulatedUnit::Impl::Mode::Play) closing = u_.EndPlay();
                u_.StartStream(m, v >> 8, u_.clock->Now());
            } else {
                ok = false;
            }
            break;
        }
        case UNIT_REQ_SET_RATE:
            u_.rateCode = static_cast<std::uint8_t>(v & 0xFF);
            answer = {static_cast<std::uint8_t>(NominalRate(u_.rateCode) > 0 ? 1 : 0)};
            break;
        case UNIT_REQ_FPGA:
            if (v == 0) {
                u_.configuring = true;
                u_.announced = block->index;
                u_.fpgaCurrent.clear();
            } else if (v == 1 && u_.configuring) {
                u_.configuring = false;
                u_.fpgaImages.push_back(std::move(u_.fpgaCurrent));
                u_.fpgaCurrent.clear();
            }
            break;
        case UNIT_REQ_GET_ID:
            answer = {u_.opts.idByte0, u_.opts.revision};
            break;
        case UNIT_REQ_GET_CAPS:
            answer = {u_.opts.capabilities};
            break;
        case UNIT_REQ_GET_END_MODE:
            if (!(u_.opts.capabilities & UNIT_CAP_END_MODE)) return false;
            answer = {static_cast<std::uint8_t>(u_.opts.endMode >> 8), static_cast<std::uint8_t>(u_.opts.endMode)};
            break;
        case UNIT_REQ_GET_PLAY_PENDING: {
            bool pending = u_.faults.playPendingStuck;
            if (u_.mode == EmulatedUnit::Impl::Mode::Play) {
                pending = pending || static_cast<double>(u_.streamBytes) > u_.progress ||
                          (u_.async[UNIT_PIPE_PLAY].active && !u_.async[UNIT_PIPE_PLAY].complete);
            }
            answer = {0, static_cast<std::uint8_t>(pending ? 1 : 0)};
            break;
        }
        case UNIT_REQ_RECORD_END:
        case UNIT_REQ_SET_OUTPUT:
        case UNIT_REQ_SET_INPUT_GAIN:
        case UNIT_REQ_SET_INPUT:
            break;
        default: {
            // The ROM socket's requests and anything else: the extension.
            std::shared_ptr<EmulatedUnitExtension> extension = u_.extension;
            if (extension) {
                std::vector<std::uint8_t> reply(dataIn ? out.size() : 0, 0);
                lock.unlock();
                ok = extension->ClassRequest(*unit_, *block, rec.data, reply);
                lock.lock();
                answer = std::move(reply);
            } else if (dataIn) {
                answer.assign(out.size(), 0);
            }
            break;
        }
        }
        if (ok && dataIn) {
            returned = std::min(out.size(), answer.size());
            std::copy_n(answer.begin(), returned, out.begin());
            rec.data.assign(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(returned));
        }
        return ok;
    }

    std::shared_ptr<EmulatedUnit> unit_;
    EmulatedUnit::Impl& u_;
    std::string path_;
};

}  // namespace

// ------------------------------------------------------------------ unit

EmulatedUnit::EmulatedUnit(EmulatedUnitOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->clock = options.clock ? options.clock : std::make_shared<FastUnitClock>();
    impl_->opts = std::move(options);
    impl_->opts.clock = impl_->clock;
}

EmulatedUnit::~EmulatedUnit() = default;

UnitClock& EmulatedUnit::Clock() { return *impl_->clock; }

std::vector<std::string> EmulatedUnit::EnumerateUnits() {
    std::lock_guard lock(impl_->m);
    std::vector<std::string> paths;
    if (impl_->unplugged) return paths;
    for (int i = 0; i < impl_->opts.unitCount; ++i) paths.push_back("emulated:" + std::to_string(i));
    return paths;
}

std::unique_ptr<DriverDevice> EmulatedUnit::OpenDevice(const std::string& path) {
    std::lock_guard lock(impl_->m);
    if (impl_->unplugged || impl_->faults.openFails) return nullptr;
    bool known = false;
    for (int i = 0; i < impl_->opts.unitCount; ++i) known = known || path == "emulated:" + std::to_string(i);
    if (!known) return nullptr;
    return std::make_unique<EmulatedDevice>(shared_from_this(), *impl_, path);
}

EmulatedUnitOptions EmulatedUnit::Options() const {
    std::lock_guard lock(impl_->m);
    return impl_->opts;
}

void EmulatedUnit::SetOptions(EmulatedUnitOptions options) {
    std::lock_guard lock(impl_->m);
    options.clock = impl_->clock;
    impl_->opts = std::move(options);
}

void EmulatedUnit::SetFaults(EmulatedFaults faults) {
    std::lock_guard lock(impl_->m);
    impl_->faults = std::move(faults);
}

EmulatedFaults EmulatedUnit::Faults() const {
    std::lock_guard lock(impl_->m);
    return impl_->faults;
}

void EmulatedUnit::SetExtension(std::shared_ptr<EmulatedUnitExtension> extension) {
    std::lock_guard lock(impl_->m);
    impl_->extension = std::move(extension);
}

void EmulatedUnit::SetStreamHook(std::function<void(int, std::int64_t, std::size_t)> hook) {
    std::lock_guard lock(impl_->m);
    impl_->hook = std::move(hook);
}

void EmulatedUnit::Unplug() {
    std::lock_guard lock(impl_->m);
    impl_->unplugged = true;
}

void EmulatedUnit::Replug() {
    std::lock_guard lock(impl_->m);
    impl_->unplugged = false;
    impl_->faults.unplugAfter = -1;
}

std::vector<EmulatedRequest> EmulatedUnit::Requests() const {
    std::lock_guard lock(impl_->m);
    return impl_->log;
}

std::vector<EmulatedRequest> EmulatedUnit::ClassRequests() const {
    std::lock_guard lock(impl_->m);
    std::vector<EmulatedRequest> out;
    for (const EmulatedRequest& r : impl_->log)
        if (r.classRequest) out.push_back(r);
    return out;
}

std::vector<EmulatedTransfer> EmulatedUnit::Transfers() const {
    std::lock_guard lock(impl_->m);
    return impl_->transfers;
}

void EmulatedUnit::ClearLog() {
    std::lock_guard lock(impl_->m);
    impl_->log.clear();
    impl_->transfers.clear();
    impl_->playedAll.clear();
}

std::vector<std::vector<std::uint8_t>> EmulatedUnit::FpgaImages() const {
    std::lock_guard lock(impl_->m);
    return impl_->fpgaImages;
}

std::uint16_t EmulatedUnit::FpgaAnnouncedIndex() const {
    std::lock_guard lock(impl_->m);
    return impl_->announced;
}

std::vector<std::uint8_t> EmulatedUnit::PlayedBytes() const {
    std::lock_guard lock(impl_->m);
    return impl_->playedAll;
}

std::uint8_t EmulatedUnit::RateCodeSet() const {
    std::lock_guard lock(impl_->m);
    return impl_->rateCode;
}

int EmulatedUnit::StreamFormat() const {
    std::lock_guard lock(impl_->m);
    return impl_->format;
}

bool EmulatedUnit::Playing() const {
    std::lock_guard lock(impl_->m);
    return impl_->mode == Impl::Mode::Play;
}

bool EmulatedUnit::Recording() const {
    std::lock_guard lock(impl_->m);
    return impl_->mode == Impl::Mode::Record;
}

int EmulatedUnit::OpenDeviceCount() const {
    std::lock_guard lock(impl_->m);
    return impl_->openDevices;
}

int EmulatedUnit::OpenPipeCount() const {
    std::lock_guard lock(impl_->m);
    return impl_->openPipes;
}

}  // namespace hq
