// Throughput of the codec libraries on one minute of speech-like 16 kHz
// mono signal: the ADPCM codec library beside spandsp's OKI/VOX 4-bit
// ADPCM encoder, and the block-format library's G.726 4-bit encoder beside
// spandsp's G.726 encoder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <spandsp.h>

#include "CRuvADPCM.h"
#include "TestSignals.h"
#if defined(HQ_BENCH_ZN9579)
#include "ZN9579.h"
#endif

namespace {

const std::vector<std::int16_t>& Minute()
{
    static const std::vector<std::int16_t> signal = testsignals::SpeechLike(60 * 16000);
    return signal;
}

void Reset(int method)
{
    WAVEFORMATEX format{};
    format.nChannels = 1;
    format.nSamplesPerSec = 16000;
    format.wBitsPerSample = 16;
    adpcmReset(format, static_cast<char>(method));
}

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Minute().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Minute().size() * 2));
}

void BM_adpcmEnc(benchmark::State& state)
{
    const auto& pcm = Minute();
    std::vector<unsigned char> codes(pcm.size());
    for (auto _ : state) {
        Reset(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(adpcmEnc(pcm.data(), codes.data(), static_cast<std::uint32_t>(pcm.size() * 2)));
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_adpcmEva(benchmark::State& state)
{
    const auto& pcm = Minute();
    std::vector<std::int16_t> buffer(pcm.size());
    for (auto _ : state) {
        state.PauseTiming();
        buffer = pcm;
        state.ResumeTiming();
        Reset(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(adpcmEva(buffer.data(), static_cast<std::uint32_t>(buffer.size() * 2)));
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_spandsp_oki_adpcm_encode(benchmark::State& state)
{
    const auto& pcm = Minute();
    std::vector<std::uint8_t> codes(pcm.size() / 2 + 1);
    for (auto _ : state) {
        oki_adpcm_state_t* s = oki_adpcm_init(nullptr, 32000);
        benchmark::DoNotOptimize(oki_adpcm_encode(s, codes.data(), pcm.data(), static_cast<int>(pcm.size())));
        benchmark::ClobberMemory();
        oki_adpcm_free(s);
    }
    Finish(state);
}

#if defined(HQ_BENCH_ZN9579)
void BM_zn9579_enc_G726_4bit(benchmark::State& state)
{
    const auto& pcm = Minute();
    std::vector<unsigned char> codes(pcm.size() / 2 + 1);
    for (auto _ : state) {
        zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(zn9579_enc(OP_BUFFER, 1, ZN9579_G726_4BIT, pcm.data(),
                                            static_cast<std::uint32_t>(pcm.size()), codes.data()));
        benchmark::ClobberMemory();
    }
    Finish(state);
}
BENCHMARK(BM_zn9579_enc_G726_4bit)->Unit(benchmark::kMillisecond);
#endif

void BM_spandsp_g726_encode_4bit(benchmark::State& state)
{
    const auto& pcm = Minute();
    std::vector<std::uint8_t> codes(pcm.size() / 2 + 1);
    for (auto _ : state) {
        g726_state_t* s = g726_init(nullptr, 32000, G726_ENCODING_LINEAR, G726_PACKING_LEFT);
        benchmark::DoNotOptimize(g726_encode(s, codes.data(), pcm.data(), static_cast<int>(pcm.size())));
        benchmark::ClobberMemory();
        g726_free(s);
    }
    Finish(state);
}
BENCHMARK(BM_spandsp_g726_encode_4bit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK(BM_adpcmEnc)->ArgName("method")->Arg(METHOD_4BIT_ADPCM1)->Arg(METHOD_4BIT_ADPCM2)->Arg(METHOD_NONLINEAR_PCM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_adpcmEva)->ArgName("method")->Arg(METHOD_4BIT_ADPCM1)->Arg(METHOD_4BIT_ADPCM2)->Arg(METHOD_NONLINEAR_PCM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spandsp_oki_adpcm_encode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
