// Benchmarks of the editing operations (never run by CTest):
//  - the resampler converting 8000 -> 44100 Hz a 10-minute voice and
//    44100 -> 8000 Hz a one-minute voice, one channel (mono) and two at the
//    same time (stereo, as Change Fs converts them), beside the resampler
//    as it ran before its loop was made faster (ResamplerBeforeSpeedUp.h,
//    kept as it was) on the same samples; both must give the same samples,
//    and the ratios per channel (the time before over today's) follow the
//    benchmark table;
//  - Change Fs through the editing operation (undo entry included), and
//    sox's resampling of the same samples (skipped when sox is not
//    installed) as a reference figure;
//  - Cut, Paste and Undo on a 10-minute voice.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatios.h"
#include "ResamplerBeforeSpeedUp.h"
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
    void Load(const std::vector<std::int16_t>& v, int fs, bool stereo = false) {
        doc->GrowBuffers(static_cast<std::int64_t>(v.size()));
        std::copy(v.begin(), v.end(), doc->bufferL.begin());
        doc->countL = static_cast<std::int32_t>(v.size());
        doc->stMo = stereo ? 1 : 0;
        if (stereo) {
            std::copy(v.begin(), v.end(), doc->bufferR.begin());
            doc->countR = doc->countL;
        }
        doc->fs = fs;
    }
};



struct RateCase {
    int from;
    int to;
    int seconds;
};
constexpr RateCase kUp{8000, 44100, 600};
constexpr RateCase kDown{44100, 8000, 60};

const std::vector<std::int16_t>& Input(const RateCase& c) {
    static const std::vector<std::int16_t> up = Voice(std::int64_t{kUp.from} * kUp.seconds, kUp.from);
    static const std::vector<std::int16_t> down = Voice(std::int64_t{kDown.from} * kDown.seconds, kDown.from);
    return c.from == kUp.from ? up : down;
}

// Change Fs through the editing operation (undo entry included), mono or
// stereo (the same samples in both channels).
void ChangeFs(benchmark::State& state, const RateCase& c, bool stereo) {
    BenchDoc b;
    NoDialogs dialogs;
    dialogs.rate = c.to;
    MemoryClip clip;
    CWaveEdits edits(*b.doc, clip, dialogs);
    const auto& voice = Input(c);
    for (auto _ : state) {
        state.PauseTiming();
        b.Load(voice, c.from, stereo);
        b.doc->undo.RemoveAll();
        state.ResumeTiming();
        edits.DoChangeFs();
        benchmark::DoNotOptimize(b.doc->bufferL.data());
    }
    if (b.doc->countL != ResampledCount(static_cast<std::int64_t>(voice.size()), c.from, c.to))
        state.SkipWithError("Change Fs did not convert");
}

void BM_ChangeFs8000To44100TenMinutes(benchmark::State& s) { ChangeFs(s, kUp, false); }
void BM_ChangeFs8000To44100TenMinutesStereo(benchmark::State& s) { ChangeFs(s, kUp, true); }
void BM_ChangeFs44100To8000OneMinute(benchmark::State& s) { ChangeFs(s, kDown, false); }
BENCHMARK(BM_ChangeFs8000To44100TenMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeFs8000To44100TenMinutesStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeFs44100To8000OneMinute)->Unit(benchmark::kMillisecond);

using Resampler = void (*)(std::int16_t*, std::int64_t, std::int64_t, std::uint32_t, std::uint32_t, bool);

void TodaysResampler(std::int16_t* buffer, std::int64_t first, std::int64_t last, std::uint32_t from,
                     std::uint32_t to, bool hasFollowing) {
    ResampleRange(buffer, first, last, from, to, hasFollowing);
}

// The samples of the last run of each case, kept by the resampler that
// runs first and compared by the other.
std::map<std::string, std::vector<std::int16_t>>& Outputs() {
    static std::map<std::string, std::vector<std::int16_t>> outputs;
    return outputs;
}

