// Throughput of the ADPCM codec library on one minute of speech-like 16 kHz
// mono signal, beside the published 4-bit VOX ADPCM coder (through the
// peer-coder wrapper).  Every case checks what it timed: the codes are
// decoded back by the other side's decoder and must give the same samples
// and a signal near the input; decoded samples must equal the other
// decoder's.  The ratios at the end are the VOX coder's time over ours.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRuvADPCM.h"
#include "PeerCoders.h"
#include "TestSignals.h"

namespace {

// Times adpcmEnc, adpcmDec and adpcmEva for ADPCM1, ADPCM2 and nonlinear PCM, and the VOX peer's
// encode and decode, all on one cached minute of signal. The library keeps one process-wide coder
// state, so every timed pass calls Reset first and starts the same stream again. After timing,
// each case runs its checks outside the timed loop and marks the case failed with SkipWithError.
// The library writes one code per byte and the peer two, so PackHighFirst and UnpackHighFirst
// convert between them. Finish records 960000 samples and 1920000 bytes per iteration.
const std::vector<std::int16_t>& Minute()
{
    // A function-local static is built on the first call only: 60 x 16000 = 960000 samples that
    // every case shares, so making them is never timed.
    static const std::vector<std::int16_t> signal = testsignals::SpeechLike(60 * 16000);
    return signal;
}

void Reset(int method)
{
    // Value-initialised, so wFormatTag is 0 and adpcmReset returns 0; the header says the rate is
    // not read.
    WAVEFORMATEX format{};
    format.nChannels = 1;
    format.nSamplesPerSec = 16000;
    format.wBitsPerSample = 16;
    // Later adpcmEnc, adpcmDec and adpcmEva calls continue from the state set here, which is why
    // each timed pass calls this first.
    adpcmReset(format, static_cast<char>(method));
}

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Minute().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Minute().size() * 2));
}

// Signal-to-noise ratio of decoded against the input, in dB.
double Snr(const std::vector<std::int16_t>& input, const std::vector<std::int16_t>& decoded)
{
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        signal += double(input[i]) * input[i];
        const double e = double(input[i]) - decoded[i];
        noise += e * e;
    }
    // Noise is floored at 1 so equal signals give a finite figure. For example, signal energy 1e10
    // over noise 1e9 gives 10 dB, exactly kMinSnrDb. decoded must be at least as long as input.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

// One code per byte (ours) to two per byte, first code in the high nibble (VOX).
std::vector<std::uint8_t> PackHighFirst(const std::vector<std::uint8_t>& codes)
{
    // (n + 1) / 2 rounds up, so an odd count leaves 0 in the low nibble of the last byte. For
    // example, codes 0xA then 0x3 give the byte 0xA3; bits above the low four are masked off.
    std::vector<std::uint8_t> bytes((codes.size() + 1) / 2);
    for (std::size_t i = 0; i < codes.size(); ++i)
        bytes[i / 2] |= static_cast<std::uint8_t>((codes[i] & 15) << (i % 2 ? 0 : 4));
    return bytes;
}

std::vector<std::uint8_t> UnpackHighFirst(const std::vector<std::uint8_t>& bytes, std::size_t n)
{
    std::vector<std::uint8_t> codes(n);
    // Even i takes the high nibble and odd i the low one. bytes must hold at least (n + 1) / 2
    // entries.
    for (std::size_t i = 0; i < n; ++i) codes[i] = (bytes[i / 2] >> (i % 2 ? 0 : 4)) & 15;
    return codes;
}

std::vector<std::int16_t> OurDecode(int method, const std::vector<std::uint8_t>& codes)
{
    std::vector<std::int16_t> pcm(codes.size());
    // Resetting first means decoding starts from a fresh stream, as the encode that produced the
    // codes did.
    Reset(method);
    adpcmDec(codes.data(), pcm.data(), static_cast<std::uint32_t>(codes.size()));
    return pcm;
}

std::vector<std::int16_t> VoxDecode(const std::vector<std::uint8_t>& bytes, std::size_t n)
{
    std::vector<std::int16_t> pcm(n);
    peer::VoxAdpcmPeer vox;
    vox.Decode(bytes, pcm);
    return pcm;
}

constexpr double kMinSnrDb = 10.0;

// Our codes of the minute, made once for the decode cases.
const std::vector<std::uint8_t>& OurCodes(int method)
{
    // One slot per method number 0..15; an empty slot means the codes for that method are not made
    // yet.
    static std::vector<std::vector<std::uint8_t>> codes(16);
    auto& c = codes[static_cast<std::size_t>(method)];
    if (c.empty()) {
        c.resize(Minute().size());
        Reset(method);
        // adpcmEnc takes a PCM byte count, so 2 bytes per 16-bit sample; it writes one code per
        // sample.
        adpcmEnc(Minute().data(), c.data(), static_cast<std::uint32_t>(Minute().size() * 2));
    }
    return c;
}

