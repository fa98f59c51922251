/*
 * Codes one voice file for one coding method of the document's chip and keeps the packed result.
 * EncodeVoice drives the whole path: it reads the header, checks the coded size against the byte
 * capacity, and optionally asks for per-voice noise settings. It then grows the shared work
 * buffers, reads the samples into WorkPcmA (and WorkPcmB for a right channel), and may add the
 * noise sine to WorkPcmA. Code turns the samples into packed bytes, and StoreCodes writes them
 * behind a ".pcm" voice or files them in waveCodes_ for a WAV voice, which ReadCodedBack later
 * hands out once.
 */
#include "hq/romf/EncodeVoice.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "CRuvADPCM.h"
#include "hq/ByteSource.h"
#include "hq/romf/CodedSize.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"
#include "hq/romf/VoiceHelpers.h"
#include "hq/WaveFile.h"

#include "ZN9579.h"

namespace hq {

namespace {

// The ".pcm" header of a voice coded here: codedCode, the coded-data flag,
// and the noise-reduction values.
constexpr uint16_t kCodedFlagBit = 0x0002;

// "File read error." with the voice file and why it cannot be read.
std::string VoiceReadError(const std::string& path) {
    // The problem text is chosen by whether the path names a WAV file or a ".pcm" voice file.
    return WithDetail(kMsgFileReadError, PathAndProblem(path, VoiceFileProblem(path, IsNotWaveFile(path) == 0)));
}

}  // namespace

// A new VoiceEncoder starts with this entry unless SetBlockEncoder replaces it.
BlockEncodeFunction LinkedBlockEncoder() { return &zn9579_enc; }

// Example: with WorkCapacity 1000 and all three buffers at 1000 samples, a request for 800 returns
// at once. A request for 1500 replaces each buffer with a zeroed 1500-sample vector and sets
// WorkCapacity to 1500.
bool GrowWorkBuffers(WorksheetDocument& document, int64_t samples, UserPrompt& prompt) {
    const auto fits = [&](const auto& buffer) {
        return static_cast<int64_t>(buffer.size()) >= samples;
    };
    if (samples <= document.WorkCapacity && fits(document.WorkPcmA) && fits(document.WorkPcmB) &&
        fits(document.WorkCodes))
        return true;
    try {
        // Counts above INT32_MAX take the out-of-memory path, which also keeps the int32_t cast of
        // WorkCapacity below in range.
        if (samples > INT32_MAX) throw std::bad_alloc();
        const auto n = static_cast<std::size_t>(samples);
        // Work buffers: their contents need not survive the growth.
        if (document.WorkPcmA.size() < n) document.WorkPcmA = std::vector<int16_t>(n);
        if (document.WorkPcmB.size() < n) document.WorkPcmB = std::vector<int16_t>(n);
        if (document.WorkCodes.size() < n) document.WorkCodes = std::vector<int32_t>(n);
    } catch (const std::bad_alloc&) {
        prompt.Error(OutOfMemoryMessage(kMsgInsufficientMemory));
        return false;
    }
    // std::max keeps WorkCapacity from dropping when the growth path was entered only because one
    // buffer was shorter than a smaller request.
    document.WorkCapacity = std::max(document.WorkCapacity, static_cast<int32_t>(samples));
    return true;
}

// byteCapacity_ stays 0 until SetByteCapacity, so FitsChip bounds nothing by default.
VoiceEncoder::VoiceEncoder(WorksheetDocument& document, UserPrompt& prompt, NoiseReductionAsk* ask)
    : doc_(document), prompt_(prompt), ask_(ask), blockEncoder_(LinkedBlockEncoder()) {}

// The extension picks the header reader. Rejecting a count larger than the file can hold keeps a
// damaged header from sizing the work buffers. Example: a 1,000,000-byte file whose header claims
// 600,000 stereo samples needs 1,200,000 bytes and is refused.
bool VoiceEncoder::ReadVoiceHeader(ByteSource& source, const std::string& path, Voice& voice) {
    voice.wave = IsNotWaveFile(path) == 0;
    int64_t samples = 0;
    if (voice.wave) {
        WaveInfo info;
        info.path = path;
        // The format and the data chunk are all that is needed: the walk
        // stops at the samples and never reads what follows them.
        if (ProbeWaveQuiet(source, info) != WaveError::None) return false;
        samples = info.sampleCount;
        voice.channels = info.stereo ? 2 : 1;
        voice.fs = info.fs;
    } else {
        CQuvoCodedFile file;
        if (!file.ReadHeader(source)) return false;
        samples = file.sampleCount;
        voice.channels = file.stereo ? 2 : 1;
        voice.fs = file.fs;
    }
    // Every sample of every channel takes at least one byte of the file, so
    // a count beyond that comes from a damaged header.
    if (samples < 0 || static_cast<uint64_t>(samples) * voice.channels > source.Size()) return false;
    voice.samples = samples;
    return true;
}

// Example: with a capacity of 1000 bytes, a 2000-sample stereo voice in "4bit ADPCM2" on family 4
// needs 1000 bytes per channel, 2000 in all, and is refused. Family 19 always sizes one channel.
bool VoiceEncoder::FitsChip(const Voice& voice, CodingMethod method) const {
    if (byteCapacity_ <= 0) return true;
    const int32_t family = doc_.Device.RomFamily;
    return CodedSize(method, family, voice.samples, family == kBlockFormatFamily ? 1 : voice.channels) <=
           byteCapacity_;
}

// GrowWorkBuffers must have sized the buffers for voice.samples first. Both readers succeed only
// when they deliver exactly the header's count. When channels is 1, only WorkPcmA is passed.
bool VoiceEncoder::ReadSamples(ByteSource& source, const std::string& path, const Voice& voice) {
    const bool stereo = voice.channels == 2;
    if (voice.wave) {
        WaveInfo info;
        info.path = path;
        // The narrowing is in range because GrowWorkBuffers refuses counts above INT32_MAX.
        info.sampleCount = static_cast<int>(voice.samples);
        info.left = doc_.WorkPcmA.data();
        info.right = stereo ? doc_.WorkPcmB.data() : nullptr;
        info.channelSelect = stereo ? 2 : 0;
        return ReadWaveQuiet(source, info) == WaveError::None && info.sampleCount == voice.samples;
    }
    CQuvoCodedFile file;
    file.channelSelect = kChannelBoth;
    return file.Read(source, doc_.WorkPcmA.data(), stereo ? doc_.WorkPcmB.data() : nullptr,
                     static_cast<uint32_t>(voice.samples)) != 0 &&
           file.sampleCount == voice.samples;
}

// Family 19 codes only WorkPcmA through the block coder into a buffer four bytes longer than
// CodedSize, then trims it back. The stored length is therefore exactly what CodedSize and
// ReadCodedBack compute. The other families reset the ADPCM codec for each channel as mono 16-bit
// and code that channel into its own run of n codes.
bool VoiceEncoder::Code(const Voice& voice, CodingMethod method, std::vector<uint8_t>& packed) {
    const int32_t family = doc_.Device.RomFamily;
    const int64_t n = voice.samples;
    if (family == kBlockFormatFamily) {
        // The chip plays one channel: the left (or only) channel is coded,
        // which is the size the layout reserved.
        if (!blockEncoder_) {
            prompt_.Error(kMsgConvertInitError);
            return false;
        }
        packed.assign(static_cast<std::size_t>(CodedSize(method, family, n, 1)) + 4, 0);
        blockEncoder_(kBlockOpReset, 0, 0, nullptr, 0, nullptr);
        // With no samples the coder only gets the reset, and the trim below leaves packed empty,
        // since CodedSize gives 0 for zero samples.
        if (n > 0)
            blockEncoder_(kBlockOpBuffer, 1, static_cast<char>(BlockCodecKindOf(method)),
                          doc_.WorkPcmA.data(), static_cast<uint32_t>(n), packed.data());
        packed.resize(static_cast<std::size_t>(CodedSize(method, family, n, 1)));
        return true;
    }
    std::vector<uint8_t> codes(static_cast<std::size_t>(n * voice.channels));
    for (int32_t ch = 0; ch < voice.channels; ++ch) {
        WAVEFORMATEX format{};
        format.wFormatTag = 0;
        format.nChannels = 1;
        format.wBitsPerSample = 16;
        if (adpcmReset(format, static_cast<char>(AdpcmMethodOf(method))) != 0) {
            prompt_.Error(kMsgConvertInitError);
            return false;
        }
        const int16_t* pcm = ch == 0 ? doc_.WorkPcmA.data() : doc_.WorkPcmB.data();
        // Codes are laid out channel after channel, as PackCodes expects. Example: 5 stereo
        // samples fill codes 0..4 (left) and 5..9 (right). The length argument is in bytes, two
        // per 16-bit sample.
        const uint32_t coded =
            adpcmEnc(pcm, codes.data() + ch * n, static_cast<uint32_t>(2 * n));
        // Fewer or more than one code per sample is treated as a coding failure.
        if (coded != static_cast<uint32_t>(n)) {
            prompt_.Error(kMsgConvertError);
            return false;
        }
    }
    packed = PackCodes(method, codes, n, voice.channels);
    return true;
}

// A WAV voice's codes replace any earlier entry for the same path and method. A ".pcm" voice gets
// its header re-read from disk, its codedCode and coded-data flag set for the method and family,
// and its noise fields set, all before WriteCodedData.
bool VoiceEncoder::StoreCodes(const std::string& path, const Voice& voice, CodingMethod method,
                              std::vector<uint8_t>&& packed, bool dithered) {
    if (voice.wave) {
        waveCodes_[{path, method}] = std::move(packed);
        return true;
    }
    CQuvoCodedFile file;
    if (!file.ReadHeader(std::filesystem::path(path))) {
        // A header that cannot be read back here is reported as a write error, because the codes
        // are stored into this file.
        prompt_.Error(FileErrorMessage(kMsgFileWriteError, path, FileAccess::Write));
        return false;
    }
    const auto& noise = doc_.NoiseReduction;
    file.codedCode = static_cast<uint16_t>(CodedCodeOf(method, doc_.Device.RomFamily));
    // "8bit ADPCM2" data carry no coded-data bit; a bit left by an earlier
    // coding would make readers take them for 4-bit data.
    file.attribute =
        static_cast<uint16_t>((file.attribute & ~kCodedFlagBit) | CodedDataFlagOf(method));
    // The header records the requested Frequency and Level, not the ActualFrequency the sine was
    // moved to. It records kNoNoise when no sine went in.
    file.noiseFrequency = dithered ? static_cast<uint32_t>(noise.Frequency) : kNoNoise;
    file.noiseLevel = dithered ? noise.Level : 0.0;
    if (!file.WriteCodedData(std::filesystem::path(path), packed, prompt_)) {
        prompt_.Error(WriteErrorMessage(kMsgFileWriteError, path, file.writeError));
        return false;
    }
    return true;
}

// The order matters: the size check comes before any memory is grown, the noise question comes
// before the samples are read, and the samples are read a second time after coding so the buffers
// end without the sine.
int VoiceEncoder::EncodeVoice(const std::string& path, CodingMethod method) {
    if (!IsCodedMethod(method)) return 1;

    // The file stays open for its header, its samples and (after the noise
    // sine) its samples again; nothing behind the samples its header
    // counts is read.
    FileSource source{std::filesystem::path(path)};
    Voice voice;
    if (!source.IsOpen() || !ReadVoiceHeader(source, path, voice)) {
        prompt_.Error(VoiceReadError(path));
        return 0;
    }
    // Forcing one channel here makes FitsChip, ReadSamples and Code all work on the left channel
    // only.
    if (doc_.Device.RomFamily == kBlockFormatFamily) voice.channels = 1;
    // A voice the chip cannot hold sizes no memory.
    if (!FitsChip(voice, method)) {
        prompt_.Error(kMsgOversized);
        return 0;
    }

    auto& noise = doc_.NoiseReduction;
    // Only methods whose ADPCM library method is 0 can take the sine; in the method table these
    // are the "4bit ADPCM" and "3bit ADPCM" rows.
    const bool adpcm1 = AdpcmMethodOf(method) == 0;
    bool noiseOn = adpcm1 && noise.Enabled == 1;
    // Accepted values are written into the document's settings, so the next voice's dialog starts
    // from them. Cancel turns the sine off for this voice only.
    if (noiseOn && noise.Global == 0 && ask_) {
        int32_t frequency = static_cast<int32_t>(noise.Frequency);
        double level = noise.Level;
        if (ask_->AskForVoice(FileNameOf(path), frequency, level)) {
            noise.Frequency = frequency;
            noise.Level = level;
        } else {
            noiseOn = false;  // this voice only
        }
    }

    if (!GrowWorkBuffers(doc_, voice.samples, prompt_)) return 0;
    if (!ReadSamples(source, path, voice)) {
        prompt_.Error(VoiceReadError(path));
        return 0;
    }

    bool dithered = false;
    if (noiseOn) {
        // Only WorkPcmA, the left or only channel, gets the sine.
        const DitherResult r = AddNoiseDither(doc_.WorkPcmA, static_cast<int32_t>(voice.samples),
                                              voice.fs, noise.Frequency, noise.Level);
        // When AddNoiseDither skips the sine, dithered stays false, and the stored header records
        // no noise.
        if (r.applied) {
            dithered = true;
            noise.ActualFrequency = r.actualFrequency;
            noise.CyclesPerSample = r.cyclesPerSample;
            noise.Amplitude = r.amplitude;
        }
    }

    std::vector<uint8_t> packed;
    if (!Code(voice, method, packed)) return 0;

    // The work buffers hold the voice as stored, without the sine.
    if (dithered && !ReadSamples(source, path, voice)) {
        prompt_.Error(VoiceReadError(path));
        return 0;
    }
    return StoreCodes(path, voice, method, std::move(packed), dithered) ? 1 : 0;
}

// For a WAV voice the entry is moved out and erased, so the first call empties it. For a ".pcm"
// voice the length comes from CodedSize with the header's sample count and channels, and it is
// checked against the file size before any memory is sized. Example: family 19, "4bit ADPCM2",
// 1020 samples gives 512 bytes.
bool VoiceEncoder::ReadCodedBack(const std::string& path, CodingMethod method,
                                 std::vector<uint8_t>& out) {
    if (IsNotWaveFile(path) == 0) {
        auto it = waveCodes_.find({path, method});
        if (it == waveCodes_.end()) return false;
        out = std::move(it->second);
        waveCodes_.erase(it);
        return true;
    }
    CQuvoCodedFile file;
    if (!file.ReadHeader(std::filesystem::path(path))) return false;
    const int64_t length =
        CodedSize(method, doc_.Device.RomFamily, file.sampleCount, file.stereo ? 2 : 1);
    if (static_cast<uint64_t>(length) > FileSizeOf(path)) return false;
    std::vector<uint8_t> codes(static_cast<std::size_t>(length));
    std::size_t read = 0;
    if (!file.ReadCodedData(std::filesystem::path(path), codes, static_cast<uint64_t>(length), &read) ||
        read != codes.size())
        return false;
    out = std::move(codes);
    return true;
}

}  // namespace hq
