// An independent model of the block-format stream for the tests: codes
// interleaved samples with the per-sample coders and packs them as the
// stream format lays them out.
#pragma once

#include <cstdint>
#include <vector>

#include "G726.h"
#include "adpcm/AdpcmCore.h"

namespace streamref {

struct Layout {
    int codesPerByte;
    int slotWidth;
    bool headers;
};

// Any kind not listed, kind 8 included, falls to one code per byte with no block headers.
inline Layout LayoutOf(int kind)
{
    switch (kind) {
    case 0: case 5: return {2, 4, true};
    case 1: case 2: case 3: case 4: return {1, 0, true};
    case 13: return {4, 2, true};
    case 9: return {4, 2, false};
    case 10: case 11: return {2, 4, false};
    default: return {1, 0, false};  // 6, 7, 12
    }
}

struct Coded {
    std::vector<std::uint8_t> stream;          // every byte touched, a last partial byte included
    std::uint32_t completeBytes = 0;           // bytes before a last partial byte (pair)
    std::vector<std::int16_t> reconstruction;  // interleaved, what a decoder plays
};

inline Coded Encode(int kind, int channels, const std::vector<std::int16_t>& pcm)
{
    const Layout layout = LayoutOf(kind);
    const int bits = adpcm::KindBits[kind];
    const unsigned mask = adpcm::KindMask[kind];
    adpcm::AdpcmChannelState st[2];
    g726::G726State enc[2], dec[2];
    Coded out;
    // Only whole frames are coded; a trailing odd sample of a stereo signal is dropped.
    const std::size_t frames = pcm.size() / channels;
    out.reconstruction.resize(frames * channels);
    // Each pass fills one byte per channel with up to codesPerByte frames.
    for (std::size_t f = 0; f < frames; f += layout.codesPerByte) {
        // Headers start each block of channels * 512 bytes; for mono kind 0 they come at byte 0,
        // then after 2 header bytes and 510 code bytes, at byte 512.
        if (layout.headers && out.stream.size() % (channels * 512) == 0) {
            for (int c = 0; c < channels; ++c) {
                out.stream.push_back(static_cast<std::uint8_t>(st[c].stepIndex));
                out.stream.push_back(static_cast<std::uint8_t>(st[c].predictor >> 8));
            }
            out.completeBytes = static_cast<std::uint32_t>(out.stream.size());
        }
        std::uint8_t bytes[2] = {0, 0};
        int used = 0;
        // When the frames run out, the last byte holds fewer codes; used counts how many it got.
        for (int k = 0; k < layout.codesPerByte && f + k < frames; ++k, ++used)
            for (int c = 0; c < channels; ++c) {
                const std::size_t i = (f + k) * channels + c;
                unsigned code;
                if (adpcm::IsG726Kind(kind)) {
                    code = g726::G726Encode(bits, enc[c], pcm[i]);
                    out.reconstruction[i] = g726::G726Decode(bits, dec[c], static_cast<std::uint8_t>(code));
                } else {
                    st[c].sample = pcm[i];
                    adpcm::EncodeSample(kind, st[c]);
                    code = st[c].code;
                    out.reconstruction[i] = static_cast<std::int16_t>(st[c].sample);
                }
                // Codes fill from the top slot down; with four 2-bit slots, k = 0 shifts by 6 and
                // k = 3 by 0.
                bytes[c] = static_cast<std::uint8_t>(bytes[c] | ((code & mask) << ((layout.codesPerByte - 1 - k) * layout.slotWidth)));
            }
        for (int c = 0; c < channels; ++c) out.stream.push_back(bytes[c]);
        // A partial last byte is still pushed to the stream, but completeBytes stops before it.
        if (used == layout.codesPerByte) out.completeBytes = static_cast<std::uint32_t>(out.stream.size());
    }
    return out;
}

}  // namespace streamref
