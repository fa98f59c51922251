// Rec. on the emulated unit recording from a known WAV file: monitoring,
// Cancel, Stop by the user, a full buffer, the target channels, and a unit
// that goes away in the middle.
#include <atomic>
#include <functional>

#include "StreamFixture.h"
#include "hq/TestVoiceFiles.h"
#include "hq/WaveFile.h"

namespace hq::wedt::test {
namespace {

// A ramp that repeats every kPeriod samples, long enough that monitoring
// on the fast clock never runs out of it.
constexpr int kPeriod = 20000;
Samples Source(std::size_t n, int base) {
    n = std::max<std::size_t>(n, 400000);
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(base + int(i % kPeriod));
    return s;
}

class RecordTest : public StreamTest {
public:
    // The emulated unit records from a WAV file of `left` (and `right`).
    void RecordFrom(const Samples& left, const Samples& right = {}, const char* userMemory = "2") {
        const std::string wav = hq::test::WriteWav(folder_ / "source.wav", left, right, 8000);
        hq::EmulatedUnitOptions o;
        o.recordSource = hq::RecordSource::WavFile;
        o.recordWavPath = wav;
        Make(o, userMemory);
        // The unit waits in monitoring until the recording phase begins
        // (or the stream is stopped), so that monitoring on the virtual
        // clock never runs through the source before it.
        unit_->SetStreamHook([this](int pipe, std::int64_t offset, std::size_t) {
            if (pipe != UNIT_PIPE_RECORD) return;
            if (board_->recordAdvance == 0) {
                for (int i = 0; i < 50000 && board_->recordAdvance == 0 && board_->stop == 0; ++i)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            } else if (recordHook) {
                recordHook(offset);
            }
        });
    }
    std::function<void(std::int64_t offset)> recordHook;  // recording-phase transfers (worker thread)
    // Press Record at the first poll, and Stop once `frames` are in.
    void Script(std::int64_t stopAt = -1) {
        ui_.onPump = [this, stopAt](int) {
            if (doc_->monitoring == 1) doc_->startRequest = 1;
            if (stopAt >= 0 && doc_->recording == 1 && doc_->monitoring == 0 && board_->position >= stopAt)
                streams_->Stop();
        };
    }
    // The recorded run must be a contiguous piece of the source.
    static void ExpectPieceOf(const Samples& got, const Samples& source) {
        ASSERT_FALSE(got.empty());
        const auto at = std::find(source.begin(), source.begin() + kPeriod, got.front());
        ASSERT_NE(at, source.begin() + kPeriod) << got.front();
        const auto offset = static_cast<std::size_t>(at - source.begin());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], source[(offset + i) % kPeriod]) << i << " of " << got.size() << " first " << got[0] << "," << got[1] << "," << got[2] << " last " << got.back();
    }
};

TEST_F(RecordTest, AFullBufferEndsByItselfAndHoldsEveryFrame) {
    const Samples source = Source(30000, -10000);
    RecordFrom(source);  // 2 kwords: 4096 bytes, 2048 mono frames
    Load({5, 6, 7});
    doc_->pathName = "/tmp/old.pcm";
    Script();
    EXPECT_EQ(streams_->Record(0), 1);
    EXPECT_EQ(doc_->countL, 2048);
    ExpectPieceOf(L(), source);
    EXPECT_EQ(ui_.phaseCapacity, 2048);
    EXPECT_EQ(doc_->title, "Untitled.pcm");
    EXPECT_TRUE(doc_->modified);
    EXPECT_EQ(doc_->recording, 0);
    EXPECT_EQ(ui_.dialogClosed, 1);
    EXPECT_EQ(ui_.phaseStarts, 1);
    // The play buffer was rebuilt from the stored voice.
    EXPECT_EQ(Samples(doc_->playBuffer.begin(), doc_->playBuffer.begin() + 2048), L());
    EXPECT_EQ(doc_->undo.CurrentLabel(), "Undo [Rec.]\tCtrl+Z");
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
}

TEST_F(RecordTest, StereoIntoBothChannels) {
    const Samples l = Source(30000, -10000), r = Source(30000, 5000);
    RecordFrom(l, r, "4");  // 4 kwords: 8192 bytes, 2048 stereo frames
    Load({1}, {2}, 1);
    Script();
    EXPECT_EQ(streams_->Record(2), 1);
    EXPECT_EQ(doc_->countL, 2048);
    EXPECT_EQ(doc_->countR, 2048);
    ExpectPieceOf(L(), l);
    ExpectPieceOf(R(), r);
    // Left and right come from the same frames.
    EXPECT_EQ(L().front() + 15000, R().front());
}

