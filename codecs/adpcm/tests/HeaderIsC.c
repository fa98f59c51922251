/* The public header compiles as C, with the record's layout fixed. */
#include <stddef.h>

#include "CRuvADPCM.h"

/* Fails the build unless the record is exactly 18 bytes, so its fields pack with no padding;
   4-byte alignment of the 32-bit rate fields would make it 20. */
_Static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes");
_Static_assert(offsetof(WAVEFORMATEX, nChannels) == 2, "nChannels at 2");
_Static_assert(offsetof(WAVEFORMATEX, nSamplesPerSec) == 4, "nSamplesPerSec at 4");
_Static_assert(offsetof(WAVEFORMATEX, nAvgBytesPerSec) == 8, "nAvgBytesPerSec at 8");
_Static_assert(offsetof(WAVEFORMATEX, nBlockAlign) == 12, "nBlockAlign at 12");
_Static_assert(offsetof(WAVEFORMATEX, wBitsPerSample) == 14, "wBitsPerSample at 14");
_Static_assert(offsetof(WAVEFORMATEX, cbSize) == 16, "cbSize at 16");

int HeaderIsC_ResetMono16(char method)
{
    /* Mono, 16000 Hz, 16-bit: 32000 bytes per second (16000 × 2) and a 2-byte block, with no extra
       bytes. */
    WAVEFORMATEX format = {0, 1, 16000, 32000, 2, 16, 0};
    return adpcmReset(format, method);
}

int HeaderIsC_NumMethods(void)
{
    return adpcmGetNumMethod();
}
