// Every seed of every fuzz target is one its reader accepts, so that
// fuzzing starts from inputs that reach past the first check.  The seed
// folder (the repository's fuzz/seeds, or one hq_fuzz_seeds just wrote) is
// the program's argument.  Each seed goes through its target's own harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Harnesses.h"
#include "hq/InputFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Seed folder from the command line; main sets it before any test runs, and the tests and SeedsOf
// read it.
fs::path g_seeds;

using Check = bool (*)(hq::fuzz::Input);

// Every fuzz target of the suite and its harness.
const std::map<std::string, Check>& Checks() {
    // Built once on first use. std::map keeps the names sorted, so TargetNames and the
    // instantiated tests come out in alphabetical order; a target name must equal its seed
    // subfolder's name.
    static const std::map<std::string, Check> checks = {
        {"codecs_fuzz", hq::fuzz::CodecsInput},
        {"hq_cmb_fuzz", hq::fuzz::CmbInput},
        {"hq_ctrlrom_inf_fuzz", hq::fuzz::InfFileInput},
        {"hq_ctrlrom_template_fuzz", hq::fuzz::ControlTemplateInput},
        {"hq_intelhex_read_fuzz", hq::fuzz::IntelHexInput},
        {"hq_melody_fuzz", hq::fuzz::MelodyInput},
        {"hq_profile_fuzz", hq::fuzz::ProfileInput},
        {"hq_romtype_line_fuzz", hq::fuzz::RomTypeLineInput},
        {"hq_romtype_list_fuzz", hq::fuzz::RomTypeListInput},
        {"hq_undo_spill_fuzz", hq::fuzz::UndoSpillInput},
        {"hq_unit_descriptor_fuzz", hq::fuzz::UnitDescriptorsInput},
        {"hq_voicefile_fuzz", hq::fuzz::VoiceFileInput},
        {"hq_wavefile_fuzz", hq::fuzz::WaveFileInput},
        {"hq_worksheet_fuzz", hq::fuzz::WorksheetInput},
        {"hq_clipwave_fuzz", hq::fuzz::ClipWaveInput},
        {"hq_comp_clip_fuzz", hq::fuzz::CompClipInput},
        {"hq_comp_undo_fuzz", hq::fuzz::CompUndoInput},
        {"hq_record_wav_fuzz", hq::fuzz::RecordWavInput},
        {"hq_recplay_fuzz", hq::fuzz::RecPlayInput},
        {"hq_hqenv_fuzz", hq::fuzz::OutputGainInput},
        {"hq_mel_header_fuzz", hq::fuzz::MelHeaderInput},
        {"hq_settings_text_fuzz", hq::fuzz::SettingsTextInput},
    };
    return checks;
}

std::vector<fs::path> SeedsOf(const std::string& target) {
    std::vector<fs::path> seeds;
    // The error_code overload makes a missing or unreadable target folder yield an empty list
    // instead of throwing, which AreAcceptedByTheReader then reports as having no seeds.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_seeds / target, ec))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    // Sorted so seeds are tried, and failures listed, in the same order on every run.
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

TEST(FuzzSeeds, EveryFolderBelongsToAKnownTarget) {
    ASSERT_TRUE(fs::is_directory(g_seeds)) << g_seeds;
    for (const auto& entry : fs::directory_iterator(g_seeds)) {
        const std::string name = entry.path().filename().string();
        // Only directories whose names do not start with a dot count; plain files and hidden
        // folders at the top level are ignored.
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
        // The harness's return value is the verdict: for example, WaveFileInput is true only when
        // the both-channel read of the raw bytes reports no error.
        EXPECT_TRUE(Checks().at(GetParam())(bytes)) << seed;
    }
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& [name, check] : Checks()) names.push_back(name);
    return names;
}

// Each target becomes its own test named after it, e.g.
// Targets/SeedsOfTarget.AreAcceptedByTheReader/hq_wavefile_fuzz.
INSTANTIATE_TEST_SUITE_P(Targets, SeedsOfTarget, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed the gtest flags, so the seed folder must be the only
    // argument left; any other count prints usage and exits with 2 before a test runs.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    g_seeds = argv[1];
    return RUN_ALL_TESTS();
}
