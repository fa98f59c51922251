/*
 * Implements CAdpcmCodec, which keeps the kind chosen at Reset, the PCM width, the channel count,
 * and separate encoder and decoder channel states. Reset must come first. Enc, Dec and Eva then
 * turn a byte or code count into a sample count and use DispatchKind plus the width to pick one
 * template instance. That instance walks the samples through ForEachSample, which works on copies
 * of the channel states and stores them back at the end, so the next call continues the stream.
 * Eva uses the encoder states, so previewing and encoding share them.
 */
#include "AdpcmCodec.h"

#include <cstring>

namespace adpcm {
namespace {

// PCM on the caller's side: 16-bit signed little-endian words, or 8-bit
// unsigned bytes standing for the high byte with its top bit inverted.
template <int Bytes>
inline std::int32_t ReadPcm(const std::uint8_t* p)
{
    // Examples: the 16-bit bytes 0x34 0x12 read as 0x1234. For 8-bit samples, 0x80 gives 0, 0xFF
    // gives 127 x 256 = 32512, and 0x00 gives -32768.
    if constexpr (Bytes == 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    else
        return static_cast<std::int8_t>(p[0] ^ 0x80) * 256;
}

template <int Bytes>
inline void WritePcm(std::uint8_t* p, std::int32_t v)
{
    if constexpr (Bytes == 2) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    } else {
        // This inverts ReadPcm for 8-bit samples, keeping only the high byte: 32512 becomes 127,
        // then 0xFF.
        p[0] = static_cast<std::uint8_t>((v >> 8) ^ 0x80);
    }
}

// A decoder channel for a run of samples: a copy of the state.
struct ChannelDecoder {
    // Decoding carries no step size of its own, so this holds only the state copy, unlike
    // ChannelEncoder.
    explicit ChannelDecoder(const AdpcmChannelState& st) : s(st) {}
    void Save(AdpcmChannelState& st) const { st = s; }
    AdpcmChannelState s;
};

// Walks n samples (whole frames) with the channel of each.  The channels
// work on copies of the states: the byte stores into the caller's buffers
// could otherwise alias them and force a reload on every sample.
template <typename Channel, typename F>
inline void ForEachSample(std::uint32_t n, unsigned channels, AdpcmChannelState* states, F&& f)
{
    Channel left(states[0]);
    if (channels == 1) {
        for (std::uint32_t i = 0; i < n; ++i) f(i, left);
    } else {
        Channel right(states[1]);
        // Frames are interleaved, so with two channels samples alternate left and right. The loop
        // takes i and i + 1 together, so n is expected to be whole frames.
        for (std::uint32_t i = 0; i < n; i += 2) {
            f(i, left);
            f(i + 1, right);
        }
        right.Save(states[1]);
    }
    // Saving back is what carries the step index and predictor into the next call.
    left.Save(states[0]);
}

template <int Kind, int Bytes>
void EncodeBuffer(const std::uint8_t* pcm, std::uint8_t* out, std::uint32_t n, unsigned channels,
                  AdpcmChannelState* states)
{
    const auto at = [](std::uint32_t i) { return std::size_t{i}; };
    if constexpr (IsAdpcmKind(Kind) || Kind == KIND_NONLINEAR_PCM) {
        ForEachSample<ChannelEncoder<Kind>>(n, channels, states, [&](std::uint32_t i, ChannelEncoder<Kind>& ch) {
            ch.Encode(ReadPcm<Bytes>(pcm + at(i) * Bytes));
            // One code byte per sample, at the sample's own index, for both channels.
            out[i] = ch.State().code;
        });
    } else if constexpr (Kind == KIND_8BIT_PCM) {
        // 8-bit PCM keeps the high byte: for example, -256 becomes -1, which is 0xFF.
        for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(ReadPcm<Bytes>(pcm + at(i) * Bytes) >> 8);
    } else if constexpr (Kind == KIND_16BIT_PCM) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::int32_t x = ReadPcm<Bytes>(pcm + at(i) * Bytes);
            // 16-bit PCM codes each sample as two bytes, low byte first, so the output is twice n
            // long.
            out[2 * at(i)] = static_cast<std::uint8_t>(x);
            out[2 * at(i) + 1] = static_cast<std::uint8_t>(x >> 8);
        }
    }
    // The G.726 kinds code nothing here.
}

template <int Kind, int Bytes>
void DecodeBuffer(const std::uint8_t* in, std::uint8_t* pcm, std::uint32_t n, unsigned channels,
                  AdpcmChannelState* states)
{
    ForEachSample<ChannelDecoder>(n, channels, states, [&](std::uint32_t i, ChannelDecoder& ch) {
        std::uint8_t* p = pcm + std::size_t{i} * Bytes;
        AdpcmChannelState& st = ch.s;
        if constexpr (IsAdpcmKind(Kind) || Kind == KIND_NONLINEAR_PCM) {
            // Bits above the kind's width are dropped before decoding; for example, a 4-bit kind
            // reads 0xF3 as 3.
            st.code = in[i] & KindMask[Kind];
            DecodeSample<Kind>(st);
            WritePcm<Bytes>(p, st.sample);
        } else if constexpr (Kind == KIND_8BIT_PCM) {
            // The code byte is a signed high byte, so 0xFF becomes -256.
            WritePcm<Bytes>(p, static_cast<std::int8_t>(in[i]) * 256);
        } else if constexpr (Kind == KIND_16BIT_PCM) {
            const std::size_t j = 2 * std::size_t{i};
            // Two code bytes per sample, low first, matching EncodeBuffer's 16-bit PCM layout.
            WritePcm<Bytes>(p, static_cast<std::int16_t>(static_cast<std::uint16_t>(in[j] | (in[j + 1] << 8))));
        }
    });
}

