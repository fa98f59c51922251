// The emulated unit's ROM socket: programming clears bits only, erasing
// needs a flash part, the contents persist in the image file, and the
// faults it offers on demand.
#include <gtest/gtest.h>

#include "RomBench.h"
#include "hq/Allocations.h"
#include "hq/AtomicFile.h"

namespace {

using romtest::Bench;
using hq::test::TestFolder;

// Bytes past the given ones are padded with 0xFF, which leaves the ROM unchanged because
// programming is an AND.
std::vector<std::uint8_t> Program(Bench& b, std::vector<std::uint8_t> block) {
    block.resize(512, 0xFF);
    std::vector<std::uint8_t> back(512);
    EXPECT_EQ(b.board.BeginWrite(4, 28939, 28966, 10947, 22938, 9), 0);
    EXPECT_EQ(b.board.WriteBlock(4, block.data(), 512, back.data()), 0);
    b.board.EndWrite(10947, 22938);
    return back;
}

// Blank 0xF0, 0xFF, 0x00 programmed with 0x0F, 0x5A, 0xFF gives 0x00, 0x5A, 0x00; the padded byte
// 3 reads back 0xFF & 0xFF = 0xFF.
TEST(RomSocket, ProgrammingOnlyClearsBits) {
    Bench b;
    b.socket->SetContents(std::vector<std::uint8_t>{0xF0, 0xFF, 0x00});
    auto back = Program(b, {0x0F, 0x5A, 0xFF});
    EXPECT_EQ(back[0], 0x00);
    EXPECT_EQ(back[1], 0x5A);
    EXPECT_EQ(back[2], 0x00);
    EXPECT_EQ(back[3], 0xFF);
    auto rom = b.socket->Contents();
    EXPECT_EQ(rom[0], 0x00);
    EXPECT_EQ(rom[1], 0x5A);
    EXPECT_EQ(rom[2], 0x00);
}

TEST(RomSocket, StuckByteShowsInReadBackAndReads) {
    Bench b;
    hq::RomSocketFaults faults;
    faults.stuckAddress = 0x101;
    faults.stuckValue = 0x7E;
    b.socket->SetFaults(faults);
    auto back = Program(b, std::vector<std::uint8_t>(512, 0x11));
    // The neighbouring byte 0x100 reads normally, so the fault is confined to its one address.
    EXPECT_EQ(back[0x100], 0x11);
    EXPECT_EQ(back[0x101], 0x7E);
    std::vector<std::uint8_t> read(512);
    ASSERT_EQ(b.board.BeginRead(4, 10947, 22938, 9), 0);
    ASSERT_EQ(b.board.ReadData(read.data(), 512), 0);
    b.board.EndRead();
    // The ROM itself holds 0x11 there, but reads report the stuck value all the same.
    EXPECT_EQ(read[0x101], 0x7E);
}

TEST(RomSocket, ContentsPersistInTheImageFile) {
    TestFolder folder;
    const auto image = folder / "socket.bin";
    {
        auto unit = std::make_shared<hq::EmulatedUnit>();
        ASSERT_TRUE(hq::AttachRomSocket(unit, image, 0x1000));
        CRomWriterBoard board(unit);
        std::vector<std::uint8_t> block(512, 0x42);
        std::vector<std::uint8_t> back(512);
        ASSERT_EQ(board.BeginWrite(4, 28939, 28966, 10947, 22938, 9), 0);
        ASSERT_EQ(board.WriteBlock(4, block.data(), 512, back.data()), 0);
        // The request that ends the write mode saves at once, so the file is checked while the
        // socket is still alive.
        board.EndWrite(10947, 22938);  // the end of the write mode saves
        std::vector<std::uint8_t> saved;
        ASSERT_TRUE(hq::ReadWholeFile(image, saved));
        ASSERT_EQ(saved.size(), 0x1000u);
        EXPECT_EQ(saved[0], 0x42);
        EXPECT_EQ(saved[512], 0xFF);
    }
    // A new socket on the same image loads what was saved, and the byte past the block is still
    // blank.
    hq::RomSocket again(0x1000, image);
    EXPECT_EQ(again.Contents()[511], 0x42);
    EXPECT_EQ(again.Contents()[512], 0xFF);

    // A null driver is not an emulated unit, so nothing is attached.
    EXPECT_FALSE(hq::AttachRomSocket(nullptr, image));
}

// Contents that memory runs out for as the socket goes are dropped: the
// image file stays as it was saved last, and nothing leaves the destructor.
TEST(RomSocket, ContentsThatMemoryRunsOutForAtTheEndLeaveTheImageFileAsItWas) {
    TestFolder folder;
    const auto image = folder / "socket.bin";
    auto socket = std::make_unique<hq::RomSocket>(0x1000, image);
    socket->SetContents(std::vector<std::uint8_t>{0x42});
    // 0x42 reaches the file first; the later 0x17 only marks the contents changed.
    ASSERT_TRUE(socket->Save());
    socket->SetContents(std::vector<std::uint8_t>{0x17});
    {
        const auto failing = hq::test::FailingAllocations::AtLeast(1);
        socket.reset();
        // A failed allocation confirms that the destructor's save really ran out of memory rather
        // than being skipped.
        EXPECT_GT(failing.Failed(), 0u);
    }
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(hq::ReadWholeFile(image, saved));
    ASSERT_EQ(saved.size(), 0x1000u);
    // The destructor dropped the unsaved 0x17, so the file still holds the 0x42 of the last Save.
    EXPECT_EQ(saved[0], 0x42);
}

TEST(RomSocket, UnpluggedUnitFailsEverythingAfterwards) {
    Bench b;
    hq::RomSocketFaults faults;
    faults.unplugAfterBytes = 512;
    b.socket->SetFaults(faults);
    std::vector<std::uint8_t> block(512, 0);
    std::vector<std::uint8_t> back(512);
    ASSERT_EQ(b.board.BeginWrite(4, 28939, 28966, 10947, 22938, 9), 0);
    // The 512-byte block itself reaches the limit, so the socket unplugs the unit before the
    // read-back can be fetched.
    EXPECT_EQ(b.board.WriteBlock(4, block.data(), 512, back.data()), CRomWriterBoard::kTransferFailed);
    EXPECT_EQ(b.board.EndWrite(10947, 22938), CRomWriterBoard::kUnitFailed);
    // The unit is gone from the bus: it is not found any more.
    EXPECT_FALSE(b.board.UnitPresent());
    // A unit gone from the bus is not found, so a new read reports no unit rather than a failed
    // transfer.
    EXPECT_EQ(b.board.BeginRead(4, 10947, 22938, 9), CRomWriterBoard::kNoUnit);
}

TEST(RomSocket, KindNineWritesAnswerWithStatusBytes) {
    Bench b;
    hq::RomSocketFaults faults;
    faults.stuckAddress = 3;
    faults.stuckValue = 0x00;
    b.socket->SetFaults(faults);
    std::vector<std::uint8_t> block(512, 0x5A);
    // Prefilled with 0xEE so any status byte that never arrives shows up in the comparison.
    std::vector<std::uint8_t> status(512, 0xEE);
    ASSERT_EQ(b.board.BeginWrite(9, 28939, 28966, 10947, 22938, 0), 0);
    ASSERT_EQ(b.board.WriteBlock(9, block.data(), 512, status.data()), 0);
    b.board.EndWrite(10947, 22938);
    std::vector<std::uint8_t> expected(512, 0x00);
    // The blank 0xFF ANDed with 0x5A gives 0x5A, so only address 3, stuck at 0x00, differs.
    expected[3] = 0x80;  // the stuck byte differs from what was written
    EXPECT_EQ(status, expected);
    EXPECT_EQ(b.socket->Contents()[0], 0x5A);
}

}  // namespace
