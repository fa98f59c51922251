// Every seed of every fuzz target is one its reader accepts, so that
// fuzzing starts from inputs that reach past the first check.  The seed
// folder (the repository's fuzz/seeds, or one hq_fuzz_seeds just wrote) is
// the program's argument.  A target's check hands the seed to its reader
// the way its fuzz target does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Harnesses.h"
#include "ZN9579.h"
#include "hq/AtomicFile.h"
#include "hq/Ctrl3522.h"
#include "hq/FuzzScratch.h"
#include "hq/IntelHex.h"
#include "hq/MelodyFiles.h"
#include "hq/ProfileFile.h"
#include "hq/QuvoFile.h"
#include "hq/RomTypeList.h"
#include "hq/Undo.h"
#include "hq/UnitDescriptors.h"
#include "hq/WaveFile.h"
#include "hq/WorksheetClipboard.h"
#include "hq/WorksheetFiles.h"
#include "hq/comp/CmbFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

fs::path g_seeds;

class NoChooser : public hq::OpenFileChooser {
public:
    std::optional<std::string> ChooseOpenFile(const hq::OpenFileRequest&) override { return std::nullopt; }
};

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

bool Codecs(const Bytes& b) {
    // kind, channels, two header bytes, method, flags, then the stream.
    if (b.size() < 9) return false;
    std::vector<std::int16_t> pcm((b.size() - 8) * 4 + 4);
    zn9579_dec(OP_RESET, 0, 0, nullptr, 0, nullptr);
    return zn9579_dec(OP_BUFFER, static_cast<char>(b[1] % 4), static_cast<char>(b[0] % 16), b.data() + 8,
                      static_cast<std::uint32_t>(b.size() - 8), pcm.data()) > 0;
}

bool InfFile(const Bytes& b) {
    hq::SilentPrompt prompt;
    NoChooser chooser;
    hq::CCtrl3522 generator(prompt, chooser, fs::path("."));
    return generator.ParseInfText(Text(b)) == 1;
}

bool ControlTemplate(const Bytes& b) {
    hq::SilentPrompt prompt;
    NoChooser chooser;
    hq::fuzz::ScratchFile(hq::kControlRomTemplate, b.data(), b.size());
    hq::CCtrl3522 generator(prompt, chooser, hq::fuzz::ScratchFolder());
    return generator.ControlRomImage().has_value();
}

bool IntelHex(const Bytes& b) {
    std::istringstream in(Text(b));
    std::vector<std::uint8_t> buffer(0x1000);
    std::int64_t first = 0, last = 0;
    hq::SilentPrompt prompt;
    hq::CIntelHex hex;
    return hex.Read(in, buffer, first, last, prompt) == hq::CIntelHex::kReadOk;
}

// The target reads every input under both headers; a seed is meant for one.
bool Melody(const Bytes& b, const std::string& name) {
    hq::SilentPrompt prompt;
    const std::string path = hq::fuzz::ScratchFile("seed", b.data(), b.size()).string();
    std::vector<std::uint8_t> data;
    if (fs::path(name).extension() == ".mel") return hq::ReadRawData(path, data, 4096, prompt) && !data.empty();
    hq::MelodyInfo info;
    return hq::ReadMelodyInfo(path, info, prompt) && info.dataSize > 0;
}

bool Profile(const Bytes& b) {
    hq::fuzz::ScratchFile(hq::CProfileFile::kFileName, b.data(), b.size());
    hq::ProfileRecord record;
    return hq::CProfileFile::Read(hq::fuzz::ScratchFolder(), record);
}

bool RomTypeLine(const Bytes& b) {
    hq::RomTypeInfo info;
    return hq::ParseRomTypeLine(Text(b), info) == hq::RomLineStatus::Ok && !info.name.empty();
}

bool RomTypeList(const Bytes& b) {
    const auto path = hq::fuzz::ScratchFile(hq::kRomListFileName, b.data(), b.size());
    return !hq::ReadRomGroups(path).empty();
}

// Five block sizes (in threes), then the spill file of those blocks.
bool UndoSpill(const Bytes& b) {
    if (b.size() < hq::kUndoBlocks) return false;
    hq::CUndo undo(hq::UndoConfig::RomFile());
    undo.SetDirectory(hq::fuzz::ScratchFolder() / "Undo", "H7f");
    undo.SetMemoryLimit(0);
    std::array<Bytes, hq::kUndoBlocks> blocks;
    undo.BeginEntry();
    for (int i = 0; i < hq::kUndoBlocks; ++i) {
        blocks[i].assign(b[i] * 3u, 0);
        undo.pending.block[i] = blocks[i].empty() ? nullptr : blocks[i].data();
        undo.pending.size[i] = static_cast<std::uint32_t>(blocks[i].size());
    }
    if (undo.SaveEntry() != 1 || undo.CanUndo() != 1) return false;
    hq::WriteFileAtomic(undo.SpillPath(undo.pending.file),
                        std::span<const std::uint8_t>(b.data() + hq::kUndoBlocks, b.size() - hq::kUndoBlocks));
    for (int i = 0; i < hq::kUndoBlocks; ++i) undo.pending.block[i] = blocks[i].empty() ? nullptr : blocks[i].data();
    return undo.RestoreEntry() == 1;
}