TEST_F(RecordTest, StopByTheUserKeepsWhatWasRecorded) {
    for (int channel : {0, 2}) {
        SCOPED_TRACE(channel);
        const Samples l = Source(60000, -10000), r = Source(60000, 5000);
        RecordFrom(l, channel == 2 ? r : Samples{}, "16");  // 16384 mono / 8192 stereo frames
        if (channel == 2) Load({1}, {2}, 1);
        // The unit holds its third recorded block until Stop has been given.
        std::atomic<int> recordedBlocks{0};
        recordHook = [this, &recordedBlocks](std::int64_t) {
            if (++recordedBlocks < 3) return;
            for (int i = 0; i < 50000 && board_->stop == 0; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
        };
        Script(2000);
        EXPECT_EQ(streams_->Record(channel), 1);
        EXPECT_GE(doc_->countL, 2000);
        EXPECT_LT(doc_->countL, channel == 2 ? 8192 : 16384);
        ExpectPieceOf(L(), l);
        if (channel == 2) {
            EXPECT_EQ(doc_->countR, doc_->countL);
            ExpectPieceOf(R(), r);
        }
        EXPECT_FALSE(board_->busy.load());
        EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    }
}

TEST_F(RecordTest, IntoTheActiveChannelOfAsynchronousStereo) {
    const Samples source = Source(30000, 100);
    RecordFrom(source);
    Load({1, 2, 3}, {4, 5}, 3);
    Script();
    EXPECT_EQ(streams_->Record(1), 1);
    EXPECT_EQ(L(), (Samples{1, 2, 3}));
    EXPECT_EQ(doc_->countR, 2048);
    ExpectPieceOf(R(), source);
}

TEST_F(RecordTest, CancelDuringMonitoringChangesNothing) {
    RecordFrom(Source(30000, 0));
    Load({5, 6, 7});
    doc_->pathName = "/tmp/old.pcm";
    doc_->title = "old.pcm";
    const int entries = doc_->undo.Count();
    ui_.onPump = [this](int pump) {
        if (pump == 5) streams_->Stop();  // Stop during monitoring is Cancel
    };
    EXPECT_EQ(streams_->Record(0), 0);
    EXPECT_EQ(L(), (Samples{5, 6, 7}));
    EXPECT_EQ(doc_->title, "old.pcm");
    EXPECT_FALSE(doc_->modified);
    EXPECT_EQ(doc_->undo.Count(), entries);
    EXPECT_EQ(doc_->recording, 0);
    EXPECT_EQ(doc_->monitoring, 0);
    EXPECT_EQ(ui_.dialogClosed, 1);
    EXPECT_FALSE(board_->busy.load());
    // The play buffer holds the voice again, not the monitored input.
    EXPECT_EQ(Samples(doc_->playBuffer.begin(), doc_->playBuffer.begin() + 3), (Samples{5, 6, 7}));
    EXPECT_FALSE(ui_.recordTexts.empty());
}

TEST_F(RecordTest, AStreamThatCannotStartChangesNothing) {
    hq::EmulatedUnitOptions o;
    o.unitCount = 0;
    Make(o, "2");
    Load({5, 6, 7});
    EXPECT_EQ(streams_->Record(0), 0);
    EXPECT_EQ(L(), (Samples{5, 6, 7}));
    EXPECT_EQ(doc_->undo.Count(), 0);
    EXPECT_EQ(ui_.dialogClosed, 1);
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(RecordTest, ARecordBufferBelowOneBlockIsRefusedWithAWord) {
    // "UserMemory" 1: 2048 bytes of recording, half of one 4096-byte block,
    // mono or stereo.
    RecordFrom(Source(30000, 0), {}, "1");
    Script();
    for (int channel : {0, 2}) {
        SCOPED_TRACE(channel);
        if (channel == 2) Load({5, 6, 7}, {8, 9, 10}, 1);
        else Load({5, 6, 7});
        doc_->modified = true;
        prompt_.messages.clear();
        EXPECT_EQ(streams_->Record(channel), 0);
        EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kRecordMemoryText});
        EXPECT_EQ(prompt_.messages.back().icon, MsgIcon::Stop);
        EXPECT_EQ(L(), (Samples{5, 6, 7}));
        EXPECT_EQ(doc_->undo.Count(), 0);
        EXPECT_EQ(ui_.dialogClosed, 0);  // no recording dialog was opened
        EXPECT_EQ(doc_->recording, 0);
        // The command says so before it asks about the unsaved voice.
        prompt_.messages.clear();
        EXPECT_EQ(streams_->RecCommand(), 0);
        EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kRecordMemoryText});
    }
    // One block is enough.
    RecordFrom(Source(30000, 0), {}, "2");
    Script();
    Load({5, 6, 7});
    EXPECT_EQ(streams_->Record(0), 1);
    EXPECT_EQ(doc_->countL, 2048);
}

