/* The public header compiles as C. */
#include "ZN9579.h"

uint32_t Zn9579HeaderIsC_Reset(void)
{
    return zn9579_enc(OP_RESET, 0, ZN9579_4BIT_ADPCM2, 0, 0, 0) + zn9579_dec(OP_RESET, 0, 0, 0, 0, 0);
}
