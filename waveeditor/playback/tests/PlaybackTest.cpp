// Play, Repeat, Play [Double Speed] and Stop on the emulated unit, with
// the view's enable rules for them.
#include <filesystem>

#include "CodecRoundTrip.h"
#include "StreamFixture.h"
#include "hq/WaveFile.h"
#include "hq/wedt/ViewCommands.h"

namespace hq::wedt::test {
namespace {

// Sample i is (i * step) % 30000 - 15000, so values run from -15000 to 14999 and wrap every
// 30000/step samples; with step 37, i = 1000 gives 37000 % 30000 - 15000 = -8000.
Samples Ramp(std::size_t n, int step = 37) {
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>((int(i) * step) % 30000 - 15000);
    return s;
}

// Counts the play class requests in the unit's log whose value is other than 1;
// RepeatLoopsUntilStop takes this count as the number of passes begun.
int PlayStarts(const hq::EmulatedUnit& unit) {
    int n = 0;
    for (const auto& r : unit.ClassRequests())
        if (r.request == UNIT_REQ_PLAY && r.value != 1) ++n;
    return n;
}

// Runs all ten monitor modes. Each pass reloads the voice and clears the log, so Played() holds
// that pass alone, and each pass opens and closes the meter once, which makes both counters 10 at
// the end.
TEST_F(StreamTest, PlayOfASelectionSendsItsPreviewConversion) {
    const Samples voice = Ramp(5000);
    for (int mode = 0; mode <= 9; ++mode) {
        SCOPED_TRACE(kMonitorModeNames[mode]);
        doc_->monitorMode = mode;
        Load(voice);
        // What the chip plays for the whole voice: the codec library's
        // encode and decode, the 8-bit reduction, or the samples themselves.
        Samples expected = voice;
        if (mode <= 7) expected = CodecRoundTrip(voice, 1, mode);
        if (mode == 8) ReduceTo8Bits(expected.data(), 5000);
        unit_->ClearLog();
        // The end is inclusive: 1000..3999 is 3000 samples, over 2048, so no silence follows and
        // the expected slice is begin+1000 to begin+4000.
        const PlayRequest p = PlayRequestFor(*doc_, true, 1000, 3999);
        EXPECT_EQ(streams_->Play(p.start, p.count, p.channel, 0), 1);
        EXPECT_EQ(Played(), Samples(expected.begin() + 1000, expected.begin() + 4000));
        // Play has returned by now, so the document must no longer count as playing.
        EXPECT_EQ(doc_->playing, 0);
    }
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    EXPECT_EQ(ui_.meterOpen, 10);
    EXPECT_EQ(ui_.meterClosed, 10);
    EXPECT_GE(ui_.cursorEnds, 10);
    // The first texts of each pass.
    EXPECT_EQ(ui_.playTexts.front(), (std::pair<std::string, std::string>{"  0%", "Max:  0%"}));
}

// Mode 1 with channel 2 sends one left and one right sample per frame, in that order. Mode 3 gives
// a single-channel request for R (channel 1), and its 1000 samples are followed by 1048 zeros.
TEST_F(StreamTest, StereoAndOneChannelPlayback) {
    const Samples l = Ramp(3000, 11), r = Ramp(3000, 23);
    Load(l, r, 1);
    streams_->Play(0, 3000, 2, 0);
    Samples interleaved;
    for (std::size_t i = 0; i < l.size(); ++i) {
        interleaved.push_back(l[i]);
        interleaved.push_back(r[i]);
    }
    EXPECT_EQ(Played(), interleaved);
    EXPECT_EQ(unit_->StreamFormat(), UNIT_FMT_STEREO16);

    // Asynchronous with R active: samples 1000..1999 of R.
    Load(l, r, 3);
    unit_->ClearLog();
    const PlayRequest p = PlayRequestFor(*doc_, true, 1000, 1999);
    EXPECT_EQ(p.channel, 1);
    streams_->Play(p.start, p.count, p.channel, 0);
    Samples expected(r.begin() + 1000, r.begin() + 2000);
    expected.resize(2048, 0);  // a selection under 2048 samples is followed by silence
    EXPECT_EQ(Played(), expected);
    EXPECT_EQ(unit_->StreamFormat(), UNIT_FMT_MONO16);
}

// Ten samples are followed by 2038 zeros to make 2048. Exactly 2048 samples get no padding, which
// marks the boundary.
TEST_F(StreamTest, AShortSelectionIsFollowedBySilenceUpTo2048Samples) {
    const Samples voice = Ramp(3000);
    Load(voice);
    streams_->Play(100, 10, 0, 0);
    Samples expected(voice.begin() + 100, voice.begin() + 110);
    expected.resize(2048, 0);
    EXPECT_EQ(Played(), expected);
    unit_->ClearLog();
    streams_->Play(0, 2048, 0, 0);
    EXPECT_EQ(Played(), Samples(voice.begin(), voice.begin() + 2048));
}

// The last Play argument 1 repeats the range. The pump script stops the stream once three passes
// have begun, and on the first pump it records which of the four commands the view enables.
TEST_F(StreamTest, RepeatLoopsUntilStop) {
    Load(Ramp(2048));
    // The view's menus while the playback runs: Stop, and no play command.
    const WaveViewModel view(*doc_);
    EXPECT_FALSE(IsViewCommandEnabled(kCmdStop, view, {}));
    std::vector<int> enabledWhilePlaying;
    // Stop is called from inside Pump, which the streams call between polls. Play therefore has to
    // notice the stop request on a later poll and return.
    ui_.onPump = [&](int pump) {
        if (pump == 1)
            for (int id : {kCmdStop, kCmdPlay, kCmdRepeat, kCmdPlayDoubleSpeed})
                if (IsViewCommandEnabled(id, view, {})) enabledWhilePlaying.push_back(id);
        if (PlayStarts(*unit_) >= 3) streams_->Stop();
    };
    streams_->Play(0, 2048, 0, 1);
    EXPECT_EQ(enabledWhilePlaying, std::vector<int>{kCmdStop});
    EXPECT_FALSE(IsViewCommandEnabled(kCmdStop, view, {}));
    EXPECT_EQ(PlayStarts(*unit_), 3);
    EXPECT_EQ(doc_->playing, 0);
    // The first two passes played all of it.
    EXPECT_GE(Played().size(), 2u * 2048);
    // Every pass starts again from "Max:  0%".
    int resets = 0;
    // Counts the meter texts that read "Max:  0%"; there is at least one per pass, so three passes
    // give at least 3.
    for (const auto& t : ui_.playTexts) resets += t.second == "Max:  0%" ? 1 : 0;
    EXPECT_GE(resets, 3);
    EXPECT_FALSE(board_->busy.load());
}

// The capture file shows what the unit was sent. The data is 22050 Hz, and 4000 samples go out at
// 44100, while the document's own fs stays 22050. The loop then checks the enable rules at other
// rates, with and without a selection.
TEST_F(StreamTest, DoubleSpeedStreamsAtTwiceTheRateAndRestoresIt) {
    const auto capture = folder_.Path() / "played.wav";
    hq::EmulatedUnitOptions o;
    o.playCapturePath = capture;
    Make(o);
    Load(Ramp(4000), {}, 0, 22050);
    WaveViewModel view(*doc_);
    EXPECT_TRUE(IsViewCommandEnabled(kCmdPlayDoubleSpeed, view, {}));
    streams_->PlayDoubleSpeed(0, 4000, 0, 0);
    EXPECT_EQ(doc_->fs, 22050);
    hq::WaveInfo info;
    info.path = capture.string();
    ASSERT_EQ(hq::ProbeWaveQuiet(info), hq::WaveError::None);
    EXPECT_EQ(info.fs, 44100);
    EXPECT_EQ(info.sampleCount, 4000);

    for (int fs : {12000, 25600, 48000}) {
        doc_->fs = fs;
        view.mouseState = 0;
        EXPECT_FALSE(IsViewCommandEnabled(kCmdPlayDoubleSpeed, view, {})) << fs;
        view.mouseState = 3;  // selected
        EXPECT_TRUE(IsViewCommandEnabled(kCmdPlay, view, {})) << fs;
    }
    doc_->fs = 9000;
    view.mouseState = 0;
    EXPECT_FALSE(IsViewCommandEnabled(kCmdPlay, view, {}));
}

// With the unplug fault, a repeating Play still returns 1, shows only the lost-unit text and
// clears the playing and busy flags. A second Play on the absent unit shows no message and leaves
// the meter opens and closes balanced.
TEST_F(StreamTest, UnplugMidStreamEndsWithAMessage) {
    Load(Ramp(20000));
    hq::EmulatedFaults faults;
    faults.unplugAfter = 8000;
    unit_->SetFaults(faults);
    EXPECT_EQ(streams_->Play(0, 20000, 0, 1), 1);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kPlayLostText});
    EXPECT_EQ(doc_->playing, 0);
    EXPECT_FALSE(board_->busy.load());
    // A unit that is not there: the playback does not start, no message.
    prompt_.messages.clear();
    EXPECT_EQ(streams_->Play(0, 20000, 0, 0), 1);
    EXPECT_TRUE(prompt_.messages.empty());
    EXPECT_EQ(ui_.meterClosed, ui_.meterOpen);
}

// Positions start at or after 500, never go backwards, and end no later than 500 + 7000 = 7500.
TEST_F(StreamTest, PlayCursorFollowsThePosition) {
    Load(Ramp(8000));
    streams_->Play(500, 7000, 0, 0);
    ASSERT_FALSE(ui_.cursor.empty());
    EXPECT_EQ(ui_.cursor.front() >= 500, true);
    for (std::size_t i = 1; i < ui_.cursor.size(); ++i) EXPECT_GE(ui_.cursor[i], ui_.cursor[i - 1]);
    EXPECT_LE(ui_.cursor.back(), 7500);
}

}  // namespace
}  // namespace hq::wedt::test
