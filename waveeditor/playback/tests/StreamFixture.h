// A document on an emulated unit (fast clock, no sound card) and a window
// layer that records what the streams showed and acts on a script.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/UnitBoard.h"
#include "hq/wedt/MonitorRebuild.h"
#include "hq/wedt/DocSamples.h"
#include "hq/wedt/WedtStreams.h"

namespace hq::wedt::test {

// Records every call the streams make on their window layer. The only thing it does back is run
// onPump from Pump, which is how a test presses Record or Stop in the middle of a stream.
class ScriptedUi : public StreamUi {
public:
    std::function<void(int pump)> onPump;  // called with the pump count
    int pumps = 0;
    std::vector<std::pair<std::string, std::string>> playTexts, recordTexts;
    std::vector<std::int64_t> cursor;
    std::vector<std::string> times;
    int meterOpen = 0, meterClosed = 0, dialogOpen = 0, dialogClosed = 0, phaseStarts = 0, cursorEnds = 0;
    std::int64_t phaseCapacity = 0;
    RecordingDialogSetup setup;
    int returnInGain = 0, returnOutGain = 0;
    int meterOutGain = -1;

    // The counter goes up first, so the first call passes 1. The short sleep gives the stream's
    // worker thread time to move between polls.
    void Pump() override {
        ++pumps;
        if (onPump) onPump(pumps);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    void OpenLevelMeter(int, int) override { ++meterOpen; }
    void SetPlayTexts(const std::string& c, const std::string& m) override { playTexts.push_back({c, m}); }
    // Hands back meterOutGain only when it lies in -62..0; otherwise it returns the gain the
    // streams passed in, so -70 yields outGain.
    int CloseLevelMeter(int outGain) override {
        ++meterClosed;
        return meterOutGain >= -62 && meterOutGain <= 0 ? meterOutGain : outGain;
    }
    void MovePlayCursor(std::int64_t sample) override { cursor.push_back(sample); }
    void EndPlayCursor() override { ++cursorEnds; }
    void OpenRecordingDialog(const RecordingDialogSetup& s) override {
        ++dialogOpen;
        setup = s;
    }
    void SetRecordTexts(const std::string& c, const std::string& m) override { recordTexts.push_back({c, m}); }
    void BeginRecordingPhase(std::int64_t capacity) override { phaseCapacity = capacity; }
    void SetRecordTime(const std::string& text, std::int64_t) override { times.push_back(text); }
    // Only variant 1 writes the returned gains; other variants leave the caller's values as they
    // were.
    void CloseRecordingDialog(int& inGain, int& outGain) override {
        ++dialogClosed;
        if (setup.variant == 1) {
            inGain = returnInGain;
            outGain = returnOutGain;
        }
    }
    void RecordingPhaseStarted() override { ++phaseStarts; }
};

class StreamTest : public testing::Test {
public:
    explicit StreamTest(hq::EmulatedUnitOptions options = {}) { Make(std::move(options)); }

    // streams_ holds references to the document and the board, so it is released before them.
    // HQ_USER_DIR and UserMemory are set before the document is built from store_. endMode is
    // forced to 2 whatever the options say.
    void Make(hq::EmulatedUnitOptions options, const char* userMemory = "1") {
        streams_.reset();
        doc_.reset();
        board_.reset();
        ::setenv("HQ_USER_DIR", folder_.Path().c_str(), 1);
        options.endMode = 2;
        unit_ = std::make_shared<hq::EmulatedUnit>(options);
        board_ = std::make_unique<CUnitBoard>(unit_);
        board_->Identify();
        store_.WriteString("Setup", "UserMemory", userMemory);
        doc_ = std::make_unique<CHq7WedtDoc>(store_, prompt_);
        doc_->OnNewDocument();
        doc_->monitorRebuild = [](CHq7WedtDoc& d) { MonitorRebuild(d); };
        streams_ = std::make_unique<CWedtStreams>(*doc_, *board_, ui_);
    }

    // mode: 0 mono, 1 synchronous stereo, 2 asynchronous L active, 3 asynchronous R active.
    void Load(const Samples& left, const Samples& right = {}, int mode = 0, int fs = 8000) {
        // A failed ASSERT here ends only Load, not the test. MonitorRebuild then rebuilds the play
        // buffer from the loaded voice.
        ASSERT_TRUE(LoadSamples(*doc_, left, right, mode, fs));
        doc_->MonitorRebuild();
    }
    Samples L() const { return ChannelL(*doc_); }
    Samples R() const { return ChannelR(*doc_); }

    // The samples the unit played (the wire carries them most significant byte first).
    Samples Played() const {
        const auto bytes = unit_->PlayedBytes();
        Samples s;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            s.push_back(static_cast<std::int16_t>((bytes[i] << 8) | bytes[i + 1]));
        return s;
    }

    // Members are destroyed in reverse order, so streams_ goes before doc_ and board_, and the
    // unit goes before the folder, store, prompt and UI it relied on.
    hq::test::TestFolder folder_;
    MemorySettingsStore store_;
    hq::RecordingPrompt prompt_;
    ScriptedUi ui_;
    std::shared_ptr<hq::EmulatedUnit> unit_;
    std::unique_ptr<CUnitBoard> board_;
    std::unique_ptr<CHq7WedtDoc> doc_;
    std::unique_ptr<CWedtStreams> streams_;
};

}  // namespace hq::wedt::test
