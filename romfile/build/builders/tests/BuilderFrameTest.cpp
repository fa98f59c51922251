// The frame: the worksheet check, the replaceable builder table, and what
// a failed build gives.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
using M = CodingMethod;

// A fixture on the KVK3912 (family 4) with a 0x8000-byte unit and noise reduction off; each test
// changes only what it checks, so the frame sees this device unless a case sets another.
class BuilderFrameTest : public ImageFixture {
protected:
    void SetUp() override {
        doc_.Device = MakeDeviceParams(8);  // KVK3912, family 4
        doc_.UnitSize = 0x8000;
        doc_.NoiseReduction.Enabled = 0;
    }
};

TEST_F(BuilderFrameTest, UnitCeilAndTransforms) {
    // UnitCeil rounds up to whole units and treats zero and negative sizes as nothing: 1 gives one
    // unit, and 0x8001 gives two (0x10000).
    EXPECT_EQ(UnitCeil(0, 0x8000), 0);
    EXPECT_EQ(UnitCeil(-5, 0x8000), 0);
    EXPECT_EQ(UnitCeil(1, 0x8000), 0x8000);
    EXPECT_EQ(UnitCeil(0x8000, 0x8000), 0x8000);
    EXPECT_EQ(UnitCeil(0x8001, 0x8000), 0x10000);
    EXPECT_EQ(NibbleSwap(0x21), 0x12);
    EXPECT_EQ(NibbleSwap(0xF0), 0x0F);
    // StraightByte keeps the quotient by 256 rounded toward zero: -255 gives 0 and so 0x00, -256
    // and -257 give -1 and so 0xFF, and -32768 gives -128 and so 0x80.
    const std::pair<int16_t, uint8_t> straight[] = {
        {0, 0x00}, {255, 0x00}, {256, 0x01}, {-1, 0x00}, {-255, 0x00},
        {-256, 0xFF}, {-257, 0xFF}, {32767, 0x7F}, {-32768, 0x80}};
    for (auto [s, b] : straight) EXPECT_EQ(StraightByte(s), b) << s;
}

TEST_F(BuilderFrameTest, RomImageWrites) {
    RomImage image;
    // Trace: 7 7 7, nothing for a count of 0, padding with 9 up to 5 bytes, then 01 23 45 up to 8
    // bytes; PutAt overwrites bytes 1 and 2, and at offset 10 it grows the image with zeros at 8
    // and 9.
    image.AppendFill(7, 3);
    image.AppendFill(1, 0);
    image.FillTo(5, 9);
    image.FillTo(2, 4);  // already past: nothing
    image.AppendBigEndian(0x012345, 3);
    image.PutAt(1, Bytes{0xAA, 0xBB});
    image.PutAt(10, Bytes{0xCC});
    EXPECT_EQ(image.bytes, (Bytes{7, 0xAA, 0xBB, 9, 9, 0x01, 0x23, 0x45, 0, 0, 0xCC}));
}

