#include "hq/romf/CodedSize.h"

#include <array>

#include "hq/CeilDiv.h"

namespace hq {

namespace {

// One row per CodingMethod 0..11; adpcm -1 marks the methods that are not
// coded by the encoder.
struct MethodRow {
    int8_t adpcm;      // ADPCM codec library method
    int8_t kind19;     // block-format codec kind
    int8_t code19;     // codedCode for family 19
    int8_t code;       // codedCode for the other families
    uint8_t flag;      // coded-data flag of the voice header's attribute
    uint8_t perByte;   // codes per packed byte
    uint8_t mask;      // mask of a one-per-byte code
};

constexpr std::array<MethodRow, kCodingMethodCount> kMethods{{
    {1, 13, 15, 6, 2, 4, 0x03},    // 0 "2bit ADPCM2"
    {2, 0, 11, 2, 2, 2, 0x0F},     // 1 "4bit ADPCM2"
    {-1, -1, -1, -1, 0, 0, 0},     // 2 "8bit Nonlinear PCM"
    {-1, -1, -1, -1, 0, 0, 0},     // 3 "8bit Straight PCM"
    {-1, -1, -1, -1, 0, 0, 0},     // 4 "16bit Straight PCM"
    {0, 5, 10, 0, 2, 2, 0x0F},     // 5 "4bit ADPCM"
    {0, 5, 10, 1, 2, 2, 0x0F},     // 6 "3bit ADPCM" (4-bit codes, reduced by its builder)
    {3, 1, 12, 3, 2, 1, 0x1F},     // 7 "5bit ADPCM2"
    {4, 2, 13, 4, 2, 1, 0x3F},     // 8 "6bit ADPCM2"
    {5, 3, 14, 5, 2, 1, 0x7F},     // 9 "7bit ADPCM2"
    {-1, -1, -1, -1, 0, 0, 0},     // 10 "Melody"
    {6, 4, 16, 0, 0, 1, 0xFF},     // 11 "8bit ADPCM2"
}};

const MethodRow* RowOf(CodingMethod method) {
    auto index = static_cast<std::size_t>(method);
    if (index >= kMethods.size() || kMethods[index].adpcm < 0) return nullptr;
    return &kMethods[index];
}

}  // namespace

bool IsCodedMethod(CodingMethod method) { return RowOf(method) != nullptr; }

int32_t AdpcmMethodOf(CodingMethod method) {
    const MethodRow* row = RowOf(method);
    return row ? row->adpcm : -1;
}

int32_t BlockCodecKindOf(CodingMethod method) {
    const MethodRow* row = RowOf(method);
    return row ? row->kind19 : -1;
}

int32_t CodedCodeOf(CodingMethod method, int32_t romFamily) {
    const MethodRow* row = RowOf(method);
    if (!row) return -1;
    return romFamily == kBlockFormatFamily ? row->code19 : row->code;
}

uint16_t CodedDataFlagOf(CodingMethod method) {
    const MethodRow* row = RowOf(method);
    return row ? row->flag : 0;
}

int64_t CodedSize(CodingMethod method, int32_t romFamily, int64_t samples, int32_t channels) {
    const MethodRow* row = RowOf(method);
    if (!row || samples <= 0) return 0;
    const int64_t perChannel = CeilDiv(samples, row->perByte);
    if (romFamily == kBlockFormatFamily) return perChannel + 2 * CeilDiv(perChannel, 510);
    return (channels == 2 ? 2 : 1) * perChannel;
}

std::vector<uint8_t> PackCodes(CodingMethod method, std::span<const uint8_t> codes, int64_t samples,
                               int32_t channels) {
    const MethodRow* row = RowOf(method);
    if (!row || samples <= 0) return {};
    const int32_t c = channels == 2 ? 2 : 1;
    const int64_t perChannel = CeilDiv(samples, row->perByte);
    std::vector<uint8_t> out(static_cast<std::size_t>(perChannel * c), 0);
    if (codes.size() < static_cast<std::size_t>(samples * c)) return {};
    for (int32_t ch = 0; ch < c; ++ch) {
        const uint8_t* in = codes.data() + ch * samples;
        uint8_t* dst = out.data() + ch * perChannel;
        for (int64_t i = 0; i < samples; ++i) {
            const uint8_t code = in[i] & row->mask;
            switch (row->perByte) {
                case 4:  // first code in bits 7-6
                    dst[i / 4] |= static_cast<uint8_t>(code << (6 - 2 * (i % 4)));
                    break;
                case 2:  // first code in the low nibble
                    dst[i / 2] |= static_cast<uint8_t>(code << (4 * (i % 2)));
                    break;
                default:
                    dst[i] = code;
                    break;
            }
        }
    }
    return out;
}

}  // namespace hq