bool UnitDescriptors(const Bytes& b) {
    const auto endpoints = hq::WalkEndpoints(b);
    return endpoints.has_value() && !endpoints->empty();
}

bool VoiceFile(const Bytes& b) {
    hq::MemorySource source(b);
    hq::CQuvoCodedFile file;
    return file.ReadHeader(source) == 1;
}

bool WaveFile(const Bytes& b) {
    hq::MemorySource source(b);
    std::vector<std::int16_t> left(4096), right(4096);
    hq::WaveInfo info;
    info.left = left.data();
    info.right = right.data();
    info.channelSelect = 2;
    info.sampleCount = 4096;
    return hq::ReadWaveQuiet(source, info) == hq::WaveError::None;
}

// The worksheet target reads each input as every worksheet kind and as a
// clipboard block; a seed is meant for one of them.
bool Worksheet(const Bytes& b, const std::string& name) {
    if (fs::path(name).extension().empty()) {
        std::vector<hq::WorksheetLine> lines;
        return hq::DecodeClipBlock(b, lines) == hq::ClipStatus::Ok && !lines.empty();
    }
    const hq::WorksheetDocument doc;
    hq::WorksheetImage image;
    image.header = doc.Header;
    image.device = doc.Device;
    return hq::DecodeWorksheetFile(b, hq::WorksheetFormatOf(name), image);
}

bool Cmb(const Bytes& b) {
    hq::CmbContents contents;
    return hq::ParseCmb(b, contents) == hq::CmbReadResult::Ok &&
           std::any_of(contents.cells.begin(), contents.cells.end(), [](const hq::CompCell& c) { return c.HasFile(); });
}

using Check = std::function<bool(const Bytes&, const std::string&)>;

Check Plain(bool (*reader)(const Bytes&)) {
    return [reader](const Bytes& b, const std::string&) { return reader(b); };
}
Check Harness(bool (*harness)(hq::fuzz::Input)) {
    return [harness](const Bytes& b, const std::string&) { return harness(b); };
}

// Every fuzz target of the suite and how its reader is asked.
const std::map<std::string, Check>& Checks() {
    static const std::map<std::string, Check> checks = {
        {"codecs_fuzz", Plain(Codecs)},
        {"hq_cmb_fuzz", Plain(Cmb)},
        {"hq_ctrlrom_inf_fuzz", Plain(InfFile)},
        {"hq_ctrlrom_template_fuzz", Plain(ControlTemplate)},
        {"hq_intelhex_read_fuzz", Plain(IntelHex)},
        {"hq_melody_fuzz", Melody},
        {"hq_profile_fuzz", Plain(Profile)},
        {"hq_romtype_line_fuzz", Plain(RomTypeLine)},
        {"hq_romtype_list_fuzz", Plain(RomTypeList)},
        {"hq_undo_spill_fuzz", Plain(UndoSpill)},
        {"hq_unit_descriptor_fuzz", Plain(UnitDescriptors)},
        {"hq_voicefile_fuzz", Plain(VoiceFile)},
        {"hq_wavefile_fuzz", Plain(WaveFile)},
        {"hq_worksheet_fuzz", Worksheet},
        {"hq_clipwave_fuzz", Harness(hq::fuzz::ClipWaveInput)},
        {"hq_comp_clip_fuzz", Harness(hq::fuzz::CompClipInput)},
        {"hq_comp_undo_fuzz", Harness(hq::fuzz::CompUndoInput)},
        {"hq_record_wav_fuzz", Harness(hq::fuzz::RecordWavInput)},
        {"hq_recplay_fuzz", Harness(hq::fuzz::RecPlayInput)},
        {"hq_hqenv_fuzz", Harness(hq::fuzz::OutputGainInput)},
        {"hq_mel_header_fuzz", Harness(hq::fuzz::MelHeaderInput)},
        {"hq_settings_text_fuzz", Harness(hq::fuzz::SettingsTextInput)},
    };
    return checks;
}

std::vector<fs::path> SeedsOf(const std::string& target) {
    std::vector<fs::path> seeds;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_seeds / target, ec))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

TEST(FuzzSeeds, EveryFolderBelongsToAKnownTarget) {
    ASSERT_TRUE(fs::is_directory(g_seeds)) << g_seeds;
    for (const auto& entry : fs::directory_iterator(g_seeds)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name[0] != '.') {
            EXPECT_TRUE(Checks().count(name)) << entry.path();
        }
    }
}

class SeedsOfTarget : public testing::TestWithParam<std::string> {};

TEST_P(SeedsOfTarget, AreAcceptedByTheReader) {
    const std::vector<fs::path> seeds = SeedsOf(GetParam());
    ASSERT_FALSE(seeds.empty()) << "no seeds in " << g_seeds / GetParam();
    for (const fs::path& seed : seeds) {
        Bytes bytes;
        ASSERT_TRUE(hq::ReadWholeFile(seed, bytes)) << seed;
        EXPECT_TRUE(Checks().at(GetParam())(bytes, seed.filename().string())) << seed;
    }
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& [name, check] : Checks()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, SeedsOfTarget, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    g_seeds = argv[1];
    return RUN_ALL_TESTS();
}
