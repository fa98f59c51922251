// Create ROM File and worksheet open on a full worksheet: 1023 lines on
// KVK3912, each a 0.5 s WAV voice of its own coded as "4bit ADPCM".
//   - Create ROM File beside the pure coding of the same samples (the codec
//     library on samples already in memory); the HEX file it wrote must
//     read back as the coded voices one after the other, then the fill.
//   - Worksheet open beside reading the worksheet file and probing each
//     distinct voice file's header once; the opened worksheet must keep
//     every line as saved.
//   - The peak memory of Create ROM File on that worksheet, and on one voice
//     of 120 KB whose WAV file runs on for 3 GB (a sparse file): the growth
//     of the heap's peak over what it held before is reported beside its
//     bound, the image plus one voice (its samples and codes) and 8 MiB for
//     the rest; above the bound the check fails.
// The ratios at the end are each command's time over its reference.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "CRuvADPCM.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/CodedSize.h"
#include "hq/IntelHex.h"
#include "hq/romf/MakeRomFile.h"
#include "hq/WaveFile.h"
#include "hq/romf/WorksheetFiles.h"

// The heap the program holds and its peak: every allocation is counted.
std::atomic<int64_t> g_heap{0};
std::atomic<int64_t> g_heapPeak{0};

// The replacements pair malloc with free themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const int64_t now = g_heap += static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_heap -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

namespace fs = std::filesystem;
using namespace hq;

constexpr int kLines = 1023;
constexpr uint8_t kBlank = 0xFF;

int32_t Kvk3912() {
    for (int32_t i = 0; i < kDeviceCount; ++i)
        if (std::string(DeviceTable[static_cast<std::size_t>(i)].Model) == "KVK3912") return i;
    return -1;
}

struct Worksheet {
    fs::path folder;
    WorksheetDocument doc;
    std::vector<std::vector<int16_t>> voices;
    int32_t rate = 0;
    std::string rmf;
};

Worksheet& Full() {
    static Worksheet w = [] {
        Worksheet s;
        s.folder = fs::temp_directory_path() / ("hq_romfile_bench." + std::to_string(getpid()));
        fs::create_directories(s.folder);
        s.doc.Device = MakeDeviceParams(Kvk3912());
        s.doc.BlankData = kBlank;
        s.doc.BinaryMake = 0;
        s.rate = AvailableRates(s.doc.Device).front();
        const int n = s.rate / 2;
        for (int i = 0; i < kLines; ++i) {
            std::vector<int16_t> v(static_cast<std::size_t>(n));
            const double step = 0.02 + 0.0003 * i;
            for (int k = 0; k < n; ++k)
                v[static_cast<std::size_t>(k)] =
                    static_cast<int16_t>(9000 * std::sin(k * step) + 3000 * std::sin(k * step * 3.1));
            const std::string path = (s.folder / ("voice" + std::to_string(i) + ".wav")).string();
            WaveInfo info;
            info.fs = s.rate;
            info.sampleCount = n;
            info.path = path;
            info.left = v.data();
            info.stereo = 0;
            if (WriteWaveQuiet(info) != WaveError::None) std::abort();
            WorksheetLine& line = s.doc.Lines[static_cast<std::size_t>(i)];
            InitLine(line);
            line.used = 1;
            line.kind = LineKind::Voice;
            line.phraseNumber = i;
            line.userAddress = i;
            WriteText(line.path, path);
            WriteText(line.name, "voice" + std::to_string(i));
            line.samplingRate = s.rate;
            line.sampleCount = n;
            line.seconds = 0.5;
            line.method = CodingMethod::Adpcm_4bit;
            s.voices.push_back(std::move(v));
        }
        s.rmf = (s.folder / "full.rmf").string();
        SilentPrompt prompt;
        if (WriteWorksheet(s.doc, s.rmf, prompt) != 1) std::abort();
        return s;
    }();
    return w;
}

// The growth of the heap's peak over a benchmark (the resident size would
// hide memory that the allocator kept from an earlier run).
class PeakMemory {
public:
    void Start() {
        before_ = g_heap.load();
        g_heapPeak = before_;
    }
    // Reports the peak's growth beside bound; fails the check above it.
    void Report(benchmark::State& state, int64_t bound) const {
        const int64_t growth = g_heapPeak.load() - before_;
        constexpr double kMiB = 1024.0 * 1024.0;
        state.counters["peak_growth_MiB"] = static_cast<double>(growth) / kMiB;
        state.counters["bound_MiB"] = static_cast<double>(bound) / kMiB;
        if (growth > bound) state.SkipWithError("peak memory above the image plus one voice");
    }

private:
    int64_t before_ = 0;
};

