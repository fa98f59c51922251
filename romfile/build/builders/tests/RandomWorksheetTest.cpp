// Random worksheets through the layout and every builder: each unique
// voice's data must start at its romStart and end exactly at its romEnd.
// The progress moves once per unique voice, right after its bytes, so the
// image length at each step is where that voice's data ends.
//
// A family joins with one row in kFamilies below.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "BuilderTestSupport.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/romf/Layout.h"
#include "hq/romf/MethodSets.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;

struct FamilyCase {
    int32_t deviceIndex;
    int32_t layoutMode;  // 1 = boundary layout (BoundaryUnit 128)
    int32_t maxGap = 0;  // bytes a family may put between two voices (alignment)
    int32_t minSamples = 0;  // shortest voice the family's builder takes
};

const FamilyCase kFamilies[] = {
    {3, 0},   // family 1, KVK3501
    {4, 0},   // family 1, KVK3503
    {6, 0},   // family 2, KVK3961
    {7, 0},   // family 3, KVK1971
    {9, 1},   // family 3, KVK3121, boundary layout
    {8, 0},   // family 4, KVK3912
    {8, 1},   // family 4, boundary layout
    {10, 0},  // family 5, KVK3502A
    {12, 0},  // family 6, KVK3522
    {13, 0},  // family 6, KVK3122 (3-bit method too)
    {14, 0},  // family 7, KVK3322
    {15, 0},  // family 8, KVK3317 (no end marker)
    {16, 0},  // family 8, KVK3319
    {25, 0},  // family 10, KVK6275
    {28, 0},  // family 11, KVK6253
    {32, 0},  // family 14, KVK6254
    {30, 0},  // family 13, KVK6284
    {31, 1},  // family 13, KVK6289, boundary layout
    {34, 0},  // family 15, ZN9945
    {40, 0},  // family 16, ZN9177W
    {41, 0},  // family 17, KVK6247
    {43, 0, 1},  // family 18, ZN9987 (16-bit voices at even addresses)
    {44, 0},  // family 19, ZN9579
    {44, 1},  // family 19, boundary layout
    {45, 0, 1, 80},  // family 20, ZN9919 (minimum voice lengths)
};

// Records the image length at every progress step.
class LengthAtStep : public Progress {
public:
    const RomImage* image = nullptr;
    std::vector<int64_t> ends;
    void SetPos(long long) override { ends.push_back(image->Size()); }
};

class RandomWorksheetTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(RandomWorksheetTest, UniqueVoicesFillTheirLayoutAreasExactly) {
    const FamilyCase fc = GetParam();
    VoiceFolder voices;
    std::mt19937 random(1234u + static_cast<unsigned>(fc.deviceIndex * 10 + fc.layoutMode));

    for (int round = 0; round < 4; ++round) {
        WorksheetDocument doc;
        doc.Device = MakeDeviceParams(fc.deviceIndex);
        doc.Device.LayoutMode = fc.layoutMode;
        doc.Device.BoundaryUnit = 128;
        doc.UnitSize = 0x8000;
        doc.BlankData = static_cast<int32_t>(random() & 0xFF);
        doc.NoiseReduction.Enabled = static_cast<int32_t>(random() & 1);
        const DeviceParams& device = doc.Device;
        const std::vector<uint32_t> methods = OfferedMethods(device);
        ASSERT_FALSE(methods.empty());

        // A pool of voices, some shared by several lines.
        std::vector<std::pair<std::string, int32_t>> pool;
        for (int v = 0; v < 6; ++v) {
            // Sizes at block and boundary edges now and then.
            const int32_t edges[] = {0, 1, 2, 3, 254, 255, 256, 257, 509, 510, 1020, 1022};
            const int32_t n = std::max(fc.minSamples, random() % 3 == 0 ? edges[random() % std::size(edges)]
                                                                       : static_cast<int32_t>(random() % 1200));
            const bool wave = random() % 3 == 0;
            const std::string name = "r" + std::to_string(round) + "_" + std::to_string(v);
            pool.emplace_back(wave ? voices.Wav(name + ".wav", n, v) : voices.Pcm(name + ".pcm", n, v), n);
        }
        const int lines = 3 + static_cast<int>(random() % 12);
        for (int i = 0; i < lines; ++i) {
            const std::size_t index = random() % 3 == 0 ? 0 : random() % doc.Lines.size();
            const auto& [path, n] = pool[random() % pool.size()];
            const int32_t phrase =
                device.FirstNumber + static_cast<int32_t>(random() % (device.MaxPhrase - device.FirstNumber));
            const auto method = static_cast<CodingMethod>(methods[random() % methods.size()]);
            doc.Lines[index] = VoiceLine(path, phrase, n, method, device.Rate[random() % 2]);
        }
        LayoutRom(doc);

        LengthAtStep progress;
        RecordingPrompt prompt;
        ImageBuild build(doc, prompt, progress);
        build.tempBinaryPath = voices.Path() / "TmpBinary.bin";
        progress.image = &build.image;
        ASSERT_EQ(BuildRomImageInMemory(build), 1) << (prompt.messages.empty() ? "" : prompt.Last());

        // Every unique voice that the layout placed (lines it did not reach
        // keep romStart -1), in line order.
        int64_t end = FamilyDataStart(device.RomFamily);
        std::size_t step = 0;
        for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
            if (!build.IsUniqueVoice(i) || doc.Lines[i].romStart < 0) continue;
            const WorksheetLine& line = doc.Lines[i];
            ASSERT_LT(step, progress.ends.size());
            EXPECT_GE(line.romStart, end) << "line " << i << " round " << round;
            EXPECT_LE(line.romStart, end + fc.maxGap) << "line " << i << " round " << round;
            EXPECT_EQ(line.romEnd + 1, progress.ends[step]) << "line " << i << " round " << round;
            end = progress.ends[step++];
        }
        ASSERT_GT(step, 0u);
        // Builders that make more than one pass over the voices step again.
        EXPECT_EQ(progress.ends.size() % step, 0u);
        const Bytes& image = build.image.bytes;
        EXPECT_EQ(image.size() % 0x8000, 0u);
        EXPECT_GE(static_cast<int64_t>(image.size()), doc.DataEnd);
        EXPECT_EQ(build.encoder.PendingWaveCodes(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, RandomWorksheetTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                             return "Device" + std::to_string(info.param.deviceIndex) +
                                    (info.param.layoutMode ? "Boundary" : "Continuous");
                         });

}  // namespace
}  // namespace hq
