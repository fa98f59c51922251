// The worksheet checks of Create ROM File, run through the whole command:
// each small worksheet must stop with its message before anything is asked
// or written.
#include <gtest/gtest.h>

#include "FakeMakeRomUi.h"
#include "MakeRomTestSupport.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/WorksheetChecks.h"

namespace hq {
namespace {

using namespace hq::test;

struct CheckCase {
    const char* what;
    int32_t deviceIndex;
    void (*fill)(WorksheetLines& lines);
    const char* message;
};

void DuplicateUserAddress(WorksheetLines& l) {
    l[0] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm_4bit);
    l[3] = Voice("/v/b.pcm", "b", 2, 100, CodingMethod::Adpcm_4bit);
    l[0].userAddress = l[3].userAddress = 0x2B;
}
void DuplicatePhrase(WorksheetLines& l) {
    l[0] = Voice("/v/a.pcm", "a", 0x1A, 100, CodingMethod::Adpcm_4bit);
    l[1] = Voice("/v/b.pcm", "b", 0x1A, 100, CodingMethod::Adpcm_4bit);
    l[1].userAddress = 0x1B;
}
void SameFileTwoMethodsOnePhrase(WorksheetLines& l) {
    l[0] = Voice("/v/a.pcm", "a", 0x1A, 100, CodingMethod::Adpcm2_2bit);
    l[1] = Voice("/v/a.pcm", "a", 0x1A, 100, CodingMethod::Adpcm2_4bit);
    l[1].userAddress = 0x1B;
}
void PathsDifferInCase(WorksheetLines& l) {
    l[0] = Voice("/v/a.pcm", "a", 3, 100, CodingMethod::Adpcm_4bit);
    l[1] = Voice("/v/A.pcm", "A", 3, 100, CodingMethod::Adpcm_4bit);
    l[1].userAddress = 4;
}
// Nine elements at one user address; an unused line in between does not
// break the run, and the continuing lines do not count as duplicates.
void NineElements(WorksheetLines& l) {
    for (int i = 0; i < 10; ++i) {
        if (i == 4) continue;
        const int k = i < 4 ? i : i - 1;
        l[static_cast<std::size_t>(i)] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm_4bit);
        Chain(l[static_cast<std::size_t>(i)], 0x21,
              k == 0 ? ChainPosition::First : k == 8 ? ChainPosition::Last : ChainPosition::Middle);
    }
}
void SequenceStartsWithSilence(WorksheetLines& l) {
    l[0] = Silence(2, ChainPosition::First);
    l[0].seconds = 0.1;
    l[1] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm2_4bit);
    Chain(l[1], 2, ChainPosition::Last);
}
void SilenceTooLongFor17(WorksheetLines& l) {
    l[0] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm2_4bit);
    Chain(l[0], 2, ChainPosition::First);
    l[1] = Silence(2, ChainPosition::Middle);
    l[1].seconds = 0.512;
    l[2] = Voice("/v/a.pcm", "a", 1, 100, CodingMethod::Adpcm2_4bit);
    Chain(l[2], 2, ChainPosition::Last);
}
// KVK3506: MaxDataSize 0x10000; one voice from 0x200 of n / 2 bytes and
// the 0x400-byte end block: n = 0x1F402 gives a data end of 0x10001.
// ZN9945 keeps the last 3 of its 0x30000 bytes: data from 0x7C8 ending at
// 0x2FFFE (ceil(n / 2) = 0x2F836 bytes) leaves only two.
void NoRoomForTheFamily15End(WorksheetLines& l) { l[0] = Voice("/v/a.pcm", "a", 1, 0x5F06C, CodingMethod::Adpcm_4bit); }
void OneByteTooMuchFor3506(WorksheetLines& l) { l[0] = Voice("/v/a.pcm", "a", 0, 0x1F402, CodingMethod::Adpcm_4bit); }
// ZN9177W: a phrase of 1280 x 200 x 4 samples ends at code
// (3 x 128 + 79) x 16 + 15 = 0x1CFF; a second one of 200 samples starts at
// (4, 0) and ends at (4 x 128 + 0) x 16 + 0 = 0x2000, while the data
// (0x1000 + 500 x 0x800 + 0x800 = 0xFB800) still fits the 0x100000 bytes.
void EndCodeBeyond16(WorksheetLines& l) {
    l[0] = Voice("/v/a.pcm", "a", 1, 1280 * 200 * 4, CodingMethod::NonlinearPcm8);
    l[1] = Voice("/v/b.pcm", "b", 2, 200, CodingMethod::NonlinearPcm8);
}

