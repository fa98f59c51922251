// Writing a 4 MiB ROM image as Intel HEX, beside srec_cat converting the
// same binary image (when srec_cat is installed), and reading it back.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hq/IntelHex.h"

// Passed to posix_spawnp so srec_cat runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// 4 << 20 = 4,194,304 bytes.
constexpr std::size_t kImageSize = 4 << 20;

const std::vector<std::uint8_t>& Image() {
    // Built once with a fixed seed, so every benchmark and every run converts the same bytes.
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> v(kImageSize);
        std::mt19937 rng(1);
        for (auto& b : v) b = static_cast<std::uint8_t>(rng());
        return v;
    }();
    return image;
}

fs::path BenchFolder() {
    static const fs::path folder = [] {
        // A folder per process id keeps concurrent runs from overwriting each other's files.
        fs::path p = fs::temp_directory_path() / ("hq_intelhex_bench." + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

fs::path BinaryFile() {
    // Written once on first use and shared by the stream conversion and srec_cat.
    static const fs::path path = [] {
        fs::path p = BenchFolder() / "image.bin";
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(Image().data()), static_cast<std::streamsize>(Image().size()));
        return p;
    }();
    return path;
}

// The image written to a file, as Create ROM File and the ROM writer do.
void BM_WriteHexFile4MiB(benchmark::State& state) {
    const fs::path out = BenchFolder() / "hq.hex";
    for (auto _ : state) {
        // Truncated each iteration, so every pass writes the whole file from empty.
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        hq::CIntelHex hex;
        hex.SetMode(1);
        if (!hex.Write(Image(), file)) state.SkipWithError("write failed");
        file.close();
    }
    // Throughput counts image bytes, not the larger hex text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(BM_WriteHexFile4MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Create ROM File's form: the binary image file read region by region.
void BM_ConvertBinaryFile4MiB(benchmark::State& state) {
    const fs::path out = BenchFolder() / "hq2.hex";
    const fs::path in = BinaryFile();
    for (auto _ : state) {
        std::ifstream source(in, std::ios::binary);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        hq::CIntelHex hex;
        hex.SetMode(1);
        // The same 4 MiB is given as a source stream and a range from offset 0, so the result
        // matches the in-memory write.
        if (!hex.Write(source, file, 0, kImageSize)) state.SkipWithError("write failed");
        file.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(BM_ConvertBinaryFile4MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// srec_cat converting the same binary file to Intel HEX with 32-byte records.
void BM_SrecCat4MiB(benchmark::State& state) {
    const std::string in = BinaryFile().string();
    const std::string out = (BenchFolder() / "srec.hex").string();
    std::vector<std::string> args = {"srec_cat", in, "-binary", "-o", out, "-intel", "-Output_Block_Size=32"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        // posix_spawnp searches PATH; a failure to start ends the loop, since a skipped benchmark
        // must not keep iterating.
        if (posix_spawnp(&pid, "srec_cat", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("srec_cat is not installed");
            break;
        }
        int status = 0;
        // Waiting inside the loop makes each iteration time a whole srec_cat run, start-up
        // included.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("srec_cat failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(BM_SrecCat4MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadHex4MiB(benchmark::State& state) {
    // The hex text is made once outside the loop, so only parsing is timed.
    std::ostringstream text;
    hq::CIntelHex writer;
    writer.SetMode(1);
    writer.Write(Image(), text);
    const std::string hexText = text.str();
    // 8 MiB, twice the image, so the whole image fits whatever addresses the records carry.
    std::vector<std::uint8_t> buffer(0x800000);
    hq::SilentPrompt prompt;
    for (auto _ : state) {
        std::istringstream in(hexText);
        std::int64_t first = 0;
        std::int64_t last = 0;
        hq::CIntelHex reader;
        if (reader.Read(in, buffer, first, last, prompt) != 0) state.SkipWithError("read failed");
        // Keeps the buffer's contents from being treated as unused, so the parse cannot be
        // optimized away.
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(BM_ReadHex4MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A custom main so the temporary folder is removed after every benchmark has run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error_code, a removal failure is ignored instead of throwing at exit.
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
    return 0;
}
