// The published coders the suite's codecs are checked and timed against,
// reached only through this wrapper: the 4-bit VOX ADPCM coder at 32 kbit/s
// (12-bit samples, two codes per byte, high nibble first) and the G.726
// coder (16-bit linear samples, one code per byte or packed), both from
// spandsp.
#pragma once

#include <cstdint>
#include <span>

namespace peer {

class VoxAdpcmPeer {
public:
    VoxAdpcmPeer();
    ~VoxAdpcmPeer();
    VoxAdpcmPeer(const VoxAdpcmPeer&) = delete;
    VoxAdpcmPeer& operator=(const VoxAdpcmPeer&) = delete;

    // Back to the coder's starting state.
    void Reset();
    // Codes pcm into out (pcm.size() / 2 rounded up bytes); returns bytes written.
    int Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> out);
    // Decodes codes into out (two samples per byte, in 16-bit range with the
    // low four bits 0); returns samples written.
    int Decode(std::span<const std::uint8_t> codes, std::span<std::int16_t> out);

private:
    void* state_ = nullptr;
};

class G726Peer {
public:
    // bits: 2 to 5 bits per code (16 to 40 kbit/s).  packed: the codes
    // packed into bytes, first code in the high bits; else one per byte.
    explicit G726Peer(int bits, bool packed = false);
    ~G726Peer();
    G726Peer(const G726Peer&) = delete;
    G726Peer& operator=(const G726Peer&) = delete;

    void Reset();
    // Returns bytes written.
    int Encode(std::span<const std::int16_t> pcm, std::span<std::uint8_t> out);
    // Returns samples written.
    int Decode(std::span<const std::uint8_t> codes, std::span<std::int16_t> out);

private:
    int bits_;
    bool packed_;
    void* state_ = nullptr;
};

}  // namespace peer
