// Start-up on the emulated unit: the dialog variant by revision.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/UnitBoard.h"
#include "hq/wedt/WedtUnit.h"

namespace {

TEST(WedtUnit, RevisionChoosesTheDialogVariant) {
    // The user directory points at a temporary test folder, and is set before the document is
    // constructed.
    hq::test::TestFolder folder;
    ::setenv("HQ_USER_DIR", folder.Path().c_str(), 1);
    hq::wedt::MemorySettingsStore store;
    store.WriteInt("Setup", "UserMemory", 1);
    hq::RecordingPrompt prompt;
    CHq7WedtDoc doc(store, prompt);
    // Each pair is a unit revision and its expected variant: 200 and 150 give 0, and 201 gives 1.
    // The one document is reused, so the 150 case leaves dialogVariant at 0 before the no-unit
    // check.
    for (auto [revision, variant] : {std::pair{200, 0}, std::pair{201, 1}, std::pair{150, 0}}) {
        hq::EmulatedUnitOptions options;
        // The revisions used all fit in a byte.
        options.revision = static_cast<std::uint8_t>(revision);
        CUnitBoard board(std::make_shared<hq::EmulatedUnit>(options));
        EXPECT_EQ(hq::wedt::SelectDialogVariant(doc, board), 1);
        EXPECT_EQ(doc.dialogVariant, variant) << revision;
    }
    hq::EmulatedUnitOptions none;
    // With no units, SelectDialogVariant returns 0 and should leave dialogVariant as the last case
    // set it.
    none.unitCount = 0;
    CUnitBoard board(std::make_shared<hq::EmulatedUnit>(none));
    EXPECT_EQ(hq::wedt::SelectDialogVariant(doc, board), 0);
    EXPECT_EQ(doc.dialogVariant, 0);  // unchanged
}

}  // namespace
