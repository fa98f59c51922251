// Create ROM File end to end: for one chip of every family that has an
// image builder, a worksheet of voice files written here goes through the
// real layout, encoder and builder; the HEX files read back must give the
// binary image, and the side files must be there.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "FakeMakeRomUi.h"
#include "MakeRomTestSupport.h"
#include "hq/TestVoiceFiles.h"
#include "hq/AtomicFile.h"
#include "hq/romf/Catalogue.h"
#include "hq/IntelHex.h"
#include "hq/romf/MethodSets.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Each sample is amplitude * sin(i * step), truncated by the cast; the amplitudes used here stay
// well inside the int16 range, and sample 0 is always 0.
std::vector<int16_t> Tone(int n, double step, int amplitude) {
    std::vector<int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<int16_t>(amplitude * std::sin(i * step));
    return s;
}

// Returns the lowest DeviceTable index of the family, or -1, which the ASSERT_GE below turns into
// a failure naming the family.
int32_t FirstChipOf(int32_t family) {
    for (int32_t i = 0; i < kDeviceCount; ++i)
        if (DeviceTable[static_cast<std::size_t>(i)].RomFamily == family) return i;
    return -1;
}

TEST(MakeRomEndToEnd, EveryFamilyWithABuilderGivesHexFilesMatchingItsImage) {
    for (const FamilyBuilderEntry& entry : DefaultBuilderTable()) {
        const int32_t family = entry.romFamily;
        const int32_t chip = FirstChipOf(family);
        ASSERT_GE(chip, 0) << "family " << family;
        SCOPED_TRACE("family " + std::to_string(family) + ", " + DeviceTable[static_cast<std::size_t>(chip)].Model);

        TestFolder folder;
        WorksheetDocument doc = DocFor(chip);
        // BinaryMake asks for ROM.BIN beside the HEX files; the fill 0x5A differs from 0x00 and
        // 0xFF, so the fill check below sees the chosen value.
        doc.BinaryMake = 1;
        doc.BlankData = 0x5A;
        const std::vector<uint32_t> methods = OfferedMethods(doc.Device);
        ASSERT_FALSE(methods.empty());
        // The first offered method and the first rate, with 8000 Hz when the chip lists no rates.
        const auto method = static_cast<CodingMethod>(methods.front());
        const std::vector<int32_t> rates = AvailableRates(doc.Device);
        const int32_t rate = rates.empty() ? 8000 : rates.front();
        const int32_t first = doc.Device.FirstNumber;

        const std::string a = WritePcm(folder / "alpha.pcm", Tone(400, 0.07, 9000), {}, static_cast<uint16_t>(rate));
        const std::string b = WriteWav(folder / "beta.wav", Tone(600, 0.031, 12000), {}, rate);
        // Family 5 chips hold a single phrase.
        const bool single = doc.Device.MaxPhrase - first < 2;
        doc.Lines[0] = Voice(a, "alpha", first, 400, method, rate);
        if (!single) {
            doc.Lines[1] = Voice(b, "beta", first + 1, 600, method, rate);
            doc.Lines[2] = Voice(a, "alpha", first, 400, method, rate);  // shares the first voice
            doc.Lines[2].userAddress = first + 2;
        }

        RecordingPrompt prompt;
        RecordingProgress progress;
        FakeMakeRomUi ui;
        ui.hexPath = folder / "rom.hex";
        MakeRomFile command(doc, prompt, ui, progress);
        // Intermediate files go to the work subfolder, which must be empty after the run.
        command.SetWorkFolder(folder.Path() / "work");
        ASSERT_EQ(command.Run(), MakeRomOutcome::Done) << prompt.Last();
        EXPECT_EQ(prompt.Last(), "End of creating ROM files.");
        EXPECT_EQ(progress.positions.back(), single ? 1 : 2) << "each unique voice built once";

        const std::size_t unit = static_cast<std::size_t>(doc.UnitSize);
        ASSERT_GE(doc.HexFileCount, 1);
        Bytes fromHex;
        // The HEX files are read in index order and joined, each through the unit size, to rebuild
        // the whole image.
        for (int32_t i = 0; i < doc.HexFileCount; ++i) {
            int64_t last = -1;
            const Bytes part = ReadHex(HexFileName(folder / "ROM", i, doc.HexFileCount), unit, last);
            fromHex.insert(fromHex.end(), part.begin(), part.end());
        }
        Bytes bin;
        ASSERT_TRUE(ReadWholeFile(folder / "ROM.BIN", bin));
        // Families 13 and 19 also write ROM.CNT; for every other family the binary and the joined
        // HEX bytes must match exactly.
        if (family == 13 || family == 19) {
            // The binary image stops where the data does; the HEX files
            // carry the fill.
            ASSERT_LE(bin.size(), fromHex.size());
            EXPECT_TRUE(std::equal(bin.begin(), bin.end(), fromHex.begin()));
            // Every byte past the binary's end must be the 0x5A fill.
            EXPECT_TRUE(std::all_of(fromHex.begin() + static_cast<std::ptrdiff_t>(bin.size()), fromHex.end(),
                                    [](uint8_t v) { return v == 0x5A; }));
            EXPECT_TRUE(fs::exists(folder / "ROM.CNT"));
        } else {
            EXPECT_EQ(bin.size(), fromHex.size());
            EXPECT_TRUE(bin == fromHex);
            EXPECT_FALSE(fs::exists(folder / "ROM.CNT"));
        }
        // The data of the first voice lies where the layout put it.
        EXPECT_GE(doc.Lines[0].romStart, 0);
        if (!single) {
            EXPECT_EQ(doc.Lines[2].romStart, doc.Lines[0].romStart);
        }

        Bytes inf;
        ASSERT_TRUE(ReadWholeFile(folder / "ROM.INF", inf));
        const std::string text(inf.begin(), inf.end());
        EXPECT_EQ(text.rfind("< Voice Data Information [ Target : ", 0), 0u);
        EXPECT_NE(text.find("alpha"), std::string::npos);
        // The file on disk ends its lines with "\r\n", while InfFileText builds its text with
        // "\n".
        EXPECT_NE(text.find("\r\n"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(folder.Path() / "work")) << "no intermediate file is left";
    }
}

}  // namespace
}  // namespace hq