// The bound of the peak: the image, one voice's work buffers (two sample
// buffers and a 32-bit one), its codes before and after packing, and 8 MiB.
int64_t ImagePlusOneVoice(const WorksheetDocument& doc, int64_t samples) {
    return static_cast<int64_t>(doc.UnitSize) * doc.HexFileCount + samples * (2 + 2 + 4 + 1 + 1) + (8 << 20);
}

class Ui : public MakeRomUi {
public:
    std::string hexPath;
    int32_t romSize = 0;
    // No noise reduction: the codes must be those of the samples as stored.
    bool AskNoiseReduction(int32_t& enabled, int32_t&, int32_t&, double&) override {
        enabled = 0;
        return true;
    }
    bool ChooseHexFile(const std::string&, std::string& chosen) override {
        chosen = hexPath;
        return true;
    }
    bool ChooseRomSize(const std::array<bool, kRomSizeCount>&, int32_t& selection) override {
        selection = romSize;
        return true;
    }
};

class NoChooser : public FileChooser {
public:
    std::optional<std::string> ChooseOpenFile(const FileChoice&) override { return std::nullopt; }
};

// Create ROM File on doc once per iteration, its heap's peak reported
// beside the image plus the longest voice; false when a run failed.
bool RunCreateRomFile(benchmark::State& state, WorksheetDocument& doc, Ui& ui, const fs::path& work,
                      int64_t longestVoice) {
    NullProgress progress;
    SilentPrompt prompt(MsgAnswer::Yes);
    PeakMemory peak;
    peak.Start();
    for (auto _ : state) {
        MakeRomFile command(doc, prompt, ui, progress);
        command.SetWorkFolder(work);
        if (command.Run() != MakeRomOutcome::Done) {
            state.SkipWithError("Create ROM File failed");
            return false;
        }
    }
    peak.Report(state, ImagePlusOneVoice(doc, longestVoice));
    return true;
}

// The coded voices one after the other, as the reference coding gives them.
std::vector<uint8_t> CodeAll(const Worksheet& w) {
    std::vector<uint8_t> all;
    std::vector<uint8_t> codes;
    for (const auto& v : w.voices) {
        codes.resize(v.size());
        WAVEFORMATEX format{};
        format.nChannels = 1;
        format.wBitsPerSample = 16;
        adpcmReset(format, static_cast<char>(AdpcmMethodOf(CodingMethod::Adpcm_4bit)));
        adpcmEnc(v.data(), codes.data(), static_cast<uint32_t>(2 * v.size()));
        const auto packed = PackCodes(CodingMethod::Adpcm_4bit, codes, static_cast<int64_t>(v.size()), 1);
        all.insert(all.end(), packed.begin(), packed.end());
    }
    return all;
}

// The reference: the codec library on the samples in memory.
void BM_PureCoding(benchmark::State& state) {
    const Worksheet& w = Full();
    std::vector<uint8_t> all;
    for (auto _ : state) {
        all = CodeAll(w);
        benchmark::DoNotOptimize(all.data());
    }
    if (all.empty()) state.SkipWithError("nothing coded");
}

void BM_CreateRomFile(benchmark::State& state) {
    Worksheet& w = Full();
    WorksheetDocument doc = w.doc;
    Ui ui;
    ui.hexPath = (w.folder / "out.hex").string();
    // The smallest ROM that holds the data in one HEX file.
    const int64_t data = static_cast<int64_t>(kLines) * (w.rate / 2 / 2);
    while (ui.romSize + 1 < kRomSizeCount && RomUnitSize(ui.romSize) < data) ++ui.romSize;
    if (!RunCreateRomFile(state, doc, ui, w.folder / "work", w.rate / 2)) return;
    // The HEX file holds the coded voices in line order, then the fill.
    std::vector<uint8_t> expected = CodeAll(w);
    if (doc.HexFileCount != 1) {
        state.SkipWithError("more than one HEX file");
        return;
    }
    expected.resize(static_cast<std::size_t>(doc.UnitSize), kBlank);
    std::ifstream in(w.folder / "OUT.HEX", std::ios::binary);
    std::vector<uint8_t> image(expected.size(), 0);
    int64_t first = 0, last = -1;
    CIntelHex hex;
    SilentPrompt prompt;
    if (hex.Read(in, image, first, last, prompt) != CIntelHex::kReadOk || image != expected)
        state.SkipWithError("the HEX file is not the coded voices");
}

