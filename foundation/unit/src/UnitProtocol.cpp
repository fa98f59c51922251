/*
 * Converts request blocks and stream states to and from fixed-size byte records, and gives the
 * byte size of one frame for each sample format.
 */
#include "hq/UnitProtocol.h"

#include "hq/Bytes.h"

// FunctionOf and Recipient are inverses over recipients 0 to 3. Any other value maps to 0 or -1,
// and ClassRequestType rejects a -1.
std::uint16_t UnitRequestBlock::FunctionOf(int recipient) {
    switch (recipient) {
    case 0: return 0x1A;
    case 1: return 0x1B;
    case 2: return 0x1C;
    case 3: return 0x1F;
    default: return 0;
    }
}

int UnitRequestBlock::Recipient() const {
    switch (function) {
    case 0x1A: return 0;
    case 0x1B: return 1;
    case 0x1C: return 2;
    case 0x1F: return 3;
    default: return -1;
    }
}

// Bytes not written here, 2 to 3 and 8, stay zero, and Decode never reads them.
std::array<std::uint8_t, UnitRequestBlock::kSize> UnitRequestBlock::Encode() const {
    std::array<std::uint8_t, kSize> b{};
    hq::PutU16(&b[0], function);
    hq::PutU32(&b[4], transferFlags);
    b[9] = request;
    hq::PutU16(&b[10], value);
    hq::PutU16(&b[12], index);
    return b;
}

std::optional<UnitRequestBlock> UnitRequestBlock::Decode(std::span<const std::uint8_t> bytes) {
    // Shorter input is rejected. Bytes beyond kSize are ignored, which lets a class OUT payload
    // follow the block.
    if (bytes.size() < kSize) return std::nullopt;
    UnitRequestBlock r;
    r.function = hq::GetU16(&bytes[0]);
    r.transferFlags = hq::GetU32(&bytes[4]);
    r.request = bytes[9];
    r.value = hq::GetU16(&bytes[10]);
    r.index = hq::GetU16(&bytes[12]);
    return r;
}

std::array<std::uint8_t, UnitStreamState::kSize> UnitStreamState::Encode() const {
    std::array<std::uint8_t, kSize> b{};
    hq::PutU32(&b[0], packets);
    hq::PutU32(&b[4], pending);
    return b;
}

std::optional<UnitStreamState> UnitStreamState::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize) return std::nullopt;
    UnitStreamState s;
    s.packets = hq::GetU32(&bytes[0]);
    s.pending = hq::GetU32(&bytes[4]);
    return s;
}

// Bytes per frame, e.g. 16-bit stereo needs 2 channels of 2 bytes; an unknown format gives 0.
int UnitFrameBytes(int format) {
    switch (format) {
    case UNIT_FMT_STEREO16: return 4;
    case UNIT_FMT_MONO16: return 2;
    case UNIT_FMT_STEREO8: return 2;
    case UNIT_FMT_MONO8: return 1;
    default: return 0;
    }
}
