/*
 * Opens the default ALSA device without blocking, with interleaved frames and about a fifth of a
 * second of latency, for playing wire bytes or capturing 16-bit samples. Output writes whole
 * frames only, and input appends the frames it gets to the caller's vector. A failed open yields
 * nullptr. The output's destructor switches back to blocking and drains before closing, so queued
 * samples are still played.
 */
#include "EmulatedSound.h"

#include <alsa/asoundlib.h>

namespace hq {

namespace {

// About a fifth of a second of buffering: the emulated unit hands its
// samples over every few milliseconds.
constexpr unsigned kLatencyUs = 200000;

class AlsaOutput final : public SoundOutput {
public:
    AlsaOutput(snd_pcm_t* pcm, int frameBytes) : pcm_(pcm), frameBytes_(frameBytes) {}
    ~AlsaOutput() override {
        snd_pcm_nonblock(pcm_, 0);
        snd_pcm_drain(pcm_);
        snd_pcm_close(pcm_);
    }
    void Write(std::span<const std::uint8_t> wire) override {
        // A trailing partial frame is ignored. Example: 4-byte stereo 16-bit frames and 10 bytes
        // give 2 frames, and the last 2 bytes are not written.
        const snd_pcm_uframes_t frames = wire.size() / static_cast<std::size_t>(frameBytes_);
        if (frames == 0) return;
        // After an error such as an underrun the device is recovered quietly and the write is
        // tried once more; frames not taken are not played.
        snd_pcm_sframes_t r = snd_pcm_writei(pcm_, wire.data(), frames);
        if (r < 0 && snd_pcm_recover(pcm_, static_cast<int>(r), 1) == 0)
            snd_pcm_writei(pcm_, wire.data(), frames);
    }

private:
    snd_pcm_t* pcm_;
    int frameBytes_;
};

class AlsaInput final : public SoundInput {
public:
    AlsaInput(snd_pcm_t* pcm, int channels) : pcm_(pcm), channels_(channels) {}
    ~AlsaInput() override { snd_pcm_close(pcm_); }
    // Grows the vector for all requested frames, then trims it to those read. Example: 2 channels,
    // 100 requested, 30 read: grows by 200 samples, then keeps 60. An error is recovered and
    // counts as 0 frames.
    std::size_t Read(std::vector<std::int16_t>& samples, std::size_t frames) override {
        const std::size_t at = samples.size();
        samples.resize(at + frames * static_cast<std::size_t>(channels_));
        snd_pcm_sframes_t r = snd_pcm_readi(pcm_, samples.data() + at, frames);
        if (r < 0) {
            snd_pcm_recover(pcm_, static_cast<int>(r), 1);
            r = 0;
        }
        samples.resize(at + static_cast<std::size_t>(r) * static_cast<std::size_t>(channels_));
        return static_cast<std::size_t>(r);
    }

private:
    snd_pcm_t* pcm_;
    int channels_;
};

// ALSA reports a missing sound card on stderr; the emulated unit then
// simply drops the samples, so those reports are kept quiet.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* OpenPcm(snd_pcm_stream_t stream, snd_pcm_format_t format, int rate, int channels) {
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", stream, SND_PCM_NONBLOCK) < 0) return nullptr;
    // The 1 lets ALSA resample when the device cannot run at the stream's rate.
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(channels),
                           static_cast<unsigned>(rate), 1, kLatencyUs) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::Open(int rate, int channels, bool eightBit) {
    // The wire puts the most significant byte first, hence the big-endian 16-bit format.
    snd_pcm_t* pcm = OpenPcm(SND_PCM_STREAM_PLAYBACK, eightBit ? SND_PCM_FORMAT_S8 : SND_PCM_FORMAT_S16_BE,
                             rate, channels);
    if (!pcm) return nullptr;
    return std::make_unique<AlsaOutput>(pcm, channels * (eightBit ? 1 : 2));
}

std::unique_ptr<SoundInput> SoundInput::Open(int rate, int channels) {
    // Native-endian samples, since they land directly in int16_t.
    snd_pcm_t* pcm = OpenPcm(SND_PCM_STREAM_CAPTURE, SND_PCM_FORMAT_S16, rate, channels);
    if (!pcm) return nullptr;
    // Capture starts now so frames are ready by the first Read.
    snd_pcm_start(pcm);
    return std::make_unique<AlsaInput>(pcm, channels);
}

}  // namespace hq
