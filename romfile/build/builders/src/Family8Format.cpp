/*
 * Builds the fixed-format pieces of a family 8 image: the edit ROM table of user-address sequences
 * with its two-byte elements, the 4-byte phrase entries, and the 256-byte control block. Each
 * function returns bytes for the family builder to place at its offsets. The element encoder is
 * driven by the edit ROM walk. The rate code table maps a device rate index onto the code the chip
 * stores. Only three bytes of the control block depend on the device.
 */
#include "hq/romf/Family8Format.h"

#include <algorithm>

#include "hq/romf/EditRomElements.h"

namespace hq {

namespace {

// The control block without its chip bytes, row by row from 0xA00.
constexpr std::array<std::array<uint8_t, 16>, 12> kControlRows{{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xE5, 0x0F, 0xE0, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xE0, 0x14, 0x60, 0x14, 0xE0, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x04, 0x00, 0x0A, 0x80, 0x05, 0x00, 0x0A, 0x80, 0x06, 0x00, 0x0A, 0x80, 0x00, 0x00, 0x0A, 0x80},
    {0x01, 0x00, 0x0A, 0x80, 0x02, 0x00, 0x0A, 0x80, 0x07, 0x00, 0x0A, 0x80, 0x03, 0x00, 0x0A, 0x80},
    {0x00, 0x00, 0x0A, 0x86, 0x40, 0x00, 0x0A, 0x90, 0x80, 0x00, 0x0A, 0xA0, 0x80, 0x00, 0x0A, 0xB2},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x04, 0x9A, 0xBC, 0x45, 0x67, 0x00, 0x08, 0x45, 0x67, 0x01, 0x23, 0x89, 0xAB, 0xCD, 0xF2, 0x00},
    {0x0E, 0x34, 0x45, 0x56, 0x67, 0x65, 0x54, 0x32, 0x10, 0xFE, 0xDC, 0xCE, 0xF0, 0x37, 0x20, 0x00},
    {0x04, 0x03, 0x9A, 0xBC, 0x45, 0x80, 0x04, 0x67, 0x23, 0x01, 0xAB, 0x00, 0x03, 0xF2, 0xCD, 0xAB},
    {0x00, 0x00, 0xFF, 0x0D, 0x00, 0x40, 0x68, 0x7F, 0x68, 0x40, 0x00, 0xC0, 0x98, 0x80, 0x98, 0xC0},
}};
// Offset of the chip bytes inside the block.
constexpr std::size_t kChipBytesAt = 0x61;

uint8_t Bits(int32_t value, int32_t mask) { return static_cast<uint8_t>(value & mask); }

}  // namespace

std::array<uint8_t, 2> Family8Element(const WorksheetLine& line) {
    // An attribute[0] of zero sets bit 7. The low two bits of attribute[3] give the level, which
    // beep elements store inverted: level 1 puts 2 in bits 2–3.
    const uint8_t channel = line.attribute[0] == 0 ? 0x80 : 0x00;
    const int32_t level = line.attribute[3] & 3;
    switch (line.kind) {
    case LineKind::Voice:
        // Voice byte 0 holds 0x60, then attribute[1] bit 0 in bit 4, the low two bits of
        // attribute[2] in bits 2–3 and the level in bits 0–1. Byte 1 is the phrase number cut to 8
        // bits.
        return {static_cast<uint8_t>(channel | 0x60 | Bits(line.attribute[1], 1) << 4 |
                                     Bits(line.attribute[2], 3) << 2 | level),
                static_cast<uint8_t>(line.phraseNumber)};
    case LineKind::Silence:
        return {static_cast<uint8_t>(channel | 0x20), static_cast<uint8_t>(line.attribute[5])};
    case LineKind::Beep:
        return {static_cast<uint8_t>(channel | 0x40 | (3 - level) << 2 | Bits(line.attribute[4], 3)),
                static_cast<uint8_t>(line.attribute[5])};
    }
    // A kind not listed above yields the element 00 00.
    return {0, 0};
}