const CheckCase kChecks[] = {
    {"duplicate user address", 6, DuplicateUserAddress, "'User No : 2B' are duplicated with different line."},
    {"two voices under one phrase", 6, DuplicatePhrase, "'Phrase No : 1A' are duplicate with different voice data."},
    {"one file with two methods under one phrase", 44, SameFileTwoMethodsOnePhrase,
     "'Phrase No : 1A' are duplicate with different voice data."},
    {"paths differing in letter case", 6, PathsDifferInCase, "'Phrase No : 3' are duplicate with different voice data."},
    {"sequence of nine", 16, NineElements, "'User No : 21' is too many sequence error."},
    {"family 17 sequence starting with silence", 41, SequenceStartsWithSilence,
     "Unable to start or end with silence in edit Rom."},
    {"family 17 silence of 512 ms", 41, SilenceTooLongFor17,
     "'User No : 2' has a silence of 512ms or more, too long for edit Rom."},
    {"data end one byte over the chip", 11, OneByteTooMuchFor3506, "Oversized data error."},
    {"family 15 without its three last bytes", 34, NoRoomForTheFamily15End, "Oversized data error."},
    {"family 16 end code over 0x1FFF", 40, EndCodeBeyond16, "Oversized data error. (ZN9177 Memory Area)"},
};

class MakeRomChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MakeRomChecks, StopWithTheirMessageBeforeAnyQuestion) {
    const CheckCase& c = GetParam();
    WorksheetDocument doc = DocFor(c.deviceIndex);
    c.fill(doc.Lines);
    RecordingPrompt prompt;
    RecordingProgress progress;
    FakeMakeRomUi ui;
    ui.hexPath = "/nonexistent/never.hex";
    MakeRomFile command(doc, prompt, ui, progress);
    EXPECT_EQ(command.Run(), MakeRomOutcome::Stopped);
    ASSERT_EQ(prompt.messages.size(), 1u) << c.what;
    EXPECT_EQ(prompt.messages[0].text, c.message);
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Stop);
    EXPECT_EQ(ui.noiseAsked + ui.sizeAsked, 0);
    EXPECT_TRUE(ui.initialFolder.empty());
    EXPECT_EQ(ui.busy, 0) << "the busy mark is cleared again";
}

INSTANTIATE_TEST_SUITE_P(Worksheets, MakeRomChecks, ::testing::ValuesIn(kChecks));

TEST(MakeRomChecks, SequencesOfEightAndAddressListFamiliesPass) {
    // Eight elements are allowed; the address-list families have no limit.
    for (int32_t device : {16, 41}) {
        WorksheetDocument doc = DocFor(device);
        const CodingMethod m = device == 16 ? CodingMethod::Adpcm_4bit : CodingMethod::Adpcm2_4bit;
        const int elements = device == 16 ? 8 : 12;
        for (int i = 0; i < elements; ++i) {
            doc.Lines[static_cast<std::size_t>(i)] = Voice("/v/a.pcm", "a", 1, 100, m);
            Chain(doc.Lines[static_cast<std::size_t>(i)], 3,
                  i == 0 ? ChainPosition::First : i == elements - 1 ? ChainPosition::Last : ChainPosition::Middle);
        }
        int32_t address = -1;
        EXPECT_FALSE(FindOverlongSequence(doc, address) && device == 16);
        RecordingPrompt prompt;
        RecordingProgress progress;
        FakeMakeRomUi ui;  // the file dialog is cancelled
        MakeRomFile command(doc, prompt, ui, progress);
        EXPECT_EQ(command.Run(), MakeRomOutcome::Stopped);
        EXPECT_TRUE(prompt.messages.empty()) << device << ": " << prompt.Last();
    }
}

TEST(MakeRomChecks, DataEndAtTheLimitPassesAndAsksForNoiseReduction) {
    // KVK3506 with a data end of exactly 0x10000; KVK3522 without companion
    // has no limit at all.
    TestFolder folder;
    for (auto [device, samples] : {std::pair{11, 0x1F400}, std::pair{12, 0x100000}}) {
        WorksheetDocument doc = DocFor(device);
        const std::string path =
            WritePcm(folder / ("a" + std::to_string(device) + ".pcm"), std::vector<int16_t>(samples, 0));
        doc.Lines[0] = Voice(path, "a", 1, samples, CodingMethod::Adpcm_4bit);
        RecordingPrompt prompt;
        RecordingProgress progress;
        FakeMakeRomUi ui;
        ui.noiseOk = false;
        MakeRomFile command(doc, prompt, ui, progress);
        EXPECT_EQ(command.Run(), MakeRomOutcome::Stopped);
        EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
        EXPECT_EQ(ui.noiseAsked, 1);
        if (device == 11) {
            EXPECT_EQ(doc.DataEnd, 0x10000);
        }
        EXPECT_EQ(doc.WorkCapacity, kInitialWorkCapacity) << "the work buffers wait for the ROM size";
    }
}

}  // namespace
}  // namespace hq
