// Benchmarks of the editing operations (never run by CTest):
//  - Change Fs 44100 -> 8000 Hz on a one-minute voice, next to sox's
//    resampling of the same samples as a reference figure (skipped when sox
//    is not installed);
//  - Cut, Paste and Undo on a 10-minute voice.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "hq/Prompt.h"
#include "hq/WaveFile.h"
#include "hq/wedt/Resampler.h"
#include "hq/wedt/WaveEdits.h"

namespace {

using namespace hq::wedt;

// A voice-like signal: a few harmonics with a slow envelope.
std::vector<std::int16_t> Voice(std::int64_t n, int fs) {
    std::vector<std::int16_t> v(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = double(i) / fs;
        const double env = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
        const double s = std::sin(2 * std::numbers::pi * 180 * t) + 0.5 * std::sin(2 * std::numbers::pi * 360 * t) +
                         0.25 * std::sin(2 * std::numbers::pi * 1100 * t);
        v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(9000.0 * env * s);
    }
    return v;
}

class NoDialogs : public EditDialogs {
public:
    int rate = 8000;
    bool Amplitude(const std::int16_t*, const std::int16_t*, std::int64_t, std::int64_t, AmplitudeParams&) override {
        return false;
    }
    bool InsertSilence(std::string&, int&) override { return false; }
    bool WaveProperties(int, WaveParams&) override { return false; }
    bool Pitch(int&) override { return false; }
    bool SamplingFs(int, int& newFs) override {
        newFs = rate;
        return true;
    }
    bool InsertFile(const std::string&, std::string&) override { return false; }
};

class MemoryClip : public WaveClipboard {
public:
    ClipVoice voice;
    bool Put(const std::int16_t* l, const std::int16_t*, std::int64_t n, int fs) override {
        voice.left.assign(l, l + n);
        voice.count = n;
        voice.fs = fs;
        return true;
    }
    bool Get(ClipVoice& out, std::int64_t) override {
        out.left = voice.left;
        out.count = voice.count;
        return true;
    }
    bool HasWave() override { return voice.count > 0; }
};

struct BenchDoc {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("hq_wedt_bench_" + std::to_string(::getpid()));
    MemorySettingsStore store;
    hq::SilentPrompt prompt;
    std::unique_ptr<CHq7WedtDoc> doc;

    BenchDoc() {
        std::filesystem::create_directories(folder);
        ::setenv("HQ_USER_DIR", folder.c_str(), 1);
        store.WriteString("Setup", "UserMemory", "1");
        doc = std::make_unique<CHq7WedtDoc>(store, prompt);
    }
    ~BenchDoc() {
        doc.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Load(const std::vector<std::int16_t>& v, int fs) {
        doc->GrowBuffers(static_cast<std::int64_t>(v.size()));
        std::copy(v.begin(), v.end(), doc->bufferL.begin());
        doc->countL = static_cast<std::int32_t>(v.size());
        doc->fs = fs;
    }
};

void BM_ChangeFs44100To8000OneMinute(benchmark::State& state) {
    BenchDoc b;
    NoDialogs dialogs;
    MemoryClip clip;
    CWaveEdits edits(*b.doc, clip, dialogs);
    const auto voice = Voice(44100 * 60, 44100);
    for (auto _ : state) {
        state.PauseTiming();
        b.Load(voice, 44100);
        b.doc->undo.RemoveAll();
        state.ResumeTiming();
        edits.DoChangeFs();
        benchmark::DoNotOptimize(b.doc->bufferL.data());
    }
}
BENCHMARK(BM_ChangeFs44100To8000OneMinute)->Unit(benchmark::kMillisecond);

// The resampler alone on the same minute, without the undo copy.
void BM_ResampleRange44100To8000OneMinute(benchmark::State& state) {
    const auto voice = Voice(44100 * 60, 44100);
    std::vector<std::int16_t> buffer;
    for (auto _ : state) {
        state.PauseTiming();
        buffer = voice;
        state.ResumeTiming();
        ResampleRange(buffer.data(), 0, static_cast<std::int64_t>(voice.size()) - 1, 44100, 8000, false);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_ResampleRange44100To8000OneMinute)->Unit(benchmark::kMillisecond);

std::string FindSox() {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::filesystem::path candidate = std::filesystem::path(list.substr(start, end - start)) / "sox";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// sox converting the same minute from a WAV file to 8000 Hz (process start
// and file I/O included), as a reference figure.
void BM_SoxRate44100To8000OneMinute(benchmark::State& state) {
    const std::string sox = FindSox();
    if (sox.empty()) {
        state.SkipWithError("sox is not installed: no reference figure");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("hq_wedt_sox_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto voice = Voice(44100 * 60, 44100);
    hq::WaveInfo info;
    info.fs = 44100;
    info.sampleCount = static_cast<int>(voice.size());
    info.path = (folder / "in.wav").string();
    info.left = voice.data();
    hq::WriteWaveQuiet(info);
    const std::string in = info.path;
    const std::string out = (folder / "out.wav").string();
    for (auto _ : state) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(sox.c_str(), "sox", in.c_str(), "-r", "8000", out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("sox failed");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SoxRate44100To8000OneMinute)->Unit(benchmark::kMillisecond);

// Cut of one second from the middle of a 10-minute 16 kHz voice, Paste of
// it back, and Undo of both.
void BM_CutPasteUndoTenMinutes(benchmark::State& state) {
    BenchDoc b;
    NoDialogs dialogs;
    MemoryClip clip;
    CWaveEdits edits(*b.doc, clip, dialogs);
    const auto voice = Voice(16000 * 600, 16000);
    b.Load(voice, 16000);
    const std::int64_t mid = static_cast<std::int64_t>(voice.size()) / 2;
    const int step = static_cast<int>(state.range(0));
    clip.Put(voice.data(), nullptr, 16000, 16000);
    for (auto _ : state) {
        if (step == 0) {
            edits.DoCut({mid, mid + 15999});
            state.PauseTiming();
            edits.UndoLast();
            state.ResumeTiming();
        } else if (step == 1) {
            edits.DoPaste({mid, mid});
            state.PauseTiming();
            edits.UndoLast();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            edits.DoCut({mid, mid + 15999});
            state.ResumeTiming();
            edits.UndoLast();
        }
    }
}
BENCHMARK(BM_CutPasteUndoTenMinutes)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"cut0_paste1_undo2"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