template <int Kind, int Bytes>
void PreviewBuffer(std::uint8_t* pcm, std::uint32_t n, unsigned channels, AdpcmChannelState* states)
{
    if constexpr (IsAdpcmKind(Kind) || Kind == KIND_NONLINEAR_PCM) {
        ForEachSample<ChannelEncoder<Kind>>(n, channels, states, [&](std::uint32_t i, ChannelEncoder<Kind>& ch) {
            std::uint8_t* p = pcm + std::size_t{i} * Bytes;
            ch.Encode(ReadPcm<Bytes>(p));
            WritePcm<Bytes>(p, ch.State().sample);
        });
    } else if constexpr (Kind == KIND_8BIT_PCM && Bytes == 2) {
        // Clearing the low byte of each little-endian word matches what the 8-bit code keeps; for
        // example, 0x1234 becomes 0x1200.
        for (std::uint32_t i = 0; i < n; ++i) pcm[2 * std::size_t{i}] = 0;
    }
    // 8-bit PCM on 8-bit samples, 16-bit PCM and the G.726 kinds leave the
    // samples as they are.
}

}  // namespace

int CAdpcmCodec::Reset(std::uint16_t formatTag, std::uint16_t channelCount,
                       std::uint16_t bitsPerSample, int method)
{
    // Invalid input returns before any state changes, so the previous method and format stay in
    // force.
    if ((bitsPerSample != 8 && bitsPerSample != 16) || (channelCount != 1 && channelCount != 2)
        || method < 0 || method >= static_cast<int>(MethodToKind.size()))
        return -1;
    kind = MethodToKind[method];
    bits = bitsPerSample;
    channels = channelCount;
    // The encoder and decoder states are reset separately, so an encode and a decode can run side
    // by side without disturbing each other.
    for (auto& st : encoder) st.Reset();
    for (auto& st : decoder) st.Reset();
    // A nonzero format tag still leaves the reset done; only the result differs.
    return formatTag == 0 ? 0 : -1;
}

std::uint32_t CAdpcmCodec::Enc(const std::uint8_t* pcm, std::uint8_t* out, std::uint32_t pcmBytes)
{
    // The byte count becomes samples of the current width; for example, 1001 bytes of 16-bit PCM
    // give 500 samples before whole frames are taken.
    const std::uint32_t n = WholeFrames(pcmBytes / (bits / 8));
    DispatchKind(kind, [&](auto k) {
        if (bits == 16) EncodeBuffer<decltype(k)::value, 2>(pcm, out, n, channels, encoder);
        else EncodeBuffer<decltype(k)::value, 1>(pcm, out, n, channels, encoder);
    });
    return n;
}

std::uint32_t CAdpcmCodec::Dec(const std::uint8_t* in, std::uint8_t* pcm, std::uint32_t codeCount)
{
    // One code per sample, so the code count is the sample count. For 16-bit PCM this count still
    // indexes samples, and DecodeBuffer reads two code bytes for each.
    const std::uint32_t n = WholeFrames(codeCount);
    DispatchKind(kind, [&](auto k) {
        if (bits == 16) DecodeBuffer<decltype(k)::value, 2>(in, pcm, n, channels, decoder);
        else DecodeBuffer<decltype(k)::value, 1>(in, pcm, n, channels, decoder);
    });
    return n;
}

std::uint32_t CAdpcmCodec::Eva(std::uint8_t* pcm, std::uint32_t pcmBytes)
{
    const std::uint32_t n = WholeFrames(pcmBytes / (bits / 8));
    DispatchKind(kind, [&](auto k) {
        if (bits == 16) PreviewBuffer<decltype(k)::value, 2>(pcm, n, channels, encoder);
        else PreviewBuffer<decltype(k)::value, 1>(pcm, n, channels, encoder);
    });
    return n;
}

std::uint32_t CAdpcmCodec::ReturnBytes(int direction, std::uint32_t n) const
{
    // p is the number of PCM bytes per sample: 1 or 2.
    const std::uint32_t p = bits / 8;
    // One code byte per sample. For example, 1000 bytes of 16-bit PCM give 500 code bytes, and 500
    // code bytes give 1000 PCM bytes.
    if (IsAdpcmKind(kind) || kind == KIND_8BIT_PCM || kind == KIND_NONLINEAR_PCM)
        return direction == 1 ? n / p : n * p;
    if (kind == KIND_16BIT_PCM)
        return direction == 1 ? (n / p) * 2 : (n / 2) * p;
    // The G.726 kinds and column 14 map a count to itself.
    return n;
}

void CAdpcmCodec::GetMethodName(int method, char* name)
{
    // A method outside the table gives the empty string rather than reading past MethodToKind.
    const char* text = (method >= 0 && method < static_cast<int>(MethodToKind.size()))
                           ? KindName[MethodToKind[method]]
                           : "";
    // name needs room for the longest name, "Non-liner PCM" plus its NUL, which is
    // ADPCM_METHOD_NAME_SIZE bytes.
    std::strcpy(name, text);
}

}  // namespace adpcm