TEST_F(RecordTest, AUnitUnpluggedWhileRecordingKeepsWhatCameAndSaysSo) {
    const Samples source = Source(60000, -3000);
    RecordFrom(source, {}, "16");
    Load({9});
    // The unit goes away in the middle of the second recorded block.
    std::atomic<int> recordedBlocks{0};
    recordHook = [this, &recordedBlocks](std::int64_t offset) {
        if (++recordedBlocks != 2) return;
        hq::EmulatedFaults f;
        f.unplugAfter = offset + 1000;
        unit_->SetFaults(f);
    };
    Script();
    EXPECT_EQ(streams_->Record(0), 1);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kRecordLostText});
    EXPECT_GT(doc_->countL, 0);
    EXPECT_LT(doc_->countL, 16384);
    ExpectPieceOf(L(), source);
    EXPECT_EQ(doc_->recording, 0);
    EXPECT_FALSE(board_->busy.load());
}

TEST_F(RecordTest, GainDialogVariantTakesTheGainsBack) {
    RecordFrom(Source(30000, 0));
    doc_->dialogVariant = 1;
    doc_->lineMic = 1;
    doc_->inGain = 20;
    doc_->outGain = -10;
    ui_.returnInGain = 30;
    ui_.returnOutGain = -20;
    Script();
    EXPECT_EQ(streams_->Record(0), 1);
    EXPECT_EQ(ui_.setup.variant, 1);
    EXPECT_EQ(ui_.setup.inGainTop, 36);
    EXPECT_EQ(ui_.setup.inGainBottom, -26);
    EXPECT_EQ(doc_->inGain, 30);
    EXPECT_EQ(doc_->outGain, -20);
    // The gains went to the unit when the dialog opened.
    int gainRequests = 0;
    for (const auto& r : unit_->ClassRequests()) gainRequests += r.request == UNIT_REQ_SET_INPUT_GAIN ? 1 : 0;
    EXPECT_GE(gainRequests, 1);
}

TEST_F(RecordTest, RecCommandAsksFirst) {
    RecordFrom(Source(30000, 0));
    Load({1, 2}, {3, 4}, 2);
    doc_->modified = true;
    prompt_.answers = {MsgAnswer::No};
    EXPECT_EQ(streams_->RecCommand(), 0);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kModifiedQuestion});
    prompt_.messages.clear();
    prompt_.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
    EXPECT_EQ(streams_->RecCommand(), 0);
    EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{kModifiedQuestion, kAsyncRecordWarning}));
    EXPECT_EQ(L(), (Samples{1, 2}));
}

TEST_F(RecordTest, CapacityOfTheDefaultMemorySize) {
    // UserMemory 8192: 16384 KiB of recording, 8388608 mono samples or
    // 4194304 stereo frames.
    for (int channel : {0, 2}) {
        RecordFrom(Source(1000, 0), {}, "8192");
        if (channel == 2) Load({1}, {2}, 1);
        ui_.onPump = [this](int) {
            if (doc_->monitoring == 1) doc_->startRequest = 1;
            else if (doc_->recording == 1) streams_->Stop();
        };
        EXPECT_EQ(streams_->Record(channel), 1);
        EXPECT_EQ(ui_.phaseCapacity, channel == 2 ? 4194304 : 8388608);
        ASSERT_FALSE(ui_.times.empty());
        const std::string maximum = channel == 2 ? " /  524.3[sec]" : " / 1048.6[sec]";
        EXPECT_TRUE(ui_.times.front().ends_with(maximum)) << ui_.times.front();
        ui_ = ScriptedUi{};
    }
}

TEST(RecordTexts, LevelAndTimeTexts) {
    EXPECT_EQ(LevelText(0), "  0%");
    EXPECT_EQ(LevelText(32767), "100%");
    EXPECT_EQ(MaximumText(16383), "Max: 49%");
    EXPECT_EQ(RecordTimeText(1.25, 1048.576), "   1.2 / 1048.6[sec]");
}

}  // namespace
}  // namespace hq::wedt::test
