/*
 * Wraps spandsp's VOX and G.726 coders, each object owning one library state through an opaque
 * pointer. Reset frees any old state and makes a fresh one; the constructor calls it and the
 * destructor frees the state. Encode and Decode cap the count passed to spandsp by the room in the
 * output and return spandsp's own count.
 */
#include "PeerCoders.h"

#include <algorithm>

#include <spandsp.h>

namespace peer {

namespace {

constexpr int kVoxRate = 32000;

int Count(std::size_t in, std::size_t room) { return static_cast<int>(std::min(in, room)); }

}  // namespace

VoxAdpcmPeer::VoxAdpcmPeer() { Reset(); }

VoxAdpcmPeer::~VoxAdpcmPeer() { oki_adpcm_free(static_cast<oki_adpcm_state_t*>(state_)); }

void VoxAdpcmPeer::Reset()
{
    if (state_) oki_adpcm_free(static_cast<oki_adpcm_state_t*>(state_));
    state_ = oki_adpcm_init(nullptr, kVoxRate);
}

int VoxAdpcmPeer::Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> out)
{
    // Two codes per byte, so 4 output bytes take at most 8 samples.
    return oki_adpcm_encode(static_cast<oki_adpcm_state_t*>(state_), out.data(), pcm.data(),
                            Count(pcm.size(), out.size() * 2));
}

int VoxAdpcmPeer::Decode(std::span<const std::uint8_t> codes, std::span<std::int16_t> out)
{
    return oki_adpcm_decode(static_cast<oki_adpcm_state_t*>(state_), out.data(), codes.data(),
                            Count(codes.size(), out.size() / 2));
}

G726Peer::G726Peer(int bits, bool packed) : bits_(bits), packed_(packed) { Reset(); }

G726Peer::~G726Peer() { g726_free(static_cast<g726_state_t*>(state_)); }

void G726Peer::Reset()
{
    if (state_) g726_free(static_cast<g726_state_t*>(state_));
    // bits × 8000 is the bit rate, 32000 for 4 bits.
    state_ = g726_init(nullptr, bits_ * 8000, G726_ENCODING_LINEAR,
                       packed_ ? G726_PACKING_LEFT : G726_PACKING_NONE);
}

int G726Peer::Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> out)
{
    // Packed, each byte holds 8 / bits codes: 10 bytes at 3 bits take 80 / 3 = 26 samples.
    const std::size_t room = packed_ ? out.size() * 8 / static_cast<std::size_t>(bits_) : out.size();
    return g726_encode(static_cast<g726_state_t*>(state_), out.data(), pcm.data(), Count(pcm.size(), room));
}

int G726Peer::Decode(std::span<const std::uint8_t> codes, std::span<std::int16_t> out)
{
    // Packed, 10 samples at 4 bits take 10 × 4 / 8 = 5 code bytes.
    const std::size_t room = packed_ ? out.size() * static_cast<std::size_t>(bits_) / 8 : out.size();
    return g726_decode(static_cast<g726_state_t*>(state_), out.data(), codes.data(), Count(codes.size(), room));
}

}  // namespace peer
