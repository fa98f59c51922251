/*
 * Checks each program's frame layout (its tool bar title and status panes) and the exact texts of
 * the file error messages.
 */
#include "hq/FileErrors.h"
#include "hq/ui/FrameLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameLayout, EachProgramHasItsTitleAndPanes) {
    const auto wedt = hq::ui::WaveEditorFrameLayout();
    EXPECT_EQ(wedt.toolBarTitle, "Hq7Wedt Tool");
    // Five status panes, all with empty text.
    EXPECT_EQ(wedt.statusPanes, std::vector<std::string>(5));
    const auto comp = hq::ui::CompositeFrameLayout();
    EXPECT_EQ(comp.toolBarTitle, "Hq7Comp Tool");
    EXPECT_EQ(comp.statusPanes, std::vector<std::string>(6));
    const auto romf = hq::ui::RomFileFrameLayout();
    EXPECT_EQ(romf.toolBarTitle, "Hq7Romf Tool");
    // Only the ROM file frame labels panes, and its first pane stays empty.
    EXPECT_EQ(romf.statusPanes, (std::vector<std::string>{"", "LSI", "ROMSIZE"}));
}

TEST(FrameLayout, FileErrorTexts) {
    // Capitals differ between the ROM and wave sets.
    EXPECT_STREQ(hq::kRomFileErrors.open, "File open error.");
    EXPECT_STREQ(hq::kRomFileErrors.write, "File write error.");
    EXPECT_STREQ(hq::kWaveFileErrors.read, "File Read Error.");
    EXPECT_STREQ(hq::kWaveFileErrors.write, "File Write Error.");
}

}  // namespace
