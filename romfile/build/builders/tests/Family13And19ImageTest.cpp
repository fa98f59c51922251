// Images of RomFamily 13 and 19 checked byte by byte: phrase data only,
// per-channel boundary padding, the unpadded copy and the blank fill.
// Addresses are worked out by hand and checked against the layout; code
// bytes are those the encoder stored behind each ".pcm" voice.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "ExplicitVoices.h"
#include "HexRows.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/Layout.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
using M = CodingMethod;

constexpr int32_t kKvk6284 = 30;
constexpr int32_t kKvk6289 = 31;
constexpr int32_t kZn9579 = 44;

class Family13And19ImageTest : public ImageFixture {
protected:
    void UseChip(int32_t deviceIndex, int32_t boundaryUnit) {
        ImageFixture::UseChip(deviceIndex);
        doc_.Device.LayoutMode = boundaryUnit > 0 ? 1 : 0;
        doc_.Device.BoundaryUnit = boundaryUnit > 0 ? boundaryUnit : 128;
    }
    int Build() {
        ImageBuild build(doc_, prompt_, progress_);
        build.tempBinaryPath = copy_;
        return ImageFixture::Build(build);
    }
    void ExpectAddresses(int line, int32_t start, int32_t end, int32_t dataEnd) {
        EXPECT_EQ(doc_.Lines[line].romStart, start) << "line " << line;
        EXPECT_EQ(doc_.Lines[line].romEnd, end) << "line " << line;
        EXPECT_EQ(doc_.Lines[line].romDataEnd, dataEnd) << "line " << line;
    }
    // The padded image and the unpadded copy against the phrase data.
    void ExpectImage(const Bytes& data) {
        ASSERT_TRUE(image_.has_value());
        Bytes expected(0x8000, 0xFF);
        PutBytes(expected, 0, data);
        const Bytes image = Image();
        ASSERT_EQ(image.size(), expected.size());
        for (std::size_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(image[i], expected[i]) << "image offset " << i;
        EXPECT_EQ(FileBytes(copy_), data);
    }

    fs::path copy_ = voices_.Path() / "TmpBinary.bin";
};

TEST_F(Family13And19ImageTest, Family13StereoCodesEachChannelPaddedToTheBoundary) {
    UseChip(kKvk6284, 256);
    const std::string stereo = voices_.Pcm("s.pcm", 1001, 1, true);
    const std::string mono = voices_.Pcm("m.pcm", 300, 2);
    doc_.Lines[0] = VoiceLine(stereo, 1, 1001, M::Adpcm2_4bit);
    doc_.Lines[0].stereo = 1;
    doc_.Lines[1] = VoiceLine(mono, 3, 300, M::Adpcm2_5bit);
    LayoutRom(doc_);
    // 501 bytes per channel, each rounded to 512; 300 bytes rounded to 512.
    ExpectAddresses(0, 0, 1023, 1001);
    ExpectAddresses(1, 1024, 1535, 1323);
    ASSERT_EQ(doc_.DataEnd, 1536);

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    EXPECT_TRUE(prompt_.messages.empty());
    const Bytes codes = StoredCodes(stereo, 1001, 2, 1002);
    Bytes data = NibbleSwapped(Slice(codes, 0, 501));
    data.insert(data.end(), 11, 0x08);
    const Bytes right = NibbleSwapped(Slice(codes, 501, 501));
    data.insert(data.end(), right.begin(), right.end());
    data.insert(data.end(), 11, 0x08);
    const Bytes fiveBit = StoredCodes(mono, 300, 1, 300);  // one code per byte, as stored
    data.insert(data.end(), fiveBit.begin(), fiveBit.end());
    data.insert(data.end(), 212, 0x00);
    ExpectImage(data);
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2}));
}

TEST_F(Family13And19ImageTest, Family13PcmSamplesOfBothChannels) {
    UseChip(kKvk6289, 4);
    // 16-bit high byte first; straight bytes truncate toward zero (-255
    // gives 0, -256 gives FF); nonlinear codes of 0, 63, 64, -1, -32768,
    // 32767 are 00 00 01 FF 80 7F.
    doc_.Lines[0] = VoiceLine(PcmWith(voices_, "w.pcm", {0x1234, -2}, {0x0100, 0x7FFF}), 1, 2, M::StraightPcm16);
    doc_.Lines[0].stereo = 1;
    doc_.Lines[2] = VoiceLine(PcmWith(voices_, "s.pcm", {0x1234, -255, -256}, {0x7FFF, 256, -32768}), 3, 3,
                              M::StraightPcm8);
    doc_.Lines[2].stereo = 1;
    doc_.Lines[5] = VoiceLine(PcmWith(voices_, "n.pcm", {0, 63, 64, -1, -32768, 32767}), 5, 6, M::NonlinearPcm8);
    LayoutRom(doc_);
    ExpectAddresses(0, 0, 7, 7);
    ExpectAddresses(2, 8, 15, 13);
    ExpectAddresses(5, 16, 23, 21);
    ASSERT_EQ(doc_.DataEnd, 24);

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    ExpectImage(HexRows({"12 34 FF FE 01 00 7F FF", "12 00 FF 00 7F 01 80 00", "00 00 01 FF 80 7F 00 00"}));
}

