// Start-up on the emulated unit: the configuration load and the dialog
// variant by revision.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/UnitBoard.h"
#include "hq/wedt/WedtUnit.h"

namespace {

TEST(WedtUnit, ConfigurationLoadReportsMissingFileAndAbsentUnit) {
    hq::test::TestFolder folder;
    const auto file = folder.Path() / "RecPlay.bin";
    std::ofstream(file, std::ios::binary) << "configuration";
    struct Case {
        int units;
        bool fileExists;
        int result;
        const char* message;
    } cases[] = {
        {1, true, 1, nullptr},
        {1, false, 0, "Unable to open FPGA file error.\n$\nThe file does not exist."},
        {0, true, 0, "FPGA initialize error."},
    };
    for (const Case& c : cases) {
        hq::EmulatedUnitOptions options;
        options.unitCount = c.units;
        auto unit = std::make_shared<hq::EmulatedUnit>(options);
        CUnitBoard board(unit);
        hq::RecordingPrompt prompt;
        EXPECT_EQ(hq::wedt::LoadRecPlayFpga(board, c.fileExists ? file : folder.Path() / "none.bin", prompt),
                  c.result);
        if (c.message) {
            std::string expected = c.message;
            if (const auto at = expected.find('$'); at != std::string::npos)
                expected.replace(at, 1, (folder.Path() / "none.bin").string());
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{expected});
            EXPECT_EQ(prompt.messages[0].icon, hq::MsgIcon::Stop);
        } else {
            EXPECT_TRUE(prompt.messages.empty());
            ASSERT_EQ(unit->FpgaImages().size(), 1u);
        }
    }
}

TEST(WedtUnit, RevisionChoosesTheDialogVariant) {
    hq::test::TestFolder folder;
    ::setenv("HQ_USER_DIR", folder.Path().c_str(), 1);
    hq::wedt::MemorySettingsStore store;
    store.WriteInt("Setup", "UserMemory", 1);
    hq::RecordingPrompt prompt;
    CHq7WedtDoc doc(store, prompt);
    for (auto [revision, variant] : {std::pair{200, 0}, std::pair{201, 1}, std::pair{150, 0}}) {
        hq::EmulatedUnitOptions options;
        options.revision = static_cast<std::uint8_t>(revision);
        CUnitBoard board(std::make_shared<hq::EmulatedUnit>(options));
        EXPECT_EQ(hq::wedt::SelectDialogVariant(doc, board), 1);
        EXPECT_EQ(doc.dialogVariant, variant) << revision;
    }
    hq::EmulatedUnitOptions none;
    none.unitCount = 0;
    CUnitBoard board(std::make_shared<hq::EmulatedUnit>(none));
    EXPECT_EQ(hq::wedt::SelectDialogVariant(doc, board), 0);
    EXPECT_EQ(doc.dialogVariant, 0);  // unchanged
}

}  // namespace
