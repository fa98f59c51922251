// The top-and-end silence check of the RomFamily 10 and 11 chips.
#include <gtest/gtest.h>

#include "FakeMakeRomUi.h"
#include "MakeRomTestSupport.h"
#include "hq/TestVoiceFiles.h"
#include "hq/RecordingPrompt.h"
#include "hq/romf/VoiceHelpers.h"
#include "hq/romf/WorksheetChecks.h"

namespace hq {
namespace {

using namespace hq::test;

// Scans non-negative samples upward and returns the smallest one whose nonlinear code matches. If
// none matches, it records a test failure and returns 0.
int16_t SampleWithNonlinearCode(uint8_t code) {
    for (int s = 0; s < 32768; ++s)
        if (LinearToNonlinear(static_cast<int16_t>(s)) == code) return static_cast<int16_t>(s);
    ADD_FAILURE() << "no sample gives code " << int(code);
    return 0;
}

// The expected counts equal five minus the index of the first non-zero code, and zero when all
// five are silent: {0, 0, 3, 0, 0} has its first sounding code at index 2, so 5 - 2 = 3 codes are
// needed.
TEST(TopEndSilence, CodesNeededCountFromTheFirstSoundingCode) {
    EXPECT_EQ(SilentCodesNeeded({1, 0, 0, 0, 0}), 5);
    EXPECT_EQ(SilentCodesNeeded({0, 0, 3, 0, 0}), 3);
    EXPECT_EQ(SilentCodesNeeded({0, 0, 0, 0, 9}), 1);
    EXPECT_EQ(SilentCodesNeeded({0, 0, 0, 0, 0}), 0);
}

TEST(TopEndSilence, EachPhraseMeasuredAndCountedOnce) {
    TestFolder folder;
    // A sample that maps to nonlinear code 3 gives the voice a sounding code at index 2 of its
    // front, so 3 codes are needed there.
    const int16_t three = SampleWithNonlinearCode(3);
    // Nonlinear voice: codes 0, 0, 3, 0, 0 in front (3 codes needed), a
    // sounding last sample (5 codes needed); its second channel is ignored.
    std::vector<int16_t> a(40, 0), aRight(40, 20000);
    a[2] = three;
    // A sounding last sample gives 5 tail codes, by the same count read from the end.
    a[39] = 1000;
    // Straight voice: 255 / 256 is 0, 256 / 256 is 1 (4 codes needed);
    // -255 / 256 is 0 at the end (none needed).
    std::vector<int16_t> b(30, -255);
    // Index 0 divides to 0 and index 1 divides to 1, so the first sounding code is at index 1 and
    // 5 - 1 = 4 head codes are needed.
    b[0] = 255;
    b[1] = 256;
    const std::string pa = WritePcm(folder / "a.pcm", a, aRight);
    const std::string pb = WriteWav(folder / "b.wav", b);
    // A voice already framed by silence.
    const std::string pc = WritePcm(folder / "c.pcm", std::vector<int16_t>{0, 0, 0, 0, 0, 500, 0, 0, 0, 0, 0});

    WorksheetDocument doc = DocFor(25);  // KVK6275
    doc.Lines[0] = Voice(pa, "a", 1, 40, CodingMethod::NonlinearPcm8);
    doc.Lines[1] = Voice(pb, "b", 2, 30, CodingMethod::StraightPcm8);
    // Phrase 1 appears twice at different user addresses. The total expected below is 3 + 5 + 4 =
    // 12 rather than 20, so the repeated phrase is counted once.
    doc.Lines[2] = Voice(pa, "a", 1, 40, CodingMethod::NonlinearPcm8);  // the same phrase again
    doc.Lines[2].userAddress = 3;
    doc.Lines[3] = Voice(pc, "c", 4, 11, CodingMethod::NonlinearPcm8);
    doc.Lines[3].userAddress = 4;
    // Entry 7 belongs to no voice. It must be cleared to zero by the check.
    doc.SilenceTable[7] = {9, 9};  // left from an earlier run

    RecordingPrompt prompt;
    RecordingProgress progress;
    ASSERT_TRUE(CheckTopEndSilence(doc, prompt, progress));
    EXPECT_EQ(doc.SilenceTable[1].head, 3);
    EXPECT_EQ(doc.SilenceTable[1].tail, 5);
    EXPECT_EQ(doc.SilenceTable[2].head, 4);
    EXPECT_EQ(doc.SilenceTable[2].tail, 0);
    // Voice c already has five zero samples at each end, so it needs no added codes.
    EXPECT_EQ(doc.SilenceTable[4].head + doc.SilenceTable[4].tail, 0);
    EXPECT_EQ(doc.SilenceTable[7].head + doc.SilenceTable[7].tail, 0);
    EXPECT_EQ(doc.SilenceTotal, 12);
    EXPECT_EQ(doc.SilenceMissing, 1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Silence Data isn't insufficient. (in some Phrase.)");
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Now Checking Top & End Silence !!!"});
    EXPECT_EQ(progress.range, 64);
    EXPECT_EQ(progress.pumps, 1024);

    // Only framed voices: no message.
    doc.Lines[0].used = doc.Lines[1].used = doc.Lines[2].used = 0;
    prompt.messages.clear();
    ASSERT_TRUE(CheckTopEndSilence(doc, prompt, progress));
    EXPECT_EQ(doc.SilenceTotal, 0);
    EXPECT_EQ(doc.SilenceMissing, 0);
    EXPECT_TRUE(prompt.messages.empty());
}

// A missing voice file stops the whole command. The message names the worksheet line, user and
// phrase numbers, and the path.
TEST(TopEndSilence, UnreadableVoiceStopsTheCommand) {
    TestFolder folder;
    WorksheetDocument doc = DocFor(28);  // KVK6253
    doc.Lines[0] = Voice(folder / "gone.pcm", "gone", 1, 100, CodingMethod::NonlinearPcm8);
    RecordingPrompt prompt;
    FakeMakeRomUi ui;
    ui.hexPath = folder / "out.hex";
    NullProgress progress;
    MakeRomFile command(doc, prompt, ui, progress);
    EXPECT_EQ(command.Run(), MakeRomOutcome::Stopped);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"File read error.\nWorksheet line 1: User No : 1, Phrase No : 1\n" +
                                                       (folder / "gone.pcm") + "\nThe file does not exist."});
    // The run stops before the size is ever asked. The long-work phase is entered once and has
    // ended by the time Run returns.
    EXPECT_EQ(ui.sizeAsked, 0);
    EXPECT_EQ(ui.longWorkRuns, 1);
    EXPECT_FALSE(ui.working);
}

TEST(TopEndSilence, AddedSilenceCountsAgainstTheChipSize) {
    // KVK6279 holds 0x10000 bytes; one 8-bit voice from 0x560 that fills
    // them exactly, and whose first sample sounds: 5 more codes do not fit.
    TestFolder folder;
    // 0x10000 - 0x560 = 64160 one-byte samples end exactly at the chip's last byte. The 5 head
    // codes needed for the sounding first sample push the end to 0x10005.
    const int32_t n = 0x10000 - 0x560;
    std::vector<int16_t> s(static_cast<std::size_t>(n), 0);
    s[0] = 3000;
    WorksheetDocument doc = DocFor(24);
    doc.Lines[0] = Voice(WritePcm(folder / "v.pcm", s), "v", 1, n, CodingMethod::NonlinearPcm8);
    RecordingPrompt prompt;
    FakeMakeRomUi ui;
    NullProgress progress;
    MakeRomFile command(doc, prompt, ui, progress);
    EXPECT_EQ(command.Run(), MakeRomOutcome::Stopped);
    // The silence warning comes first, and only then the size error. This shows the added codes
    // are counted before the size check.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Silence Data isn't insufficient. (in some Phrase.)",
                                                        "Oversized data error."}));
    // The last sample is silent, so all 5 codes come from the head.
    EXPECT_EQ(doc.SilenceTotal, 5);
}

}  // namespace
}  // namespace hq