TEST_F(BuilderFrameTest, WorksheetOutsideTheChipIsRefusedBeforeWriting) {
    const std::string v = voices_.Pcm("v.pcm", 10, 1);
    struct Case {
        int32_t device;
        int32_t phrase;
        int32_t userAddress;
        M method;
        uint32_t stereo;
        std::string message;
    };
    // Numbers in the messages are hexadecimal: phrase 112 reads 70, -1 reads FFFFFFFF and user 128
    // reads 80; each case draws exactly one Stop message.
    const Case cases[] = {
        {0, 112, 1, M::Adpcm_4bit, 0, "'Phrase No : 70' is out of range for this device."},
        {0, -1, 1, M::Adpcm_4bit, 0, "'Phrase No : FFFFFFFF' is out of range for this device."},
        {0, 5, 1, M::Adpcm2_4bit, 0,
         "'Phrase No : 5' uses a coding method this device does not support."},
        {0, 5, 1, M::Melody, 0, "'Phrase No : 5' uses a coding method this device does not support."},
        {15, 5, 128, M::Adpcm_4bit, 0, "'User No : 80' is out of range for this device."},
        {41, 5, 255, M::Adpcm2_4bit, 1, "'User No : FF' is out of range for this device."},
    };
    for (const Case& c : cases) {
        doc_.Device = MakeDeviceParams(c.device);
        doc_.Lines = MakeBlankLines();
        doc_.Lines[3] = VoiceLine(v, c.phrase, 10, c.method);
        doc_.Lines[3].userAddress = c.userAddress;
        doc_.Lines[3].stereo = c.stereo;
        prompt_.messages.clear();
        EXPECT_FALSE(CheckWorksheetForChip(doc_, false, prompt_)) << c.message;
        EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(prompt_.messages[0].icon, MsgIcon::Stop);
    }
    // The limits themselves pass; "Melody" where the family takes it.
    doc_.Device = MakeDeviceParams(15);  // family 8
    doc_.Lines = MakeBlankLines();
    doc_.Lines[0] = VoiceLine(v, 127, 10, M::Melody);
    doc_.Lines[0].userAddress = 127;
    EXPECT_TRUE(CheckWorksheetForChip(doc_, true, prompt_));

    // Through the frame: no image.
    doc_.Device = MakeDeviceParams(0);
    // Phrase 200 fails the check, so Build returns 0 and keeps no image.
    doc_.Lines[0] = VoiceLine(v, 200, 10, M::Adpcm_4bit);
    EXPECT_EQ(Build(), 0);
    EXPECT_FALSE(image_.has_value());
}

TEST_F(BuilderFrameTest, TableCanBeReplacedAndFamiliesWithoutBuilderFail) {
    // A one-entry table for family 4 stands in for the default; Build returns 1 and the image is
    // exactly what its builder appended.
    const BuilderTable table{{4, [](ImageBuild& b) {
                                  b.image.Append(Bytes{1, 2, 3});
                                  return true;
                              },
                              false}};
    ASSERT_EQ(Build(table), 1);
    EXPECT_EQ(Image(), (Bytes{1, 2, 3}));

    // The default table has builders for families 1 to 4 and none for 9 or 12; a family-12 build
    // then fails without any message and without an image.
    EXPECT_EQ(FindBuilder(DefaultBuilderTable(), 9), nullptr);
    EXPECT_EQ(FindBuilder(DefaultBuilderTable(), 12), nullptr);
    for (int32_t family = 1; family <= 4; ++family)
        EXPECT_NE(FindBuilder(DefaultBuilderTable(), family), nullptr) << family;
    doc_.Device = MakeDeviceParams(29);  // KVK3026A, family 12
    EXPECT_EQ(Build(), 0);
    EXPECT_TRUE(prompt_.messages.empty());
    EXPECT_FALSE(image_.has_value());
}

TEST_F(BuilderFrameTest, FailedBuildsGiveNoImage) {
    // Bytes appended before the builder returns false are dropped: the result is 0 and the
    // builder's own message is the only one shown.
    const BuilderTable failing{{4, [](ImageBuild& b) {
                                    b.image.Append(Bytes{1, 2, 3});
                                    b.prompt.Error("File read error.");
                                    return false;
                                },
                                false}};
    EXPECT_EQ(Build(failing), 0);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"File read error."});

    // A voice that vanished between layout and build.
    doc_.Lines[0] = VoiceLine((voices_.Path() / "gone.pcm").string(), 0, 100, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[0], 0, 49);
    doc_.DataEnd = 50;
    prompt_.messages.clear();
    EXPECT_EQ(Build(), 0);
    // Both messages name the worksheet line and its voice file; the read
    // error also says why.
    const std::string gone = "\nWorksheet line 1: User No : 0, Phrase No : 0\n" + (voices_.Path() / "gone.pcm").string();
    EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{"File read error." + gone + "\nThe file does not exist.",
                                                         "Convert error." + gone}));
    EXPECT_FALSE(image_.has_value());

    // A voice shorter than the layout reserved (changed since): refused,
    // never padded with stale bytes.
    const std::string shortVoice = voices_.Pcm("short.pcm", 60, 2);
    doc_.Lines[0] = VoiceLine(shortVoice, 0, 100, M::Adpcm_4bit);
    SetAddresses(doc_.Lines[0], 0, 49);
    prompt_.messages.clear();
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"File read error.\nWorksheet line 1: User No : 0, Phrase No : 0\n" +
                                                        shortVoice +
                                                        "\nIts coded data are shorter than the worksheet line counts."});
    EXPECT_FALSE(image_.has_value());
}

