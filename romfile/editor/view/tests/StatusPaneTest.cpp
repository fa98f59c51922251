/*
 * Checks the status bar pane texts against documents built by the fixture helpers. LineInfoText
 * picks a line's path or title, or the header title, from a row and column; DevicePaneText names
 * the chip and any serial ROM; RomSizePaneText prints DataEnd.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ViewFixture.h"
#include "hq/romf/StatusPanes.h"

namespace hq {
namespace {

using test::MakeViewDocument;
using test::MakeVoiceLine;
using test::ShowColumns;

TEST(StatusPanes, LineInfoShowsPathTitleOrWorksheetTitle) {
    WorksheetDocument doc = MakeViewDocument();
    ShowColumns(doc, {10, 40});
    const ColumnLayout layout = LayoutColumns(doc, 600, 200);
    doc.Lines[0] = MakeVoiceLine("/v/one.wav", 1, 100, CodingMethod::Adpcm2_4bit);
    WriteText(doc.Lines[0].title, "First");
    doc.Lines[1] = MakeVoiceLine("/v/two.wav", 2, 100, CodingMethod::Adpcm2_4bit);

    EXPECT_EQ(LineInfoText(doc, layout, 0, 0), "/v/one.wav");
    EXPECT_EQ(LineInfoText(doc, layout, 0, 1), "First");
    EXPECT_EQ(LineInfoText(doc, layout, 0, -1), "/v/one.wav");
    // Column 1 falls back to the path when the line's title is empty.
    EXPECT_EQ(LineInfoText(doc, layout, 1, 1), "/v/two.wav");  // empty title
    // A line the test leaves as made, and the header row, both give the placeholder while the
    // header has no title.
    EXPECT_EQ(LineInfoText(doc, layout, 5, 0), "Title : <Undefined>");
    EXPECT_EQ(LineInfoText(doc, layout, -1, 0), "Title : <Undefined>");  // the header row
    WriteText(doc.Header.title, "Door bell");
    EXPECT_EQ(LineInfoText(doc, layout, -1, 1), "Title : Door bell");
}

TEST(StatusPanes, DeviceAndRomSize) {
    DeviceParams device = MakeDeviceParams(FindDeviceIndex("3317"));
    EXPECT_EQ(DevicePaneText(device), "KVK3317");
    std::strcpy(device.SerialRomNumber, "3161");
    EXPECT_EQ(DevicePaneText(device), "KVK3317 [KVK3161]");
    // The serial number "No Use" counts as none, so no bracket is added.
    std::strcpy(device.SerialRomNumber, "No Use");
    EXPECT_EQ(DevicePaneText(device), "KVK3317");
    EXPECT_EQ(DevicePaneText(MakeDeviceParams(FindDeviceIndex("9945"))), "ZN9945");

    WorksheetDocument doc = MakeViewDocument();
    doc.DataEnd = 0x1A2B;
    // DataEnd 0x1A2B is printed in upper-case hex with an H suffix and no leading zeros.
    EXPECT_EQ(RomSizePaneText(doc), "ROM size : 1A2BH[byte]");
    EXPECT_EQ(PaneWidthFor("KVK3317"), 49);
}

}  // namespace
}  // namespace hq