TEST_F(Family13And19ImageTest, Family19BlockStreamsAndOneChannelOfPcm) {
    UseChip(kZn9579, 512);
    const std::string adpcm = voices_.Pcm("a.pcm", 2000, 3);
    const std::string wide = voices_.Pcm("b.pcm", 600, 4);
    doc_.Lines[0] = VoiceLine(adpcm, 1, 2000, M::Adpcm2_4bit);
    // A stereo voice gives only its left channel.
    doc_.Lines[1] = VoiceLine(PcmWith(voices_, "s.pcm", {0x1234, -255, -256}, {1, 2, 3}), 2, 3, M::StraightPcm8);
    doc_.Lines[1].stereo = 1;
    doc_.Lines[2] = VoiceLine(PcmWith(voices_, "w.pcm", {0x1234, -2}), 3, 2, M::StraightPcm16);
    doc_.Lines[3] = VoiceLine(wide, 4, 600, M::Adpcm2_8bit);
    LayoutRom(doc_);
    // 1000 code bytes + 2 block headers; 3; 4; 600 + 2 block headers.
    ExpectAddresses(0, 0, 1023, 1003);
    ExpectAddresses(1, 1024, 1535, 1026);
    ExpectAddresses(2, 1536, 2047, 1539);
    ExpectAddresses(3, 2048, 3071, 2651);
    ASSERT_EQ(doc_.DataEnd, 3072);

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    Bytes data = StoredCodes(adpcm, 2000, 1, 1004);  // the codec's stream, unchanged
    data.insert(data.end(), 20, 0x08);
    for (uint8_t b : {0x12, 0x00, 0xFF}) data.push_back(b);
    data.insert(data.end(), 509, 0x00);
    for (uint8_t b : {0x12, 0x34, 0xFF, 0xFE}) data.push_back(b);
    data.insert(data.end(), 508, 0x00);
    const Bytes eightBit = StoredCodes(wide, 600, 1, 604);
    data.insert(data.end(), eightBit.begin(), eightBit.end());
    data.insert(data.end(), 420, 0x00);
    ExpectImage(data);
}

TEST_F(Family13And19ImageTest, UnpaddedCopyIsNeverLeftFromAnEarlierBuild) {
    UseChip(kKvk6284, 0);
    const std::string voice = PcmWith(voices_, "v.pcm", {0x1000, 0x2000, 0x3000});
    doc_.Lines[0] = VoiceLine(voice, 1, 3, M::StraightPcm8);
    LayoutRom(doc_);
    ASSERT_TRUE(WriteFileAtomic(copy_, Bytes(100, 0xEE)));

    ASSERT_EQ(Build(), 1) << prompt_.Last();
    EXPECT_EQ(FileBytes(copy_), HexRows({"10 20 30"}));
    EXPECT_EQ(Image().size(), 0x8000u);

    // A failed build leaves no copy: Create ROM File must not find the
    // previous one.
    fs::remove(voice);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(prompt_.FirstLines(), (std::vector<std::string>{"File read error."}));
    EXPECT_FALSE(fs::exists(copy_));
}

// A stereo line whose voice file has become mono is refused rather than
// filled with whatever the right-channel buffer held.
TEST_F(Family13And19ImageTest, StereoLineWithAMonoFileIsRefused) {
    UseChip(kKvk6284, 0);
    doc_.Lines[0] = VoiceLine(PcmWith(voices_, "m.pcm", {1, 2, 3, 4}), 1, 4, M::StraightPcm16);
    doc_.Lines[0].stereo = 1;
    LayoutRom(doc_);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{"File read error.\nWorksheet line 1: User No : 1, Phrase No : 1\n" +
                                                         (voices_.Path() / "m.pcm").string() +
                                                         "\nIt has one channel; the line takes two."}));
    EXPECT_FALSE(image_.has_value());
    EXPECT_FALSE(fs::exists(copy_));
}

// A copy that cannot be written fails the build when a binary image is to
// be made from it, and is left out quietly when none is.
TEST_F(Family13And19ImageTest, UnwritableCopyFailsOnlyABinaryMake) {
    for (int32_t device : {kKvk6284, kZn9579}) {
        for (int32_t binaryMake : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "device " << device << ", Binary Make " << binaryMake);
            UseChip(device, 0);
            doc_.Lines[0] = VoiceLine(PcmWith(voices_, "v.pcm", {0x1000, 0x2000, 0x3000}), 1, 3, M::Adpcm2_8bit);
            doc_.BinaryMake = binaryMake;
            LayoutRom(doc_);
            copy_ = voices_.Path() / "missing" / "TmpBinary.bin";
            prompt_.messages.clear();
            EXPECT_EQ(Build(), binaryMake != 0 ? 0 : 1);
            if (binaryMake != 0) {
                EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{"File write error.\n" + copy_.string() +
                                                                     "\nThe folder does not exist."}));
                EXPECT_FALSE(image_.has_value());
            } else {
                EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
                EXPECT_TRUE(image_.has_value());
            }
        }
    }
}

}  // namespace
}  // namespace hq