// One voice of 60000 samples (120 KB) at 8 kHz whose WAV file runs on for
// 3 GB behind its data chunk, on KVK1971.
void BM_CreateRomFileLongTail(benchmark::State& state) {
    const fs::path folder = Full().folder / "tail";
    fs::create_directories(folder);
    constexpr int kSamples = 60000;
    std::vector<int16_t> v(kSamples);
    for (int k = 0; k < kSamples; ++k) v[static_cast<std::size_t>(k)] = static_cast<int16_t>(9000 * std::sin(k * 0.05));
    const std::string path = (folder / "tail.wav").string();
    WaveInfo info;
    info.fs = 8000;
    info.sampleCount = kSamples;
    info.path = path;
    info.left = v.data();
    if (WriteWaveQuiet(info) != WaveError::None) std::abort();
    fs::resize_file(path, fs::file_size(path) + (std::uintmax_t(3) << 30));

    WorksheetDocument doc;
    for (int32_t i = 0; i < kDeviceCount; ++i)
        if (std::string(DeviceTable[static_cast<std::size_t>(i)].Model) == "KVK1971") doc.Device = MakeDeviceParams(i);
    doc.BinaryMake = 0;
    WorksheetLine& line = doc.Lines[0];
    InitLine(line);
    line.used = 1;
    line.kind = LineKind::Voice;
    WriteText(line.path, path);
    WriteText(line.name, "tail");
    line.samplingRate = 8000;
    line.sampleCount = kSamples;
    line.method = CodingMethod::Adpcm_4bit;
    Ui ui;
    ui.hexPath = (folder / "tail.hex").string();
    RunCreateRomFile(state, doc, ui, folder / "work", kSamples);
}

// The reference: the worksheet file read and each distinct voice probed once.
void BM_ReadWorksheetAndProbeVoices(benchmark::State& state) {
    Worksheet& w = Full();
    SilentPrompt prompt;
    int probed = 0;
    for (auto _ : state) {
        WorksheetImage image;
        if (ReadWorksheetImage(w.doc, w.rmf, image, prompt) != 1) {
            state.SkipWithError("read failed");
            return;
        }
        std::set<std::string> paths;
        probed = 0;
        for (const WorksheetLine& line : image.lines) {
            if (line.used == 0 || !paths.insert(ReadText(line.path)).second) continue;
            WaveInfo info;
            info.path = ReadText(line.path);
            VoiceHeaderBlock header;
            probed += ProbeWaveExQuiet(info, &header) == WaveError::None;
        }
    }
    if (probed != kLines) state.SkipWithError("not every voice probed");
}

void BM_OpenWorksheet(benchmark::State& state) {
    Worksheet& w = Full();
    SilentPrompt prompt;
    NoChooser chooser;
    WorksheetDocument doc;
    OpenResult result;
    for (auto _ : state) {
        result = OpenWorksheet(doc, nullptr, w.rmf, prompt, chooser);
        if (!result.ok) {
            state.SkipWithError("open failed");
            return;
        }
    }
    for (int i = 0; i < kLines; ++i) {
        const WorksheetLine& a = doc.Lines[static_cast<std::size_t>(i)];
        if (a.used != 1 || a.sampleCount != w.rate / 2 || ReadText(a.path) != ReadText(w.doc.Lines[static_cast<std::size_t>(i)].path)) {
            state.SkipWithError("the opened worksheet differs from the saved one");
            return;
        }
    }
    if (result.modified) state.SkipWithError("the open changed the worksheet");
}

}  // namespace

BENCHMARK(BM_PureCoding)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateRomFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateRomFileLongTail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadWorksheetAndProbeVoices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenWorksheet)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    const int status = benchratios::RunAndPrintRatios(argc, argv,
        {{"Create ROM File / pure coding", "BM_CreateRomFile/real_time", "BM_PureCoding/real_time", 2.0, true},
         {"Worksheet open / read+probe", "BM_OpenWorksheet/real_time", "BM_ReadWorksheetAndProbeVoices/real_time", 2.0,
          true}});
    std::error_code ec;
    fs::remove_all(Full().folder, ec);
    return status;
}