std::vector<uint8_t> Family8UserAddressTable(std::span<const WorksheetLine> lines,
                                             int32_t userAddressCount) {
    // A non-positive count gives an empty table, and the chained-line walk is skipped.
    const int64_t entries = userAddressCount > 0 ? userAddressCount : 0;
    std::vector<uint8_t> table(static_cast<std::size_t>(entries) * 16, 0);
    // Every entry after the first starts with A0 01, even when no line is chained; entry 0 starts
    // zeroed.
    for (int64_t e = 1; e < entries; ++e) {
        table[e * 16] = 0xA0;
        table[e * 16 + 1] = 0x01;
    }
    if (entries == 0 || !HasChainedLine(lines)) return table;
    // Set only when some used line is chained, before the lines overwrite their slots.
    table[0] = 0x20;
    ForEachEditRomElement(lines, userAddressCount, kFamily8ElementsPerEntry,
                          [&](const WorksheetLine& line, int32_t entry, int32_t element) {
                              const auto bytes = Family8Element(line);
                              // Entries are 16 bytes of two-byte elements: entry 2, element 3
                              // lands at (2*8+3)*2 = 38.
                              const std::size_t at = (static_cast<std::size_t>(entry) * 8 + element) * 2;
                              table[at] = bytes[0];
                              table[at + 1] = bytes[1];
                          });
    return table;
}

uint8_t Family8RateCode(int32_t rateIndex) {
    constexpr std::array<uint8_t, 8> codes{4, 5, 6, 0, 1, 2, 7, 3};
    // Indices outside 0–7 give 0, the same code as index 3.
    return rateIndex >= 0 && rateIndex < 8 ? codes[rateIndex] : 0;
}

std::array<uint8_t, 4> Family8PhraseEntry(const WorksheetLine& line, int32_t rateIndex) {
    // The method goes in the top two bits: 0 for either ADPCM, 1 for 8-bit PCM, and 2 for any
    // other method, such as melody data.
    uint8_t methodBits = 2;
    switch (line.method) {
    case CodingMethod::Adpcm_4bit:
    case CodingMethod::Adpcm_3bit: methodBits = 0; break;
    case CodingMethod::NonlinearPcm8:
    case CodingMethod::StraightPcm8: methodBits = 1; break;
    default: break;
    }
    // The start is stored in three bytes, high byte first, with bit 7 of the high byte cleared,
    // e.g. 0x012345 gives 01 23 45.
    const uint32_t start = static_cast<uint32_t>(line.romStart);
    return {static_cast<uint8_t>(methodBits << 6 | Family8RateCode(rateIndex)),
            static_cast<uint8_t>((start >> 16) & 0x7F), static_cast<uint8_t>(start >> 8),
            static_cast<uint8_t>(start)};
}

std::array<uint8_t, 3> Family8ChipBytes(const DeviceParams& device) {
    // For the kKvk3317 index these bytes stay zero. Otherwise they hold the end-marker address
    // MaxDataSize − 3, high byte first: 0x80000 gives 07 FF FD.
    if (device.DeviceIndex == kKvk3317) return {0, 0, 0};
    const uint32_t marker = static_cast<uint32_t>(device.MaxDataSize - 3);
    return {static_cast<uint8_t>(marker >> 16), static_cast<uint8_t>(marker >> 8),
            static_cast<uint8_t>(marker)};
}

std::array<uint8_t, 256> Family8ControlBlock(const DeviceParams& device) {
    std::array<uint8_t, 256> block{};
    // The 12 fixed rows fill the first 0xC0 bytes and the rest stays zero; the chip bytes then go
    // over the zero row at 0x60.
    for (std::size_t r = 0; r < kControlRows.size(); ++r)
        std::copy(kControlRows[r].begin(), kControlRows[r].end(), block.begin() + 16 * r);
    const auto chip = Family8ChipBytes(device);
    std::copy(chip.begin(), chip.end(), block.begin() + kChipBytesAt);
    return block;
}

}  // namespace hq
