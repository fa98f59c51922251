/*
 * Byte-level encoders for families 5 and 7: the bit shuffle of family 5 code bytes, the unpacking
 * and repacking of 3-bit codes in fixed-size blocks, and the 8-byte family 7 phrase entry built
 * from nibbles plus a method and rate code.
 */
#include "hq/romf/Family5to7Formats.h"

#include <algorithm>

#include "hq/romf/ImageBuilder.h"

namespace hq {

// Swaps the nibbles, then exchanges bits 0 and 5 and inverts the bit that lands in bit 0: 0x01
// swaps to 0x10, both bits are 0, and the result is 0x11.
uint8_t Family5Byte(uint8_t coded) {
    const uint8_t s = NibbleSwap(coded);
    const uint8_t bit0 = s & 0x01;
    const uint8_t bit5 = (s >> 5) & 0x01;
    return static_cast<uint8_t>((s & ~0x21) | (bit5 ^ 1) | (bit0 << 5));
}

std::vector<uint8_t> ThreeBitCodes(std::span<const uint8_t> coded, int64_t n) {
    std::vector<uint8_t> codes;
    if (n <= 0) return codes;
    codes.reserve(static_cast<std::size_t>(n));
    // Each coded byte carries two 3-bit codes, in bits 7–5 and 3–1. Decoding stops at n codes or
    // at the end of the input, so a short input gives fewer than n codes.
    for (std::size_t i = 0; static_cast<int64_t>(codes.size()) < n && i < coded.size(); ++i) {
        codes.push_back(static_cast<uint8_t>((coded[i] >> 5) & 0x07));
        if (static_cast<int64_t>(codes.size()) < n)
            codes.push_back(static_cast<uint8_t>((coded[i] >> 1) & 0x07));
    }
    return codes;
}

std::array<uint8_t, kThreeBitBlockBytes> PackThreeBitBlock(
    std::span<const uint8_t, kThreeBitBlockCodes> codes) {
    std::array<uint8_t, kThreeBitBlockBytes> block{};
    int bit = 0;  // next bit position from the start, most significant first
    // All codes but the last are packed three bits each, most significant bit first. The last code
    // is ORed into the low three bits of the final byte.
    for (int c = 0; c < kThreeBitBlockCodes - 1; ++c) {
        for (int k = 2; k >= 0; --k, ++bit) {
            if ((codes[c] >> k) & 1) block[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
        }
    }
    block[kThreeBitBlockBytes - 1] |= codes[kThreeBitBlockCodes - 1] & 0x07;
    return block;
}

std::vector<uint8_t> PackThreeBitBlocks(std::span<const uint8_t> codes) {
    std::vector<uint8_t> out;
    std::array<uint8_t, kThreeBitBlockCodes> block{};
    for (std::size_t first = 0; first < codes.size(); first += kThreeBitBlockCodes) {
        const std::size_t count = std::min<std::size_t>(kThreeBitBlockCodes, codes.size() - first);
        std::copy_n(codes.begin() + first, count, block.begin());
        // A short final block is padded with codes alternating 4, 0, 4, …; the block array is
        // reused, so only the slots past count are rewritten.
        for (std::size_t k = count; k < block.size(); ++k)
            block[k] = (k - count) % 2 == 0 ? 4 : 0;
        const auto packed = PackThreeBitBlock(block);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

uint8_t Family7RateCode(int32_t rateIndex) {
    switch (rateIndex) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    // Index 0 and any index outside 1–3 give code 0.
    default: return 0;
    }
}

namespace {

uint8_t ReverseNibble(uint8_t n) {
    return static_cast<uint8_t>(((n & 1) << 3) | ((n & 2) << 1) | ((n & 4) >> 1) | ((n & 8) >> 3));
}

uint8_t NibbleOf(int32_t value, int index) { return static_cast<uint8_t>((value >> (4 * index)) & 0x0F); }

}  // namespace

std::array<uint8_t, 8> Family7PhraseEntry(const WorksheetLine& line, int32_t rateIndex) {
    // Sixteen nibbles N0..N15; every one but N11 is stored bit-reversed.
    std::array<uint8_t, 16> n{};
    n[0] = NibbleOf(line.attribute[2], 0);
    n[1] = NibbleOf(line.attribute[2], 1);
    // N2–N4 take the low three nibbles of attribute 1 and N6–N8 those of attribute 0; N5, N9, N10
    // and N12–N15 stay zero.
    for (int k = 0; k < 3; ++k) {
        n[2 + k] = NibbleOf(line.attribute[1], k);
        n[6 + k] = NibbleOf(line.attribute[0], k);
    }
    const uint8_t methodCode = line.method == CodingMethod::Adpcm_4bit ? 1 : 0;
    for (int k = 0; k < 16; ++k)
        if (k != 11) n[k] = ReverseNibble(n[k]);
    // N11 is written after the reversal loop, so it stays unreversed: the method flag is in bit 2
    // and the rate code in bits 0–1, e.g. ADPCM at rate index 1 gives (1<<2)|2 = 6.
    n[11] = static_cast<uint8_t>((methodCode << 2) | Family7RateCode(rateIndex));
    std::array<uint8_t, 8> entry{};
    // Nibbles are paired high then low, so N0 becomes the high nibble of byte 0.
    for (int k = 0; k < 8; ++k) entry[k] = static_cast<uint8_t>((n[2 * k] << 4) | n[2 * k + 1]);
    return entry;
}

}  // namespace hq
