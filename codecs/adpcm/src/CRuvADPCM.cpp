// The seven C entry points of libCRuvADPCM over its one codec object.
#define CRUVADPCM_BUILDING
#include "CRuvADPCM.h"

#include "AdpcmCodec.h"

namespace {
// Constant-initialised: ready before any caller can reach it.
constinit adpcm::CAdpcmCodec theCodec;
}  // namespace

extern "C" {

int adpcmReset(WAVEFORMATEX format, char method)
{
    return theCodec.Reset(format.wFormatTag, format.nChannels, format.wBitsPerSample,
                          static_cast<signed char>(method));
}

uint32_t adpcmEnc(const void* pcm, unsigned char* code, uint32_t pcmBytes)
{
    return theCodec.Enc(static_cast<const std::uint8_t*>(pcm), code, pcmBytes);
}

uint32_t adpcmDec(const unsigned char* code, void* pcm, uint32_t codeCount)
{
    return theCodec.Dec(code, static_cast<std::uint8_t*>(pcm), codeCount);
}

uint32_t adpcmEva(void* pcm, uint32_t pcmBytes)
{
    return theCodec.Eva(static_cast<std::uint8_t*>(pcm), pcmBytes);
}

void adpcmGetMethod(int method, char* name)
{
    adpcm::CAdpcmCodec::GetMethodName(method, name);
}

int adpcmGetNumMethod(void)
{
    return adpcm::kMethodCount;
}

uint32_t adpcmReturnBytes(int direction, uint32_t bytes)
{
    return theCodec.ReturnBytes(direction, bytes);
}

}  // extern "C"
