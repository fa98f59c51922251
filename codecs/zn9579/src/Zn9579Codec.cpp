#include "Zn9579Codec.h"

namespace zn9579 {
namespace {

using adpcm::DispatchKind;
using adpcm::IsAdpcmKind;
using adpcm::IsG726Kind;
using adpcm::KindBits;
using adpcm::KindMask;

bool ValidChannel(int channel) { return channel == 1 || channel == 2; }
bool ValidKind(int kind) { return kind >= 0 && kind < kKinds; }

// The per-sample coder of a kind: the G.726 kinds their own, every other
// kind the ADPCM core's (8-bit PCM as the high byte, sample = code << 8).
template <int Kind>
std::uint8_t EncodeOne(AdpcmChannelState& st, G726State& g, std::int16_t x)
{
    if constexpr (IsG726Kind(Kind)) {
        return g726::G726EncodeSample<KindBits[Kind]>(g, x);
    } else {
        st.sample = x;
        adpcm::EncodeSample<Kind>(st);
        return st.code;
    }
}

template <int Kind>
std::int16_t DecodeOne(AdpcmChannelState& st, G726State& g, std::uint8_t code)
{
    if constexpr (IsG726Kind(Kind)) {
        return g726::G726DecodeSample<KindBits[Kind]>(g, code);
    } else {
        st.code = code & KindMask[Kind];
        adpcm::DecodeSample<Kind>(st);
        return static_cast<std::int16_t>(st.sample);
    }
}

// Whole frames of a count.
std::uint32_t WholeFrames(std::uint32_t count, unsigned channels) { return count - count % channels; }

}  // namespace

// ---- encoder side

std::uint32_t Zn9579Encoder::Reset()
{
    for (auto& st : channel) st.Reset();
    for (auto& g : g726) g726::G726Reset(g);
    byteCount = 0;
    codeCount = 0;
    return 0;
}

std::uint32_t Zn9579Encoder::Sample(int ch, int kind, const std::int16_t* pcm, std::uint8_t* out)
{
    // 16-bit PCM codes like every other kind: the code byte is the low
    // byte of the sample, which the channel keeps as its reconstruction.
    if (!ValidChannel(ch) || !ValidKind(kind)) return 0;
    out[0] = DispatchKind(kind, [&](auto k) { return EncodeOne<decltype(k)::value>(channel[ch - 1], g726[ch - 1], pcm[0]); });
    ++byteCount;
    return 1;
}

std::uint32_t Zn9579Encoder::StepIndex(int ch, std::uint8_t* out) const
{
    if (!ValidChannel(ch)) return 0;
    out[0] = static_cast<std::uint8_t>(channel[ch - 1].stepIndex);
    return 0;
}

std::uint32_t Zn9579Encoder::Predictor(int ch, std::uint8_t* out) const
{
    if (!ValidChannel(ch)) return 0;
    out[0] = static_cast<std::uint8_t>(channel[ch - 1].predictor >> 8);
    return 0;
}

std::uint32_t Zn9579Encoder::Buffer(int channels, int kind, const std::int16_t* pcm, std::uint32_t count,
                                    std::uint8_t* out)
{
    if (!ValidChannel(channels) || !ValidKind(kind) || kind == adpcm::KIND_16BIT_PCM) return 0;
    return DispatchKind(kind, [&](auto k) {
        return BufferOf<decltype(k)::value>(static_cast<unsigned>(channels), pcm, count, out);
    });
}

template <int Kind>
std::uint32_t Zn9579Encoder::BufferOf(unsigned channels, const std::int16_t* pcm, std::uint32_t count,
                                      std::uint8_t* out)
{
    if constexpr (Kind >= kKinds) {
        return 0;
    } else {
        if (channels == 1) return Run<Kind, 1>(pcm, count, out);
        return Run<Kind, 2>(pcm, count, out);
    }
}

template <int Kind, unsigned channels>
std::uint32_t Zn9579Encoder::Run(const std::int16_t* pcm, std::uint32_t count, std::uint8_t* out)
{
    {
        constexpr KindPacking packing = Packing[Kind];
        constexpr unsigned mask = KindMask[Kind];
        // The states are worked on as copies: the byte stores into the
        // caller's buffer could otherwise alias them and force every field
        // back to memory after each code.
        AdpcmChannelState channel[2] = {this->channel[0], this->channel[1]};
        G726State g726[2] = {this->g726[0], this->g726[1]};
        std::uint32_t byteCount = this->byteCount;
        std::uint32_t codeCount = this->codeCount;
        const std::uint32_t n = WholeFrames(count, channels);
        const std::uint32_t block = channels * kBlockBytes;
        const unsigned codesPerGroup = packing.codesPerByte * channels;  // codes of one byte (pair)
        unsigned slotCode = codeCount % codesPerGroup;                   // place of the next code in it
        std::uint32_t pos = 0;
        for (std::uint32_t i = 0; i < n; i += channels) {
            if constexpr (packing.blockHeaders) {
                if (byteCount % block == 0) {
                    for (unsigned c = 0; c < channels; ++c) {
                        out[pos++] = static_cast<std::uint8_t>(channel[c].stepIndex);
                        out[pos++] = static_cast<std::uint8_t>(channel[c].predictor >> 8);
                        byteCount += 2;
                    }
                }
            }
            for (unsigned c = 0; c < channels; ++c) {
                const unsigned code = EncodeOne<Kind>(channel[c], g726[c], pcm[i + c]) & mask;
                const unsigned slotFromTop = slotCode / channels;
                const unsigned shift = (packing.codesPerByte - 1 - slotFromTop) * packing.slotWidth;
                std::uint8_t& byte = out[pos + c];
                if (slotFromTop == 0) byte = static_cast<std::uint8_t>(code << shift);
                else byte = static_cast<std::uint8_t>(byte + (code << shift));
                ++codeCount;
                if (++slotCode == codesPerGroup) {
                    slotCode = 0;
                    pos += channels;
                    byteCount += channels;
                }
            }
        }
        for (unsigned c = 0; c < 2; ++c) {
            this->channel[c] = channel[c];
            this->g726[c] = g726[c];
        }
        this->byteCount = byteCount;
        this->codeCount = codeCount;
        return pos;
    }
}

// ---- decoder side

std::uint32_t Zn9579Decoder::Reset()
{
    for (auto& st : channel) st.Reset();
    for (auto& g : g726) g726::G726Reset(g);
    byteCount = 0;
    sampleCount = 0;
    return 0;
}

std::uint32_t Zn9579Decoder::Sample(int ch, int kind, const std::uint8_t* in, std::int16_t* pcm)
{
    // One byte cannot give back a 16-bit PCM sample.
    if (!ValidChannel(ch) || !ValidKind(kind) || kind == adpcm::KIND_16BIT_PCM) return 0;
    pcm[0] = DispatchKind(kind, [&](auto k) -> std::int16_t {
        if constexpr (decltype(k)::value >= kKinds) return 0;
        else return DecodeOne<decltype(k)::value>(channel[ch - 1], g726[ch - 1], in[0]);
    });
    ++sampleCount;
    return 1;
}

std::uint32_t Zn9579Decoder::SetStepIndex(int ch, int kind, const std::uint8_t* in)
{
    if (!ValidChannel(ch)) return 0;
    // A header byte from a damaged stream must not index past the kind's
    // step table.
    channel[ch - 1].stepIndex = adpcm::ClampStepIndex(kind, static_cast<std::int8_t>(in[0]));
    return 0;
}

std::uint32_t Zn9579Decoder::SetPredictor(int ch, const std::uint8_t* in)
{
    if (!ValidChannel(ch)) return 0;
    channel[ch - 1].predictor = static_cast<std::int8_t>(in[0]) * 256;
    // Decoding goes on behind this channel's header bytes, so the block
    // boundaries of a stereo stream stay where they are.
    byteCount = 2 * static_cast<std::uint32_t>(ch);
    return 0;
}

std::uint32_t Zn9579Decoder::Buffer(int channels, int kind, const std::uint8_t* in, std::uint32_t count,
                                    std::int16_t* pcm)
{
    if (!ValidChannel(channels) || !ValidKind(kind) || !(IsAdpcmKind(kind) || IsG726Kind(kind))) return 0;
    return DispatchKind(kind, [&](auto k) {
        return BufferOf<decltype(k)::value>(static_cast<unsigned>(channels), in, count, pcm);
    });
}

template <int Kind>
std::uint32_t Zn9579Decoder::BufferOf(unsigned channels, const std::uint8_t* in, std::uint32_t count,
                                      std::int16_t* pcm)
{
    if constexpr (Kind >= kKinds) {
        return 0;
    } else {
        if (channels == 1) return Run<Kind, 1>(in, count, pcm);
        return Run<Kind, 2>(in, count, pcm);
    }
}

template <int Kind, unsigned channels>
std::uint32_t Zn9579Decoder::Run(const std::uint8_t* in, std::uint32_t count, std::int16_t* pcm)
{
    {
        constexpr KindPacking packing = Packing[Kind];
        // Copies of the states, as on the encoder side.
        AdpcmChannelState channel[2] = {this->channel[0], this->channel[1]};
        G726State g726[2] = {this->g726[0], this->g726[1]};
        std::uint32_t byteCount = this->byteCount;
        const std::uint32_t n = WholeFrames(count, channels);
        const std::uint32_t block = channels * kBlockBytes;
        std::uint32_t written = 0;
        for (std::uint32_t j = 0; j < n; j += channels, byteCount += channels) {
            if constexpr (packing.blockHeaders) {
                // Header bytes: skipped; a decoder that starts at a block takes
                // the state through OP_STEP_INDEX and OP_PREDICTOR.
                if (byteCount % block < channels * 2) continue;
            }
            for (int slot = packing.codesPerByte - 1; slot >= 0; --slot)
                for (unsigned c = 0; c < channels; ++c) {
                    const auto code = static_cast<std::uint8_t>(in[j + c] >> (slot * packing.slotWidth));
                    pcm[written++] = DecodeOne<Kind>(channel[c], g726[c], code);
                }
        }
        for (unsigned c = 0; c < 2; ++c) {
            this->channel[c] = channel[c];
            this->g726[c] = g726[c];
        }
        this->byteCount = byteCount;
        sampleCount += written;
        return written;
    }
}

}  // namespace zn9579
