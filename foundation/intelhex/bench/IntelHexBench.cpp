// Intel HEX reading and writing of a 4 MiB ROM image, the suite's reader and
// writer beside srec_cat, both timed the same way: as whole processes
// (hq_hexconv and srec_cat) converting the same files.  Every case checks
// its output: a binary read back from HEX must equal the image, a HEX file
// written must read back (with the suite's reader) as the image.  In-memory
// cases show the library's own share.  The ratios at the end are srec_cat's
// time over ours.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "hq/IntelHex.h"

// posix_spawnp receives this process's environment through `environ`, so a converter found on PATH
// runs with the same settings.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// 4 << 20 = 4,194,304 bytes, the same size as hq_hexconv's largest readable image of 0x400000
// bytes.
constexpr std::size_t kImageSize = 4 << 20;

// A fixed seed gives the same bytes in every run. The image is built once, on first use, and
// shared by all cases.
const std::vector<std::uint8_t>& Image() {
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> v(kImageSize);
        std::mt19937 rng(1);
        for (auto& b : v) b = static_cast<std::uint8_t>(rng());
        return v;
    }();
    return image;
}

// The folder name includes the process id, so concurrent runs do not share files. main removes the
// folder at exit.
fs::path BenchFolder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("hq_intelhex_bench." + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The suite writer in mode 1 uses type 04 records and its default CR LF line ends. It writes the
// image once, and this text is both the HEX file input and the in-memory read input.
const std::string& HexText() {
    static const std::string text = [] {
        std::ostringstream out;
        hq::CIntelHex writer;
        writer.SetMode(1);
        writer.Write(Image(), out);
        return out.str();
    }();
    return text;
}

fs::path BinaryFile() {
    static const fs::path path = [] {
        fs::path p = BenchFolder() / "image.bin";
        WriteFile(p, std::string(Image().begin(), Image().end()));
        return p;
    }();
    return path;
}

// The image as the suite writes it, the input of both readers.
fs::path HexFile() {
    static const fs::path path = [] {
        fs::path p = BenchFolder() / "image.hex";
        WriteFile(p, HexText());
        return p;
    }();
    return path;
}

// The argument strings are copied because argv needs non-const char*. Run reports success only
// when the child exits normally with status 0.
bool Run(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsImage(const std::string& bytes) {
    return bytes.size() == kImageSize && std::memcmp(bytes.data(), Image().data(), kImageSize) == 0;
}

// A HEX text read back with the suite's reader equals the image.
bool HexIsImage(const std::string& text) {
    std::istringstream in(text);
    // The buffer is twice the image size, so a file whose data runs past the image is still
    // stored; the `last` check then refuses it rather than the read failing.
    std::vector<std::uint8_t> buffer(2 * kImageSize, 0xFF);
    std::int64_t first = 0, last = -1;
    hq::SilentPrompt prompt;
    hq::CIntelHex reader;
    return reader.Read(in, buffer, first, last, prompt) == hq::CIntelHex::kReadOk &&
           last + 1 == static_cast<std::int64_t>(kImageSize) &&
           std::equal(Image().begin(), Image().end(), buffer.begin());
}

// One converter process per iteration; check(output file) afterwards.
template <typename Check>
void Processes(benchmark::State& state, const std::vector<std::string>& args, const fs::path& output, Check check) {
    // One iteration is one whole converter process, spawned and waited for, so its start-up cost
    // is included in the time.
    for (auto _ : state) {
        if (!Run(args)) {
            state.SkipWithError((args[0] + " failed or is not installed").c_str());
            return;
        }
    }
    // Throughput is counted in image bytes, so the reading and writing cases can be compared
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
    // Only the last iteration's output is checked. It is then removed, so a later case cannot
    // check a stale file.
    if (!check(ReadFile(output))) state.SkipWithError("the output is not the image");
    fs::remove(output);
}

void BM_HexReadProcess(benchmark::State& state) {
    const fs::path out = BenchFolder() / "hq.bin";
    Processes(state, {HQ_HEXCONV, "read", HexFile().string(), out.string()}, out, IsImage);
}

void BM_SrecCatHexReadProcess(benchmark::State& state) {
    const fs::path out = BenchFolder() / "srec.bin";
    Processes(state, {"srec_cat", HexFile().string(), "-intel", "-o", out.string(), "-binary"}, out, IsImage);
}

void BM_HexWriteProcess(benchmark::State& state) {
    const fs::path out = BenchFolder() / "hq.hex";
    Processes(state, {HQ_HEXCONV, "write", BinaryFile().string(), out.string()}, out, HexIsImage);
}

void BM_SrecCatHexWriteProcess(benchmark::State& state) {
    const fs::path out = BenchFolder() / "srec.hex";
    // srec_cat writes 32-byte records, the same as the suite writer's kRecordBytes.
    Processes(state,
              {"srec_cat", BinaryFile().string(), "-binary", "-o", out.string(), "-intel", "-Output_Block_Size=32"},
              out, HexIsImage);
}

// The library alone: the image written to a string, and read back from one.
void BM_HexWriteInMemory(benchmark::State& state) {
    std::string text;
    // A new stream and writer are made each iteration, so no writer state carries over between
    // iterations.
    for (auto _ : state) {
        std::ostringstream out;
        hq::CIntelHex hex;
        hex.SetMode(1);
        if (!hex.Write(Image(), out)) state.SkipWithError("write failed");
        text = out.str();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
    if (!HexIsImage(text)) state.SkipWithError("the output is not the image");
}

void BM_HexReadInMemory(benchmark::State& state) {
    // The buffer is 0x800000 = 8 MiB, twice the image, as in HexIsImage.
    std::vector<std::uint8_t> buffer(0x800000);
    hq::SilentPrompt prompt;
    std::int64_t last = -1;
    for (auto _ : state) {
        // Read consumes the stream to its end, so each iteration reads from a fresh stream.
        std::istringstream in(HexText());
        std::int64_t first = 0;
        hq::CIntelHex reader;
        // 0 is kReadOk.
        if (reader.Read(in, buffer, first, last, prompt) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
    // The bytes and the highest address from the final iteration must match the image.
    if (last + 1 != static_cast<std::int64_t>(kImageSize) || !std::equal(Image().begin(), Image().end(), buffer.begin()))
        state.SkipWithError("the bytes read are not the image");
}

}  // namespace

// Real time is used because the process cases spend their time in the children, which this
// process's CPU time would not count.
BENCHMARK(BM_HexReadProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatHexReadProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HexWriteProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCatHexWriteProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HexReadInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HexWriteInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Each entry pairs our case with srec_cat's by benchmark name. The "/real_time" suffix comes
    // from UseRealTime in the registrations.
    const int status = benchratios::RunAndPrintRatios(argc, argv,
        {{"HEX read vs srec_cat", "BM_HexReadProcess/real_time", "BM_SrecCatHexReadProcess/real_time", 5.0},
         {"HEX write vs srec_cat", "BM_HexWriteProcess/real_time", "BM_SrecCatHexWriteProcess/real_time", 0}});
    std::error_code ec;
    // The error_code overload keeps a cleanup failure from throwing, so the benchmark status is
    // still returned.
    fs::remove_all(BenchFolder(), ec);
    return status;
}
