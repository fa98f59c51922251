/*
 * Tests the packed clipboard block. The encoder's byte layout is checked by hand, Copy and Paste
 * are round-tripped through an in-memory clipboard, and the decoder must refuse short or foreign
 * blocks and clamp oversized column counts. Copy keeps only selected cells within each column's
 * count and packs the columns that hold any into the block's first columns.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "hq/comp/CompClipboard.h"

namespace hq::comp {
namespace {

CompCell MakeCell(const std::string& name, int selected) {
    CompCell c;
    c.path = "/v/" + name + ".wav";
    c.name = name;
    c.fs = 11025;
    c.samples = 1234;
    c.stereo = 1;
    c.bufferOffset = 77;
    c.selected = selected;
    c.fileTime = 0x12345678;
    return c;
}

TEST(CompClipboard, BlockLayoutByHand) {
    ClipPage page;
    page.header.interval = 1.5;
    page.header.counts[0] = 1;
    page.cells[0] = MakeCell("abc", 1);
    const Bytes b = EncodeClipBlock(page);
    // 7 bytes of magic, an 80-byte page header and 900 cells of 344 bytes: 7 + 80 + 309600 =
    // 309687.
    ASSERT_EQ(b.size(), 309687u);
    EXPECT_EQ(std::memcmp(b.data(), "Hq7Comp", 7), 0);
    // Page header at 7: version 4, 30, 30, 64, counts from offset 8.
    EXPECT_EQ(b[7], 4);
    EXPECT_EQ(b[9], 30);
    EXPECT_EQ(b[13], 64);
    EXPECT_EQ(b[15], 1);
    // First cell at 87: path, name at +256, fs at +320, samples +324,
    // stereo +328, bufferOffset +332, selected +336, file time +340.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[87])), "/v/abc.wav");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[87 + 256])), "abc");
    // Numbers are stored low byte first.
    EXPECT_EQ(b[87 + 320] | (b[87 + 321] << 8), 11025);
    EXPECT_EQ(b[87 + 324] | (b[87 + 325] << 8), 1234);
    EXPECT_EQ(b[87 + 328], 1);
    EXPECT_EQ(b[87 + 332], 77);
    EXPECT_EQ(b[87 + 336], 1);
    EXPECT_EQ(b[87 + 340], 0x78);
    EXPECT_EQ(b[87 + 343], 0x12);
    // Second cell starts 344 bytes later and is empty.
    EXPECT_EQ(b[87 + 344], 0);
}

TEST(CompClipboard, CopyPacksAndPasteRoundTrips) {
    MemoryCellClipboard mem;
    CClipSupport2 clip(mem);
    EXPECT_FALSE(clip.IsAvailable());
    EXPECT_FALSE(clip.Paste());

    PageHeader header;
    header.interval = 0.25;
    std::vector<CompCell> cells(kCompCellsPerPage);
    header.counts[3] = 3;
    cells[3 * 30 + 0] = MakeCell("a", 0);
    cells[3 * 30 + 1] = MakeCell("b", 1);
    cells[3 * 30 + 2] = MakeCell("c", 1);
    header.counts[7] = 1;
    cells[7 * 30 + 0] = MakeCell("d", 1);
    cells[7 * 30 + 5] = MakeCell("beyond", 1);  // below the count: not copied
    ASSERT_TRUE(clip.Copy(header, cells.data()));
    ASSERT_TRUE(clip.IsAvailable());
    EXPECT_EQ(mem.block->size(), kClipBlockBytes);

    std::optional<ClipPage> page = clip.Paste();
    ASSERT_TRUE(page);
    // Column 3 loses unselected "a" and becomes block column 0 with b and c. Column 7 becomes
    // block column 1.
    EXPECT_EQ(page->header.counts[0], 2);
    EXPECT_EQ(page->header.counts[1], 1);
    for (int x = 2; x < 30; ++x) EXPECT_EQ(page->header.counts[x], 0);
    EXPECT_EQ(page->header.interval, 0.25);
    // Pasted cells keep every field, including bufferOffset 77 and the mark.
    EXPECT_EQ(page->cells[0], MakeCell("b", 1));  // marks, offset and file time kept
    EXPECT_EQ(page->cells[1], MakeCell("c", 1));
    EXPECT_EQ(page->cells[30], MakeCell("d", 1));
    for (int i = 0; i < kCompCellsPerPage; ++i) {
        if (i != 0 && i != 1 && i != 30) {
            EXPECT_EQ(page->cells[i], CompCell{}) << i;
        }
    }
}

TEST(CompClipboard, ShortForeignOrOddBlocksAreRefusedOrClamped) {
    ClipPage page;
    page.header.counts[0] = 2;
    Bytes b = EncodeClipBlock(page);
    EXPECT_TRUE(DecodeClipBlock(b));
    Bytes shortBlock(b.begin(), b.end() - 1);
    // A block one byte short is refused, as is one whose magic differs in its last byte.
    EXPECT_FALSE(DecodeClipBlock(shortBlock));
    Bytes foreign = b;
    foreign[6] = 'X';
    EXPECT_FALSE(DecodeClipBlock(foreign));
    Bytes big = b;
    big[7 + 8] = 200;  // count of column 0
    std::optional<ClipPage> p = DecodeClipBlock(big);
    ASSERT_TRUE(p);
    // A count of 200 is clamped to the 30 rows of a column.
    EXPECT_EQ(p->header.counts[0], 30);
}

}  // namespace
}  // namespace hq::comp
