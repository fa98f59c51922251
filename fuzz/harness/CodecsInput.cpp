/*
 * Drives two codec libraries with one input: the zn9579 block-format decoder and encoder, then the
 * ADPCM library's reset, decode, evaluate, encode, method-name and return-bytes calls. Bytes 0 to
 * 7 choose kind, channels, header bytes, method, bit depth and flags, and the rest is the code
 * stream. Only the first zn9579 decode decides the result; every other call is run just to be
 * exercised.
 */
#include <vector>

#include "CRuvADPCM.h"
#include "Harnesses.h"
#include "ZN9579.h"

namespace hq::fuzz {

bool CodecsInput(Input input) {
    // Eight leading bytes plus at least one code byte, so count is never 0.
    if (input.size() < 9) return false;
    const std::uint8_t* data = input.data();
    const char kind = static_cast<char>(data[0] % 16);
    const char channels = static_cast<char>(data[1] % 4);
    const std::uint8_t header[2] = {data[2], data[3]};
    const char method = static_cast<char>(data[4]);
    const std::uint16_t bits = (data[5] & 1) ? 8 : 16;
    const std::uint8_t* body = data + 8;
    const auto count = static_cast<std::uint32_t>(input.size() - 8);

    // Block-format decoder: the stream as it is, then optionally
    // resynchronised from header bytes.
    std::vector<std::int16_t> pcm(std::size_t{count} * 4 + 4);
    // Each decoder pass starts from OP_RESET, so the accepting decode sees no state left by an
    // earlier pass or input.
    zn9579_dec(OP_RESET, 0, 0, nullptr, 0, nullptr);
    const bool accepted = zn9579_dec(OP_BUFFER, channels, kind, body, count, pcm.data()) > 0;
    zn9579_dec(OP_RESET, 0, 0, nullptr, 0, nullptr);
    if (data[6] & 1) {
        // Bit 0 of byte 6 enables this resync and bit 1 picks the first argument for both calls,
        // e.g. byte 6 = 3 passes 2, byte 6 = 1 passes 1.
        zn9579_dec(OP_STEP_INDEX, static_cast<char>(1 + (data[6] >> 1 & 1)), kind, &header[0], 0, nullptr);
        zn9579_dec(OP_PREDICTOR, static_cast<char>(1 + (data[6] >> 1 & 1)), kind, &header[1], 0, nullptr);
    }
    zn9579_dec(OP_BUFFER, channels, kind, body, count, pcm.data());
    zn9579_dec(OP_SAMPLE, channels, kind, body, 1, pcm.data());

    // Block-format encoder on the decoded samples.
    zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
    std::vector<std::uint8_t> stream(pcm.size() * 2 + 4);
    zn9579_enc(OP_BUFFER, channels, kind, pcm.data(), static_cast<std::uint32_t>(pcm.size()), stream.data());

    // ADPCM codec library with whatever format and method.
    WAVEFORMATEX format{};
    format.wFormatTag = data[7] & 1;
    format.nChannels = static_cast<std::uint16_t>(channels);
    format.wBitsPerSample = bits;
    adpcmReset(format, method);
    std::vector<std::uint8_t> out(std::size_t{count} * 4 + 4);
    adpcmDec(body, out.data(), count / 2);
    std::vector<std::uint8_t> buffer(body, body + count);
    adpcmEva(buffer.data(), count);
    std::vector<std::uint8_t> codes(std::size_t{count} * 2 + 4);
    adpcmEnc(buffer.data(), codes.data(), count);
    char name[ADPCM_METHOD_NAME_SIZE];
    adpcmGetMethod(static_cast<signed char>(method), name);
    // Bit 1 of byte 7 is used here, while bit 0 already chose wFormatTag.
    adpcmReturnBytes(data[7] >> 1 & 1, count);
    return accepted;
}

}  // namespace hq::fuzz
