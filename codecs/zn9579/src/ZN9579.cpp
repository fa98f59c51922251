// The two C entry points of libZN9579 over its encoder and decoder sides.
#define ZN9579_BUILDING
#include "ZN9579.h"

#include "Zn9579Codec.h"

namespace {
// This library's own state; nothing is shared with any other library.
constinit zn9579::Zn9579Encoder theEncoder;
constinit zn9579::Zn9579Decoder theDecoder;

int Arg(char c) { return static_cast<signed char>(c); }
}  // namespace

extern "C" {

uint32_t zn9579_enc(char op, char channel, char kind, const int16_t* pcm, uint32_t count, unsigned char* out)
{
    switch (Arg(op)) {
    case OP_RESET: return theEncoder.Reset();
    case OP_SAMPLE: return theEncoder.Sample(Arg(channel), Arg(kind), pcm, out);
    case OP_STEP_INDEX: return theEncoder.StepIndex(Arg(channel), out);
    case OP_PREDICTOR: return theEncoder.Predictor(Arg(channel), out);
    case OP_BUFFER: return theEncoder.Buffer(Arg(channel), Arg(kind), pcm, count, out);
    default: return 0;
    }
}

uint32_t zn9579_dec(char op, char channel, char kind, const unsigned char* in, uint32_t count, int16_t* pcm)
{
    switch (Arg(op)) {
    case OP_RESET: return theDecoder.Reset();
    case OP_SAMPLE: return theDecoder.Sample(Arg(channel), Arg(kind), in, pcm);
    case OP_STEP_INDEX: return theDecoder.SetStepIndex(Arg(channel), Arg(kind), in);
    case OP_PREDICTOR: return theDecoder.SetPredictor(Arg(channel), in);
    case OP_BUFFER: return theDecoder.Buffer(Arg(channel), Arg(kind), in, count, pcm);
    default: return 0;
    }
}

}  // extern "C"