void BM_adpcmEnc(benchmark::State& state)
{
    const int method = static_cast<int>(state.range(0));
    const auto& pcm = Minute();
    std::vector<unsigned char> codes(pcm.size());
    for (auto _ : state) {
        Reset(method);
        // DoNotOptimize keeps the returned count, and ClobberMemory makes the code stores count as
        // used, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(adpcmEnc(pcm.data(), codes.data(), static_cast<std::uint32_t>(pcm.size() * 2)));
        benchmark::ClobberMemory();
    }
    Finish(state);
    // This checks the codes from the last timed pass.
    const auto decoded = OurDecode(method, codes);
    if (Snr(pcm, decoded) < kMinSnrDb) state.SkipWithError("decoded codes are far from the input");
    // Only ADPCM1 shares its code format with the VOX peer, so only that method is compared with
    // it.
    if (method == METHOD_4BIT_ADPCM1 && VoxDecode(PackHighFirst(codes), codes.size()) != decoded)
        state.SkipWithError("the VOX decoder reads our codes differently");
}

void BM_adpcmDec(benchmark::State& state)
{
    const int method = static_cast<int>(state.range(0));
    const auto& codes = OurCodes(method);
    std::vector<std::int16_t> pcm(codes.size());
    for (auto _ : state) {
        Reset(method);
        benchmark::DoNotOptimize(adpcmDec(codes.data(), pcm.data(), static_cast<std::uint32_t>(codes.size())));
        benchmark::ClobberMemory();
    }
    Finish(state);
    if (Snr(Minute(), pcm) < kMinSnrDb) state.SkipWithError("decoded samples are far from the input");
    if (method == METHOD_4BIT_ADPCM1 && VoxDecode(PackHighFirst(codes), codes.size()) != pcm)
        state.SkipWithError("the VOX decoder gives other samples");
}

void BM_adpcmEva(benchmark::State& state)
{
    const int method = static_cast<int>(state.range(0));
    const auto& pcm = Minute();
    std::vector<std::int16_t> buffer(pcm.size());
    for (auto _ : state) {
        // adpcmEva overwrites its buffer in place, so the input is copied back before each pass,
        // with the timer stopped.
        state.PauseTiming();
        buffer = pcm;
        state.ResumeTiming();
        Reset(method);
        benchmark::DoNotOptimize(adpcmEva(buffer.data(), static_cast<std::uint32_t>(buffer.size() * 2)));
        benchmark::ClobberMemory();
    }
    Finish(state);
    // The preview must equal encoding and then decoding the same minute, sample for sample.
    if (buffer != OurDecode(method, OurCodes(method)))
        state.SkipWithError("the evaluation differs from coding and decoding");
}

void BM_VoxPeerEncode(benchmark::State& state)
{
    const auto& pcm = Minute();
    // With two codes per byte, pcm.size() / 2 + 1 leaves room for an odd sample count.
    std::vector<std::uint8_t> bytes(pcm.size() / 2 + 1);
    peer::VoxAdpcmPeer vox;
    for (auto _ : state) {
        // The peer keeps its own state and is reset per pass, just as the library is.
        vox.Reset();
        benchmark::DoNotOptimize(vox.Encode(pcm, bytes));
        benchmark::ClobberMemory();
    }
    Finish(state);
    // Our ADPCM1 decoder reads the VOX codes as the VOX decoder does.
    const auto decoded = VoxDecode(bytes, pcm.size());
    if (Snr(pcm, decoded) < kMinSnrDb) state.SkipWithError("decoded codes are far from the input");
    // The packed bytes are split back into one code per byte for the library decoder.
    if (OurDecode(METHOD_4BIT_ADPCM1, UnpackHighFirst(bytes, pcm.size())) != decoded)
        state.SkipWithError("our decoder reads the VOX codes differently");
}

void BM_VoxPeerDecode(benchmark::State& state)
{
    // Packing is done once, outside the timed loop.
    const auto bytes = PackHighFirst(OurCodes(METHOD_4BIT_ADPCM1));
    std::vector<std::int16_t> pcm(Minute().size());
    peer::VoxAdpcmPeer vox;
    for (auto _ : state) {
        vox.Reset();
        benchmark::DoNotOptimize(vox.Decode(bytes, pcm));
        benchmark::ClobberMemory();
    }
    Finish(state);
    if (pcm != OurDecode(METHOD_4BIT_ADPCM1, OurCodes(METHOD_4BIT_ADPCM1)))
        state.SkipWithError("the VOX decoder gives other samples");
}

}  // namespace

// Each Arg registers a case whose name ends in "/method:N"; main builds these names to pair cases.
BENCHMARK(BM_adpcmEnc)->ArgName("method")->Arg(METHOD_4BIT_ADPCM1)->Arg(METHOD_4BIT_ADPCM2)->Arg(METHOD_NONLINEAR_PCM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_adpcmDec)->ArgName("method")->Arg(METHOD_4BIT_ADPCM1)->Arg(METHOD_4BIT_ADPCM2)->Arg(METHOD_NONLINEAR_PCM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_adpcmEva)->ArgName("method")->Arg(METHOD_4BIT_ADPCM1)->Arg(METHOD_4BIT_ADPCM2)->Arg(METHOD_NONLINEAR_PCM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxPeerEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxPeerDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // For example, with METHOD_4BIT_ADPCM1 = 0 the names become "BM_adpcmEnc/method:0" and
    // "BM_adpcmDec/method:0".
    const std::string adpcm1 = "/method:" + std::to_string(METHOD_4BIT_ADPCM1);
    return benchratios::RunAndPrintRatios(argc, argv,
        {{"ADPCM1 encode vs VOX peer", "BM_adpcmEnc" + adpcm1, "BM_VoxPeerEncode", 1.6},
         {"ADPCM1 decode vs VOX peer", "BM_adpcmDec" + adpcm1, "BM_VoxPeerDecode", 1.3}});
}
