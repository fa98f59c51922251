/* CRuvADPCM: encoding, decoding and chip-sound preview of voice data.
 *
 * One process-wide coder state, no handles: adpcmReset starts a stream and
 * later calls continue it.  Not reentrant; call from one thread only.  The
 * caller owns every buffer.  PCM is 8-bit unsigned or 16-bit signed
 * little-endian, channels interleaved frame by frame (left, right). */
#ifndef CRUVADPCM_H
#define CRUVADPCM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(CRUVADPCM_BUILDING)
#define CRUVADPCM_API __attribute__((visibility("default")))
#else
#define CRUVADPCM_API
#endif

/* The 18-byte wave format record; only wFormatTag, nChannels and
 * wBitsPerSample are read. */
#pragma pack(push, 1)
typedef struct tWAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
} WAVEFORMATEX;
#pragma pack(pop)

/* Method numbers (also the "Monitor" setting of the wave editor and
 * composite playback); 10 to 15 code like METHOD_4BIT_ADPCM2. */
enum AdpcmMethod {
    METHOD_4BIT_ADPCM1 = 0,
    METHOD_2BIT_ADPCM2 = 1,
    METHOD_4BIT_ADPCM2 = 2,
    METHOD_5BIT_ADPCM2 = 3,
    METHOD_6BIT_ADPCM2 = 4,
    METHOD_7BIT_ADPCM2 = 5,
    METHOD_8BIT_ADPCM2 = 6,
    METHOD_NONLINEAR_PCM = 7,
    METHOD_8BIT_PCM = 8,
    METHOD_16BIT_PCM = 9
};

/* Longest method name, NUL included. */
#define ADPCM_METHOD_NAME_SIZE 14

/* Selects the method and the PCM format and resets all coder states.
 * Returns 0, or -1 when wFormatTag is not 0 (the reset is done all the
 * same) or when the format or method cannot be coded (8 or 16 bits, 1 or 2
 * channels, method 0..15; nothing changes then). */
CRUVADPCM_API int adpcmReset(WAVEFORMATEX format, char method);

/* Codes pcmBytes bytes of PCM; one code byte per sample (two for
 * 16-bit PCM).  Returns the number of samples coded, all channels counted;
 * only whole frames are coded. */
CRUVADPCM_API uint32_t adpcmEnc(const void* pcm, unsigned char* code, uint32_t pcmBytes);

/* Decodes codeCount codes into PCM.  Returns the number of samples
 * written; only whole frames are decoded. */
CRUVADPCM_API uint32_t adpcmDec(const unsigned char* code, void* pcm, uint32_t codeCount);

/* Replaces each sample in place by what the chip plays back.  Returns the
 * number of samples processed; only whole frames are processed. */
CRUVADPCM_API uint32_t adpcmEva(void* pcm, uint32_t pcmBytes);

/* Writes the method's NUL-terminated name (at most ADPCM_METHOD_NAME_SIZE
 * bytes) into name; an empty name for a method outside 0..15. */
CRUVADPCM_API void adpcmGetMethod(int method, char* name);

/* The number of methods: 10. */
CRUVADPCM_API int adpcmGetNumMethod(void);

/* direction 1: PCM byte count to code byte count; any other direction:
 * code byte count to PCM byte count, for the method and format of the
 * last reset. */
CRUVADPCM_API uint32_t adpcmReturnBytes(int direction, uint32_t bytes);

#ifdef __cplusplus
}
#endif

#endif
