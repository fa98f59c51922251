// The record/playback configuration: the emulated unit's placeholder for
// the emulated back end only.
#include <gtest/gtest.h>

#include <memory>

#include "hq/EmulatedUnit.h"
#include "hq/RecPlayFile.h"

// The emulated driver's RecPlay.bin lies in a folder named HqUnitEmulated, while a driver made
// with "usb" gets its RecPlay.bin elsewhere, so the two never share a configuration file.
TEST(RecPlayFile, EmulatedUnitUsesItsOwnDataFolderOnly) {
    auto emulated = std::make_shared<hq::EmulatedUnit>();
    const auto forEmulated = hq::RecPlayFpgaPath(*emulated);
    EXPECT_EQ(forEmulated.filename(), "RecPlay.bin");
    EXPECT_EQ(forEmulated.parent_path().filename(), "HqUnitEmulated");

    auto real = hq::MakeUnitDriver("usb");
    ASSERT_NE(real, nullptr);
    const auto forReal = hq::RecPlayFpgaPath(*real);
    EXPECT_EQ(forReal.filename(), "RecPlay.bin");
    EXPECT_NE(forReal.parent_path().filename(), "HqUnitEmulated");
}
