// Throughput of the block-format library's 4-bit G.726 (32 kbit/s) on one
// minute of speech-like signal, beside spandsp's G.726 coder (through the
// peer-coder wrapper) with the same packing (two codes per byte, first code
// in the high nibble).  Every case checks what it timed: the code bytes
// must equal the other coder's, and the decoded samples the other
// decoder's.  The ratios at the end are spandsp's time over ours.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchRatios.h"
#include "PeerCoders.h"
#include "TestSignals.h"
#include "ZN9579.h"

namespace {

constexpr int kBits = 4;

const std::vector<std::int16_t>& Minute()
{
    // Speech at a level that keeps the reconstruction within 14 bits, where
    // both decoders give the same samples (spandsp does not saturate).
    static const std::vector<std::int16_t> signal = [] {
        std::vector<std::int16_t> s = testsignals::SpeechLike(60 * 16000);
        for (auto& x : s) x = static_cast<std::int16_t>(x / 2);
        return s;
    }();
    return signal;
}

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Minute().size()));
}

std::vector<std::uint8_t> PeerBytes()
{
    peer::G726Peer g726(kBits, true);
    std::vector<std::uint8_t> bytes(Minute().size() / 2);
    bytes.resize(static_cast<std::size_t>(g726.Encode(Minute(), bytes)));
    return bytes;
}

const std::vector<std::uint8_t>& ReferenceBytes()
{
    static const std::vector<std::uint8_t> bytes = PeerBytes();
    return bytes;
}

std::vector<std::int16_t> PeerDecode(const std::vector<std::uint8_t>& bytes)
{
    peer::G726Peer g726(kBits, true);
    std::vector<std::int16_t> pcm(bytes.size() * 2);
    pcm.resize(static_cast<std::size_t>(g726.Decode(bytes, pcm)));
    return pcm;
}

void BM_zn9579_enc_G726_4bit(benchmark::State& state)
{
    const auto& pcm = Minute();
    std::vector<unsigned char> bytes(pcm.size() / 2 + 4);
    std::uint32_t written = 0;
    for (auto _ : state) {
        zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
        written = zn9579_enc(OP_BUFFER, 1, ZN9579_G726_4BIT, pcm.data(), static_cast<std::uint32_t>(pcm.size()),
                             bytes.data());
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    Finish(state);
    bytes.resize(written);
    if (bytes != ReferenceBytes()) state.SkipWithError("code bytes differ from spandsp's");
}

void BM_zn9579_dec_G726_4bit(benchmark::State& state)
{
    const auto& bytes = ReferenceBytes();
    std::vector<std::int16_t> pcm(bytes.size() * 2);
    for (auto _ : state) {
        zn9579_dec(OP_RESET, 0, 0, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(zn9579_dec(OP_BUFFER, 1, ZN9579_G726_4BIT, bytes.data(),
                                            static_cast<std::uint32_t>(bytes.size()), pcm.data()));
        benchmark::ClobberMemory();
    }
    Finish(state);
    if (pcm != PeerDecode(bytes)) state.SkipWithError("decoded samples differ from spandsp's");
}

void BM_G726PeerEncode(benchmark::State& state)
{
    const auto& pcm = Minute();
    std::vector<std::uint8_t> bytes(pcm.size() / 2);
    peer::G726Peer g726(kBits, true);
    int written = 0;
    for (auto _ : state) {
        g726.Reset();
        written = g726.Encode(pcm, bytes);
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    Finish(state);
    bytes.resize(static_cast<std::size_t>(written));
    if (bytes != ReferenceBytes()) state.SkipWithError("spandsp's codes changed between runs");
}

void BM_G726PeerDecode(benchmark::State& state)
{
    const auto& bytes = ReferenceBytes();
    std::vector<std::int16_t> pcm(bytes.size() * 2);
    peer::G726Peer g726(kBits, true);
    for (auto _ : state) {
        g726.Reset();
        benchmark::DoNotOptimize(g726.Decode(bytes, pcm));
        benchmark::ClobberMemory();
    }
    Finish(state);
    std::vector<std::int16_t> ours(pcm.size());
    zn9579_dec(OP_RESET, 0, 0, nullptr, 0, nullptr);
    zn9579_dec(OP_BUFFER, 1, ZN9579_G726_4BIT, bytes.data(), static_cast<std::uint32_t>(bytes.size()), ours.data());
    if (pcm != ours) state.SkipWithError("decoded samples differ from ours");
}

}  // namespace

BENCHMARK(BM_zn9579_enc_G726_4bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zn9579_dec_G726_4bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G726PeerEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G726PeerDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchratios::RunAndPrintRatios(argc, argv,
        {{"G.726 32k encode vs spandsp", "BM_zn9579_enc_G726_4bit", "BM_G726PeerEncode", 1.5},
         {"G.726 32k decode vs spandsp", "BM_zn9579_dec_G726_4bit", "BM_G726PeerDecode", 1.5}});
}