TEST_F(BuilderFrameTest, UniqueVoicesFollowPathAndMethod) {
    const std::string a = voices_.Pcm("a.pcm", 10, 1);
    doc_.Lines[0] = VoiceLine(a, 0, 10, M::Adpcm_4bit);
    doc_.Lines[1] = VoiceLine(a, 1, 10, M::Adpcm_4bit);   // shares line 0
    doc_.Lines[2] = VoiceLine(a, 2, 10, M::Adpcm_3bit);   // another method: its own data
    doc_.Lines[3] = VoiceLine(voices_.Path().string() + "/A.pcm", 3, 10, M::Adpcm_4bit);  // case counts
    doc_.Lines[4] = VoiceLine(a, 4, 10, M::Adpcm_4bit);
    doc_.Lines[4].used = 0;
    doc_.Lines[5] = VoiceLine(a, 5, 10, M::Adpcm_3bit);
    doc_.Lines[5].kind = LineKind::Silence;
    ImageBuild build(doc_, prompt_, progress_);
    const bool expected[] = {true, false, true, true, false, false, false};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(build.IsUniqueVoice(i), expected[i]) << i;
}

TEST_F(BuilderFrameTest, ReadSamplesChannelsAndShortFiles) {
    // Stereo files of 20 samples; the right channel is Signal(20, 3 + 7), the same for the .pcm
    // and the .wav file.
    const std::string st = voices_.Pcm("st.pcm", 20, 3, true);
    const std::string wav = voices_.Wav("st.wav", 20, 3, true);
    const std::vector<int16_t> left = Signal(20, 3), right = Signal(20, 10);
    for (const std::string& path : {st, wav}) {
        ImageBuild build(doc_, prompt_, progress_);
        WorksheetLine line = VoiceLine(path, 0, 20, M::NonlinearPcm8);
        line.stereo = 1;
        // IntoB puts the right channel in WorkPcmB; AfterLeft puts it in WorkPcmA straight after
        // the left samples, at 20 to 39.
        ASSERT_TRUE(build.ReadSamples(line, ImageBuild::SecondChannel::IntoB)) << path;
        EXPECT_EQ(std::vector<int16_t>(doc_.WorkPcmA.begin(), doc_.WorkPcmA.begin() + 20), left);
        EXPECT_EQ(std::vector<int16_t>(doc_.WorkPcmB.begin(), doc_.WorkPcmB.begin() + 20), right);
        // Clearing WorkPcmA makes the second read show that it writes there again.
        std::fill(doc_.WorkPcmA.begin(), doc_.WorkPcmA.end(), 0);
        ASSERT_TRUE(build.ReadSamples(line, ImageBuild::SecondChannel::AfterLeft));
        EXPECT_EQ(std::vector<int16_t>(doc_.WorkPcmA.begin() + 20, doc_.WorkPcmA.begin() + 40), right);
        // Asking a 20-sample file for 21 samples fails, with a message that gives both counts.
        line.sampleCount = 21;  // more than the file holds
        EXPECT_FALSE(build.ReadSamples(line));
    }
    // A line outside the worksheet is named by its numbers alone.
    const std::string why = "\nIt holds 20 samples; the worksheet line counts 21.";
    EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{"File read error.\nUser No : 0, Phrase No : 0\n" + st + why,
                                                         "File read error.\nUser No : 0, Phrase No : 0\n" + wav + why}));
}

}  // namespace
}  // namespace hq
