// The control ROM from an information file written by the suite's own
// information writer for a laid-out KVK3122 worksheet: every row comes back
// as its phrase's entry, with the block values of the layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "hq/AtomicFile.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Ctrl3522.h"
#include "hq/romf/InfoFile.h"
#include "hq/romf/Layout.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/romf/TestWorksheetLines.h"

namespace hq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class OneFile : public OpenFileChooser {
public:
    explicit OneFile(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override { return path_; }

private:
    std::string path_;
};

WorksheetLine VoiceAt(const std::string& name, int32_t phrase, int32_t samples, CodingMethod method, int32_t rate) {
    WorksheetLine line = test::MakeVoiceLine("/voices/" + name + ".pcm", phrase, samples, method, rate);
    WriteText(line.name, name);
    line.seconds = static_cast<double>(samples) / rate;
    return line;
}

TEST(Ctrl3522RoundTrip, InformationFileOfTheSuiteGivesEveryPhrase) {
    const test::TestFolder dir("hq_ctrlrom_");
    const fs::path& folder = dir.Path();
    Bytes templateBytes(1031);
    for (std::size_t i = 0; i < templateBytes.size(); ++i) templateBytes[i] = static_cast<uint8_t>(0xA0 ^ i);
    ASSERT_TRUE(WriteFileAtomic(folder / "HqCont.ROM", templateBytes));

    WorksheetDocument doc;
    doc.Device = MakeDeviceParams(13);  // KVK3122: 4000, 5333, 6400, 8000 Hz at 4096 kHz
    doc.RomSizeName = "256K";
    doc.UnitSize = 0x8000;
    doc.HexFileCount = 1;
    doc.OutputName = "VOICE";
    // Names with brackets and colons stay names.
    doc.Lines[0] = VoiceAt("HELLO", 1, 800, CodingMethod::Adpcm_4bit, 8000);
    doc.Lines[1] = VoiceAt("a[b]:c", 2, 700, CodingMethod::Adpcm_3bit, 4000);
    doc.Lines[3] = VoiceAt("long name [1 ~ 2 : 3] 8.0KHz", 0x10, 40000, CodingMethod::Adpcm_4bit, 5333);
    doc.Lines[4] = VoiceAt("x", 0xFF, 300001, CodingMethod::Adpcm_3bit, 6400);
    LayoutRom(doc);
    const fs::path inf = folder / "VOICE.INF";
    ASSERT_TRUE(WriteFileAtomic(inf, ToCrLf(InfFileText(doc))));  // as Create ROM File writes it
    RecordingPrompt prompt;

    OneFile chooser(inf.string());
    CCtrl3522 generator(prompt, chooser, folder);
    ASSERT_EQ(generator.Generate(), 1) << prompt.Last();
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"End of generating Control ROM File."}));

    // Each entry from the line: coding 4 or 0, the rate's place among the
    // chip's four, the hex digits of the block values (digit 2 of a start or
    // end block + 4), the end position's two digits.
    Bytes table(kControlTableBytes, 0);
    for (int i : {0, 1, 3, 4}) {
        const WorksheetLine& line = doc.Lines[i];
        const int32_t start = line.attribute[0], end = line.attribute[1], position = line.attribute[2];
        ASSERT_LT(end, 0x1000);
        const int rate = line.samplingRate == 4000 ? 0 : line.samplingRate == 5333 ? 1 : line.samplingRate == 6400 ? 2 : 3;
        const Bytes entry{static_cast<uint8_t>(line.method == CodingMethod::Adpcm_4bit ? 4 : 0),
                          static_cast<uint8_t>(rate),
                          static_cast<uint8_t>(((start >> 8) & 0xF) + 4),
                          static_cast<uint8_t>((start >> 4) & 0xF),
                          static_cast<uint8_t>(start & 0xF),
                          static_cast<uint8_t>(((end >> 8) & 0xF) + 4),
                          static_cast<uint8_t>((end >> 4) & 0xF),
                          static_cast<uint8_t>(end & 0xF),
                          static_cast<uint8_t>((position >> 4) & 0xF),
                          static_cast<uint8_t>(position & 0xF)};
        std::copy(entry.begin(), entry.end(), table.begin() + (line.phraseNumber - 1) * 16);
    }
    // The last voice reaches beyond 0x100 blocks, so every digit is used.
    EXPECT_GT(doc.Lines[4].attribute[1], 0x100);
    EXPECT_EQ(Bytes(generator.Table.begin(), generator.Table.end()), table);
    EXPECT_TRUE(fs::exists(folder / "VOICEC.HEX"));
}

}  // namespace
}  // namespace hq