// The resampler alone (no document, no undo copy) on one channel, or on
// two at the same time on two threads as Change Fs converts a stereo voice,
// so that the stereo figures are per channel too (their processor time is
// that of both threads).
void ResampleOnly(benchmark::State& state, const RateCase& c, int channels, Resampler resample) {
    const auto& voice = Input(c);
    const auto n = static_cast<std::int64_t>(voice.size());
    const std::int64_t out = ResampledCount(n, c.from, c.to);
    const auto from = static_cast<std::uint32_t>(c.from), to = static_cast<std::uint32_t>(c.to);
    std::vector<std::vector<std::int16_t>> buffers(static_cast<std::size_t>(channels));
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& buffer : buffers) {
            buffer = voice;
            buffer.resize(static_cast<std::size_t>(std::max(n, out)));
        }
        state.ResumeTiming();
        if (channels == 1) {
            resample(buffers[0].data(), 0, n - 1, from, to, false);
        } else {
            std::thread second([&] { resample(buffers[1].data(), 0, n - 1, from, to, false); });
            resample(buffers[0].data(), 0, n - 1, from, to, false);
            second.join();
        }
        benchmark::DoNotOptimize(buffers.data());
    }
    for (auto& buffer : buffers) buffer.resize(static_cast<std::size_t>(out));
    if (channels == 2 && buffers[0] != buffers[1]) {
        state.SkipWithError("the two channels differ");
        return;
    }
    const std::string key = std::to_string(c.from) + "->" + std::to_string(c.to) + " x" + std::to_string(channels);
    const auto [kept, first] = Outputs().try_emplace(key, buffers[0]);
    if (!first && kept->second != buffers[0])
        state.SkipWithError("today's resampler and the one before the speed-up give different samples");
}

void BM_Resample(benchmark::State& s, RateCase c, int channels) { ResampleOnly(s, c, channels, &TodaysResampler); }
void BM_ResampleBeforeSpeedUp(benchmark::State& s, RateCase c, int channels) {
    ResampleOnly(s, c, channels, &before_speed_up::ResampleRange);
}
BENCHMARK_CAPTURE(BM_Resample, 8000To44100TenMinutesMono, kUp, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResampleBeforeSpeedUp, 8000To44100TenMinutesMono, kUp, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, 8000To44100TenMinutesStereo, kUp, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResampleBeforeSpeedUp, 8000To44100TenMinutesStereo, kUp, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, 44100To8000OneMinuteMono, kDown, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResampleBeforeSpeedUp, 44100To8000OneMinuteMono, kDown, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, 44100To8000OneMinuteStereo, kDown, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResampleBeforeSpeedUp, 44100To8000OneMinuteStereo, kDown, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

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

// sox converting the same samples from a WAV file to the new rate (process
// start and file I/O included), as a reference figure.
void SoxRate(benchmark::State& state, const RateCase& c) {
    const std::string sox = FindSox();
    if (sox.empty()) {
        state.SkipWithError("sox is not installed: no reference figure");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("hq_wedt_sox_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto voice = Input(c);
    hq::WaveInfo info;
    info.fs = c.from;
    info.sampleCount = static_cast<int>(voice.size());
    info.path = (folder / "in.wav").string();
    info.left = voice.data();
    hq::WriteWaveQuiet(info);
    const std::string in = info.path;
    const std::string out = (folder / "out.wav").string();
    const std::string rate = std::to_string(c.to);
    for (auto _ : state) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(sox.c_str(), "sox", in.c_str(), "-r", rate.c_str(), out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("sox failed");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
void BM_SoxRate8000To44100TenMinutes(benchmark::State& s) { SoxRate(s, kUp); }
void BM_SoxRate44100To8000OneMinute(benchmark::State& s) { SoxRate(s, kDown); }
BENCHMARK(BM_SoxRate8000To44100TenMinutes)->Unit(benchmark::kMillisecond);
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

int main(int argc, char** argv) {
    return benchratios::RunAndPrintRatios(
        argc, argv,
        {{"resampler today vs before speed-up, 8k->44.1k 10 min mono", "BM_Resample/8000To44100TenMinutesMono",
          "BM_ResampleBeforeSpeedUp/8000To44100TenMinutesMono", 0, false, true},
         {"resampler today vs before speed-up, 8k->44.1k 10 min stereo", "BM_Resample/8000To44100TenMinutesStereo/process_time",
          "BM_ResampleBeforeSpeedUp/8000To44100TenMinutesStereo/process_time", 0, false, true},
         {"resampler today vs before speed-up, 44.1k->8k 1 min mono", "BM_Resample/44100To8000OneMinuteMono",
          "BM_ResampleBeforeSpeedUp/44100To8000OneMinuteMono", 0, false, true},
         {"resampler today vs before speed-up, 44.1k->8k 1 min stereo", "BM_Resample/44100To8000OneMinuteStereo/process_time",
          "BM_ResampleBeforeSpeedUp/44100To8000OneMinuteStereo/process_time", 0, false, true},
         {"8k->44.1k 10 min stereo/mono", "BM_ChangeFs8000To44100TenMinutesStereo",
          "BM_ChangeFs8000To44100TenMinutes", 0, true},
         {"sox / Change Fs 8k->44.1k", "BM_ChangeFs8000To44100TenMinutes", "BM_SoxRate8000To44100TenMinutes"},
         {"sox / Change Fs 44.1k->8k", "BM_ChangeFs44100To8000OneMinute", "BM_SoxRate44100To8000OneMinute"}});
}
