// The emulated unit's model: the stream buffer, its pacing on the unit's
// clock, the record source and the sound output.
#include "EmulatedModel.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "hq/RateCodeTable.h"
#include "hq/UnitDescriptors.h"

namespace hq {

namespace {

// Entries each log keeps at most.
constexpr std::size_t kLogLimit = 200000;

// The emulated unit's stream model in EmulatedUnit::Impl. Advance moves a byte progress at the
// nominal rate times the frame size. Accept then takes bytes of the outstanding play write into a
// buffer at most playBufferBytes ahead of progress, and Deliver fills the outstanding record read
// with bytes that Generate makes from the record source. StartStream resets all stream state and
// transfers and opens the output or the record source. EndPlay flushes the output, writes the
// optional capture, fails outstanding transfers and hands the output back. Each log drops its
// oldest half when it reaches kLogLimit entries.
template <typename Entry>
void KeepNewest(std::vector<Entry>& log, Entry entry) {
    if (log.size() >= kLogLimit) log.erase(log.begin(), log.begin() + kLogLimit / 2);
    log.push_back(std::move(entry));
}

bool StereoFormat(int format) { return format == UNIT_FMT_STEREO16 || format == UNIT_FMT_STEREO8; }
bool EightBitFormat(int format) { return format == UNIT_FMT_STEREO8 || format == UNIT_FMT_MONO8; }

// A sound output that hands the samples to a function.
class SinkOutput final : public SoundOutput {
public:
    // Used instead of the system sound output when opts.soundSink is set.
    explicit SinkOutput(std::function<void(std::span<const std::uint8_t>)> sink) : sink_(std::move(sink)) {}
    void Write(std::span<const std::uint8_t> wire) override { sink_(wire); }

private:
    std::function<void(std::span<const std::uint8_t>)> sink_;
};

}  // namespace

void EmulatedUnit::Impl::LogRequest(EmulatedRequest request) { KeepNewest(log, std::move(request)); }

void EmulatedUnit::Impl::LogTransfer(EmulatedTransfer transfer) { KeepNewest(transfers, transfer); }

// A nominal rate of 44100 in stereo 16-bit gives 176400 bytes per second; a rate of 0 gives 0.
double EmulatedUnit::Impl::ByteRate() const {
    return static_cast<double>(NominalRate(rateCode)) * UnitFrameBytes(format);
}

// An unplugged unit fails every pipe; otherwise bit `pipe` of the fault mask decides.
bool EmulatedUnit::Impl::FailingPipe(int pipe) const {
    return unplugged || (faults.pipeOpenFailMask >> pipe) & 1u;
}

// streamBytes restarts with each stream, pipeBytes only on IOCTL_UNIT_RESET_STREAM.
void EmulatedUnit::Impl::CountStream(std::size_t n) {
    streamBytes += static_cast<std::int64_t>(n);
    pipeBytes += n;
}

// The result is the bytes moved, or -1 when the transfer was set to fail or unplug at its limit;
// unplugAtLimit also unplugs the whole unit.
void EmulatedUnit::Impl::EndAt(AsyncTransfer& t) {
    t.complete = true;
    if (t.unplugAtLimit) unplugged = true;
    t.result = (t.failAtLimit || t.unplugAtLimit) ? -1 : static_cast<long>(t.done);
}

void EmulatedUnit::Impl::Accept() {
    AsyncTransfer& t = async[UNIT_PIPE_PLAY];
    if (!t.active || t.complete) return;
    // For example, progress 1000.7, a buffer of 4096 and 3000 accepted give room for 2096 bytes,
    // further capped by what remains of the write.
    const auto room = static_cast<std::int64_t>(std::floor(progress)) +
                      static_cast<std::int64_t>(opts.playBufferBytes) - streamBytes;
    const std::size_t take =
        static_cast<std::size_t>(std::clamp<std::int64_t>(room, 0, static_cast<std::int64_t>(t.limit - t.done)));
    if (take > 0) {
        const std::uint8_t* p = t.writeData + t.done;
        // Bytes are kept only when an output or a capture will use them.
        if (soundOut || !opts.playCapturePath.empty()) streamWire.insert(streamWire.end(), p, p + take);
        if (opts.keepPlayedBytes) playedAll.insert(playedAll.end(), p, p + take);
        t.done += take;
        CountStream(take);
    }
    // A write of zero bytes ends on its first Accept.
    if (t.done == t.limit) EndAt(t);
}

void EmulatedUnit::Impl::Deliver() {
    AsyncTransfer& t = async[UNIT_PIPE_RECORD];
    if (!t.active || t.complete) return;
    // Recorded bytes exist only up to progress: progress 500.4 with 300 delivered makes 200
    // available.
    const auto avail = static_cast<std::int64_t>(std::floor(progress)) - streamBytes;
    const std::size_t take =
        static_cast<std::size_t>(std::clamp<std::int64_t>(avail, 0, static_cast<std::int64_t>(t.limit - t.done)));
    if (take > 0) {
        // Generated at stream offset streamBytes so that successive reads continue the same
        // signal.
        Generate(streamBytes, std::span(t.readData + t.done, take));
        t.done += take;
        CountStream(take);
    }
    if (t.done == t.limit) EndAt(t);
}

// Gives one sample of a frame. With a sound input, source is a window starting at frame
// sourceBase: once the asked frame is more than 131072 frames past the base, all but the last
// 65536 frames are dropped, and missing frames are read from the input, padded with zeros when it
// yields fewer.
std::int16_t EmulatedUnit::Impl::SourceSample(std::int64_t frame, int channel) {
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
    // A mono source or a mono format reads channel 0 for every byte.
    const int c = (sourceChannels == 2 && StereoFormat(format)) ? channel : 0;
    const auto at = static_cast<std::size_t>(frame - sourceBase) * channels + static_cast<std::size_t>(c);
    // Past the end of a finite source the result is silence.
    return at < source.size() ? source[at] : 0;
}

// Stream byte o belongs to frame o / fb at position o % fb. In stereo 16-bit (fb 4), o = 4 is
// frame 1, right high byte, and o = 6 is frame 1, left high byte.
void EmulatedUnit::Impl::Generate(std::int64_t offset, std::span<std::uint8_t> out) {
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
            // 8-bit formats carry the sample's high byte, which keeps its sign.
            b = static_cast<std::uint8_t>(static_cast<std::uint16_t>(SourceSample(frame, channel)) >> 8);
            break;
        }
        default:
            break;
        }
        out[i] = b;
    }
}

