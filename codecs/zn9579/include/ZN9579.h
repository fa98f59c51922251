/* ZN9579: the block-format stream coder of the ZN9579 voice chip.
 *
 * 16-bit PCM is coded with the ADPCM coder kinds (and G.726 at 2 to 5
 * bits), packed several codes to a byte and, for the ADPCM kinds, cut into
 * blocks of 512 bytes per channel that open with the coder state of each
 * channel.  One process-wide encoder side and one decoder side, no
 * handles; not reentrant.  The caller owns every buffer. */
#ifndef ZN9579_H
#define ZN9579_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZN9579_BUILDING)
#define ZN9579_API __attribute__((visibility("default")))
#else
#define ZN9579_API
#endif

/* The operation byte. */
enum Zn9579Op {
    OP_RESET = 0,      /* reset the side: coder states, byte and code/sample counts */
    OP_SAMPLE = 1,     /* code (decode) one sample of channel 1 or 2 */
    OP_STEP_INDEX = 2, /* read (set) the step index of channel 1 or 2 */
    OP_PREDICTOR = 3,  /* read (set) the predictor high byte of channel 1 or 2 */
    OP_BUFFER = 4      /* code interleaved samples into the stream (and back) */
};

/* The coder kinds (as in the ADPCM codec library). */
enum Zn9579Kind {
    ZN9579_4BIT_ADPCM2 = 0,
    ZN9579_5BIT_ADPCM2 = 1,
    ZN9579_6BIT_ADPCM2 = 2,
    ZN9579_7BIT_ADPCM2 = 3,
    ZN9579_8BIT_ADPCM2 = 4,
    ZN9579_4BIT_ADPCM1 = 5,
    ZN9579_8BIT_PCM = 6,
    ZN9579_NONLINEAR_PCM = 7,
    ZN9579_16BIT_PCM = 8,
    ZN9579_G726_2BIT = 9,
    ZN9579_G726_3BIT = 10,
    ZN9579_G726_4BIT = 11,
    ZN9579_G726_5BIT = 12,
    ZN9579_2BIT_ADPCM2 = 13
};

/* Encoder side.  channel is the channel number 1 or 2 for OP_SAMPLE,
 * OP_STEP_INDEX and OP_PREDICTOR, the number of channels 1 or 2 for
 * OP_BUFFER.  OP_BUFFER codes count interleaved samples (whole frames
 * only) of kinds 0 to 7 and 9 to 13 and returns the bytes written by this
 * call, block headers included; OP_SAMPLE returns 1; the other operations
 * return 0.  A call with a channel, kind or operation outside these limits
 * does nothing and returns 0. */
ZN9579_API uint32_t zn9579_enc(char op, char channel, char kind, const int16_t* pcm, uint32_t count,
                               unsigned char* out);

/* Decoder side.  OP_BUFFER decodes count stream bytes (whole byte frames
 * only) of kinds 0 to 5 and 9 to 13 and returns the samples written;
 * OP_SAMPLE returns 1; the other operations return 0.  OP_STEP_INDEX and
 * OP_PREDICTOR set a channel's state from block header bytes (the step
 * index clamped to the kind's range); OP_PREDICTOR also sets the byte count
 * to 2 x the channel number, so that decoding goes on with the code bytes
 * of the block. */
ZN9579_API uint32_t zn9579_dec(char op, char channel, char kind, const unsigned char* in, uint32_t count,
                               int16_t* pcm);

#ifdef __cplusplus
}
#endif

#endif
