// The play buffer: its layout by editing mode and the monitor conversion
// of every mode (the ADPCM methods against the codec library's own encode
// and decode of the same samples).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "CodecRoundTrip.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/wedt/MonitorRebuild.h"

namespace {

using namespace hq::wedt;
using Samples = std::vector<std::int16_t>;

using hq::wedt::test::CodecRoundTrip;

// f is in radians per sample: 0.07 repeats about every 90 samples, and a negative amplitude
// inverts the wave.
Samples Tone(std::size_t n, double f, double amplitude) {
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(amplitude * std::sin(f * double(i)));
    return s;
}

class MonitorTest : public testing::Test {
protected:
    // The user folder points at a temporary folder before the document is made, and the memory
    // size is read from the in-memory store.
    MonitorTest() {
        ::setenv("HQ_USER_DIR", folder_.Path().c_str(), 1);
        store_.WriteString("Setup", "UserMemory", "1");
        doc_ = std::make_unique<CHq7WedtDoc>(store_, prompt_);
    }
    // Copies overwrite only the first samples of each buffer; the counts decide how much is used.
    void Set(const Samples& l, const Samples& r, int stMo, int synchronous, int active, int mode) {
        doc_->stMo = stMo;
        doc_->editing.synchronous = synchronous;
        doc_->editing.activeChannel = active;
        doc_->monitorMode = mode;
        std::copy(l.begin(), l.end(), doc_->bufferL.begin());
        std::copy(r.begin(), r.end(), doc_->bufferR.begin());
        doc_->countL = static_cast<std::int32_t>(l.size());
        doc_->countR = static_cast<std::int32_t>(r.size());
    }
    // Reads the first n samples of the play buffer as they were rebuilt.
    Samples Played(std::size_t n) const { return Samples(doc_->playBuffer.begin(), doc_->playBuffer.begin() + n); }

    hq::test::TestFolder folder_;
    MemorySettingsStore store_;
    hq::RecordingPrompt prompt_;
    std::unique_ptr<CHq7WedtDoc> doc_;
};

TEST_F(MonitorTest, LayoutByEditingMode) {
    const Samples l = {1, 2, 3}, r = {10, 20};
    // Mono (stMo 0) with mode 9 plays L unchanged.
    Set(l, r, 0, 1, 0, 9);
    MonitorRebuild(*doc_);
    EXPECT_EQ(Played(3), l);
    // Synchronous stereo interleaves L and R frame by frame.
    Set(l, {10, 20, 30}, 1, 1, 0, 9);
    MonitorRebuild(*doc_);
    EXPECT_EQ(Played(6), (Samples{1, 10, 2, 20, 3, 30}));
    // Asynchronous stereo with R active plays R alone, so frames follow countR, here 2.
    Set(l, r, 1, 0, 1, 9);
    MonitorRebuild(*doc_);
    EXPECT_EQ(Played(2), r);
    EXPECT_EQ(PlayFrames(*doc_), 2);
    EXPECT_EQ(PlayChannels(*doc_), 1);
}

TEST_F(MonitorTest, EightBitStraightRoundsToMultiplesOf256) {
    // 127 gives 255 then 0, while 128 reaches 256 exactly.
    const Samples in = {127, 128, -128, -129, 32767, -32768, 0, 383, 384};
    Set(in, {}, 0, 1, 0, 8);
    MonitorRebuild(*doc_);
    EXPECT_EQ(Played(in.size()), (Samples{0, 256, -256, -256, 32512, -32768, 0, 256, 512}));
}

TEST_F(MonitorTest, AdpcmModesAreTheCodecsEncodeAndDecode) {
    const Samples l = Tone(700, 0.07, 12000), r = Tone(700, 0.19, -9000);
    // Modes 0 to 7 are the ADPCM methods in kMonitorModeNames order.
    for (int mode = 0; mode <= 7; ++mode) {
        SCOPED_TRACE(kMonitorModeNames[mode]);
        Set(l, {}, 0, 1, 0, mode);
        MonitorRebuild(*doc_);
        EXPECT_EQ(Played(l.size()), CodecRoundTrip(l, 1, mode));
        Set(l, r, 1, 1, 0, mode);
        MonitorRebuild(*doc_);
        Samples interleaved;
        for (std::size_t i = 0; i < l.size(); ++i) {
            interleaved.push_back(l[i]);
            interleaved.push_back(r[i]);
        }
        EXPECT_EQ(Played(interleaved.size()), CodecRoundTrip(interleaved, 2, mode));
        // The stereo output must differ from the raw interleaved samples, showing that the
        // conversion ran.
        EXPECT_NE(Played(l.size()), Samples(interleaved.begin(), interleaved.begin() + l.size()));
    }
    // No ADPCM mode may have reported a codec error.
    EXPECT_TRUE(prompt_.messages.empty());
    // 16-bit PCM plays the data as it is.
    Set(l, {}, 0, 1, 0, 9);
    MonitorRebuild(*doc_);
    EXPECT_EQ(Played(l.size()), l);
}

TEST_F(MonitorTest, ACodecRefusalIsReportedAndLeavesTheDataUnconverted) {
    Samples data = {1, 2, 3};
    // Mode 12 is outside 0 to 9, so the codec is never reset and the samples stay as given.
    EXPECT_FALSE(ApplyMonitorMode(data.data(), 3, 1, 12, prompt_));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kConvertInitErrorText});
    EXPECT_EQ(data, (Samples{1, 2, 3}));
}

}  // namespace
