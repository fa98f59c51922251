// A small document with hand-made channels, a clipboard in memory and
// dialogs that answer from fields, for the editing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/wedt/DocSamples.h"
#include "hq/wedt/WaveEdits.h"

namespace hq::wedt::test {

// Put counts every call in puts, refused or not; Get truncates count to maxSamples but hands back
// the whole vectors.
class MemoryWaveClipboard : public WaveClipboard {
public:
    bool refusePut = false;
    bool unreadable = false;
    ClipVoice voice;
    int puts = 0;

    bool Put(const std::int16_t* left, const std::int16_t* right, std::int64_t count, int fs) override {
        ++puts;
        if (refusePut) return false;
        voice = ClipVoice{};
        voice.left.assign(left, left + count);
        if (right) voice.right.assign(right, right + count);
        voice.count = count;
        voice.stereo = right != nullptr;
        voice.fs = fs;
        return true;
    }
    bool Get(ClipVoice& out, std::int64_t maxSamples) override {
        if (unreadable) return false;
        out = voice;
        out.count = std::min(out.count, maxSamples);
        return true;
    }
    // Loads the voice directly, at 8000 Hz, stereo only when a right channel is given.
    void Set(Samples left, Samples right = {}) {
        voice = ClipVoice{};
        voice.count = static_cast<std::int64_t>(left.size());
        voice.stereo = !right.empty();
        voice.left = std::move(left);
        voice.right = std::move(right);
        voice.fs = 8000;
    }
};

class ScriptedDialogs : public EditDialogs {
public:
    // Amplitude: the ratios typed; the limit is the one the dialog shows.
    bool amplitudeOk = true;
    double startRatio = 100, endRatio = 100;
    int independent = 0;
    // Stays -1 until the Amplitude dialog runs, then holds the limit it computed.
    int shownLimit = -1;
    // Insert Silence: answers in turn; an empty queue is Cancel.
    std::deque<std::pair<std::string, int>> silence;
    // Counts every opening, including the Cancel of an empty queue.
    int silenceDialogs = 0;
    bool waveOk = true;
    WaveParams wave;
    int pitch = 0;  // 0: Cancel
    int rate = 0;   // 0: Cancel
    std::string file;

    bool Amplitude(const std::int16_t* left, const std::int16_t* right, std::int64_t first, std::int64_t last,
                   AmplitudeParams& out) override {
        if (!amplitudeOk) return false;
        shownLimit = AmplitudeLimit(left, right, first, last);
        // Without independent the end ratio repeats the start ratio, as CheckAmplitude does.
        out = {startRatio, independent ? endRatio : startRatio, independent, shownLimit};
        return true;
    }
    bool InsertSilence(std::string& text, int& unit) override {
        ++silenceDialogs;
        if (silence.empty()) return false;
        text = silence.front().first;
        unit = silence.front().second;
        silence.pop_front();
        return true;
    }
    bool WaveProperties(int, WaveParams& out) override {
        out = wave;
        // out is filled even when waveOk is false.
        return waveOk;
    }
    bool Pitch(int& ratio) override {
        ratio = pitch;
        return pitch != 0;
    }
    bool SamplingFs(int, int& newFs) override {
        newFs = rate;
        return rate != 0;
    }
    bool InsertFile(const std::string&, std::string& path) override {
        path = file;
        // An empty path answers Cancel.
        return !file.empty();
    }
};

class EditTest : public testing::Test {
public:
    EditTest() {
        ::setenv("HQ_USER_DIR", folder_.Path().c_str(), 1);
        store_.WriteString("Setup", "UserMemory", "1");  // 1024 samples a channel
        doc_ = std::make_unique<CHq7WedtDoc>(store_, prompt_);
        // The document is set up before CWaveEdits is built on it, clip_ and dialogs_; edits_ is
        // declared last, so it is destroyed first.
        doc_->OnNewDocument();
        edits_ = std::make_unique<CWaveEdits>(*doc_, clip_, dialogs_);
    }

    // mode: 0 mono, 1 synchronous stereo, 2 asynchronous L active, 3 asynchronous R active.
    void Load(const Samples& left, const Samples& right = {}, int mode = 0, int fs = 8000) {
        // A failing ASSERT returns only from Load, so the calling test goes on unless it checks
        // for failures.
        ASSERT_TRUE(LoadSamples(*doc_, left, right, mode, fs));
    }
    // Copies of the document's channels, for comparing with expected samples.
    Samples L() const { return ChannelL(*doc_); }
    Samples R() const { return ChannelR(*doc_); }

    hq::test::TestFolder folder_;
    MemorySettingsStore store_;
    hq::RecordingPrompt prompt_;
    MemoryWaveClipboard clip_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<CHq7WedtDoc> doc_;
    std::unique_ptr<CWaveEdits> edits_;
};

}  // namespace hq::wedt::test