// Times not after last change nothing. During play, Accept and progress alternate: progress moves
// by at most the time budget and by at most the bytes accepted, so room freed within the same
// interval can take more of the write. The loop ends when the budget is spent or nothing is left
// to play.
void EmulatedUnit::Impl::Advance(Duration now) {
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
            // The output receives bytes up to floor(progress), capped at the end of what
            // streamWire holds.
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
        // With 1000 bytes delivered, a 4096-byte buffer and no read outstanding, progress stops at
        // 5096.
        progress += seconds * ByteRate();
        // Without a read outstanding the unit holds at most its buffer.
        const double ceiling = static_cast<double>(streamBytes) +
                               static_cast<double>(opts.playBufferBytes) +
                               (async[UNIT_PIPE_RECORD].active ? static_cast<double>(async[UNIT_PIPE_RECORD].limit) : 0);
        progress = std::min(progress, ceiling);
        Deliver();
    }
}

// Nanoseconds until the transfer on `pipe` can end at the current rate. A play write needs
// progress within playBufferBytes of its end; a read needs progress to reach its end. A zero rate
// gives kSlice, and an end already reachable gives 1 ns. For example, 1000 bytes still to read at
// 176400 bytes per second give 5668935 ns plus 1.
EmulatedUnit::Impl::Duration EmulatedUnit::Impl::TimeToComplete(int pipe) const {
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

// The rate is fixed from rateCode when the stream starts. soundSink takes precedence over the
// system output, which opens only for a known rate.
void EmulatedUnit::Impl::StartStream(Mode newMode, int newFormat, Duration now) {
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
    const int channels = StereoFormat(format) ? 2 : 1;
    if (newMode == Mode::Play && opts.soundSink)
        soundOut = std::make_unique<SinkOutput>(opts.soundSink);
    else if (newMode == Mode::Play && opts.soundOutput && streamRate > 0)
        soundOut = SoundOutput::Open(streamRate, channels, EightBitFormat(format));
    if (newMode == Mode::Record) {
        source.clear();
        sourceBase = 0;
        sourceChannels = 1;
        switch (opts.recordSource) {
        case RecordSource::Silence: break;
        case RecordSource::Samples:
            source = opts.recordSamples;
            // Channel counts outside 1..2 are clamped.
            sourceChannels = std::clamp(opts.recordSampleChannels, 1, 2);
            break;
        case RecordSource::WavFile: {
            // A file that cannot be read, or memory that runs out while it
            // is read, records silence, as the unit does with nothing at its
            // input.
            int rate = 0;
            bool read = false;
            try {
                read = ReadWav16(opts.recordWavPath, source, sourceChannels, rate);
            } catch (const std::bad_alloc&) {
            }
            if (!read) {
                source.clear();
                sourceChannels = 1;
            }
            break;
        }
        case RecordSource::SoundInput:
            // Without a known rate no input is opened, and the empty source records silence.
            if (streamRate > 0) soundIn = SoundInput::Open(streamRate, channels);
            sourceChannels = channels;
            break;
        }
    }
}

// Flushes everything in streamWire to the output, whatever the progress. A capture has the whole
// stream because Advance trims streamWire only when there is no capture path. Then every
// outstanding transfer fails with -1, the unit goes idle, and the output is handed to the caller.
std::unique_ptr<SoundOutput> EmulatedUnit::Impl::EndPlay() {
    if (soundOut) {
        const std::int64_t end = wireBase + static_cast<std::int64_t>(streamWire.size());
        if (end > soundPos)
            soundOut->Write(std::span(streamWire.data() + (soundPos - wireBase), static_cast<std::size_t>(end - soundPos)));
        soundPos = end;
    }
    if (!opts.playCapturePath.empty() && format >= 0) {
        const int channels = StereoFormat(format) ? 2 : 1;
        std::vector<std::int16_t> samples;
        if (EightBitFormat(format)) {
            // 8-bit bytes are taken as signed and scaled by 256; 16-bit pairs are read high byte
            // first, and an odd trailing byte is dropped.
            for (std::uint8_t b : streamWire) samples.push_back(static_cast<std::int16_t>(static_cast<std::int8_t>(b) * 256));
        } else {
            for (std::size_t i = 0; i + 1 < streamWire.size(); i += 2)
                samples.push_back(static_cast<std::int16_t>((streamWire[i] << 8) | streamWire[i + 1]));
        }
        // Trimmed to whole frames: 5 stereo samples become 4.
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

}  // namespace hq
