// CRomWriterBoard against the emulated unit: the requests, waits and pipe
// traffic of every sequence, and how each one fails.
#include <gtest/gtest.h>

#include <new>
#include <numeric>

#include "RomBench.h"
#include "hq/Allocations.h"

namespace {

using romtest::Bench;
using hq::test::TestFolder;
using Strings = std::vector<std::string>;

// Byte i is start + i cut to eight bits, so 512 bytes from 0 repeat 0..255 twice.
std::vector<std::uint8_t> Counting(std::size_t n, int start = 0) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(start + i);
    return v;
}

TEST(RomWriterBoard, WriteSequence) {
    Bench b;
    auto block = Counting(512);
    // 0x5A fills the buffer first, so the comparison shows that the read-back overwrote every
    // byte.
    std::vector<std::uint8_t> back(512, 0x5A);
    // SELECT 1025/9 in the trace is 4 * 256 + 1 with control 9. Kind 9 gives 2305 and kind 2 gives
    // 513 below. The socket goes to the base codes first, and to the programming codes only when
    // write mode starts 1000 ms later.
    ASSERT_EQ(b.board.BeginWrite(4, 28939, 28966, 10947, 22938, 9), 0);
    EXPECT_EQ(b.socket->Vcc(), 28966);
    EXPECT_EQ(b.socket->Vpp(), 28939);
    EXPECT_EQ(b.socket->Kind(), 4);
    EXPECT_EQ(b.socket->Control(), 9);
    ASSERT_EQ(b.board.WriteBlock(4, block.data(), 100, back.data()), 0);
    EXPECT_EQ(back, block);  // blank ROM: the read-back is the data itself
    EXPECT_EQ(b.board.EndWrite(10947, 22938), 0);
    EXPECT_EQ(b.Trace(), (Strings{"VPP 0 @100", "VCC 0 @100", "SELECT 1025/9 @200", "VCC 22938 @200",
                                  "VPP 10947 @200", "WRITE 0 @1200", "VCC 28966 @1200", "VPP 28939 @1200",
                                  "VPP 10947 @2200", "VCC 22938 @2200", "VPP 0 @3200", "VCC 0 @3200",
                                  "WRITE 1 @4200", "SELECT 0 @4200"}));
    // The whole 512 bytes went out whatever the length said, and came back
    // in reads of 64 bytes.
    Strings pipes;
    for (const auto& t : b.unit->Transfers())
        pipes.push_back(std::to_string(t.pipe) + (t.write ? "w" : "r") + std::to_string(t.bytes));
    // The eight reads of 64 bytes add up to the 512 bytes written.
    EXPECT_EQ(pipes, (Strings{"3w512", "4r64", "4r64", "4r64", "4r64", "4r64", "4r64", "4r64", "4r64"}));
    auto rom = b.socket->Contents();
    EXPECT_EQ(std::vector<std::uint8_t>(rom.begin(), rom.begin() + 512), block);
    b.ExpectIdle();
}

TEST(RomWriterBoard, ReadSequence) {
    Bench b;
    auto rom = Counting(0x400, 7);
    // The ROM holds 7, 8, 9, … wrapping at 256, so a read from the wrong offset would show.
    b.socket->SetContents(rom);
    ASSERT_EQ(b.board.BeginRead(4, 10947, 22938, 9), 0);
    std::vector<std::uint8_t> first(512);
    std::vector<std::uint8_t> second(100);
    // Each read goes on from where the last one stopped, so the 100 bytes are ROM bytes 512 to
    // 611.
    ASSERT_EQ(b.board.ReadData(first.data(), 512), 0);
    ASSERT_EQ(b.board.ReadData(second.data(), 100), 0);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), rom.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), rom.begin() + 512));
    // The clock is taken before EndRead: its power-off steps carry this time, and READ 1 and
    // SELECT 0 come 300 ms later.
    long long t = b.NowMs();
    EXPECT_EQ(b.board.EndRead(), 0);
    // Unlike the write sequence, power comes 100 ms after SELECT, at 300 rather than 200.
    EXPECT_EQ(b.Trace(), (Strings{"VPP 0 @100", "VCC 0 @100", "SELECT 1025/9 @200", "VCC 22938 @300",
                                  "VPP 10947 @300", "READ 0 @1300", "VPP 0 @" + std::to_string(t),
                                  "VCC 0 @" + std::to_string(t), "READ 1 @" + std::to_string(t + 300),
                                  "SELECT 0 @" + std::to_string(t + 300)}));
    // The clock stands 100 ms after READ 0 was sent at 1300.
    EXPECT_EQ(t, 1400);
    b.ExpectIdle();
}

TEST(RomWriterBoard, CompareSequenceGivesStatusBytes) {
    Bench b;
    b.socket->SetContents(Counting(512));
    // Codes 1 and 2 are passed so the checks below can show that they do not reach the socket.
    // Kind 9 and control 0 appear in SELECT 2305/0.
    ASSERT_EQ(b.board.BeginWrite2(9, 1, 2, 0), 0);
    EXPECT_EQ(b.socket->Vcc(), 22938);  // the second write mode always runs at 5 V
    EXPECT_EQ(b.socket->Vpp(), 10947);
    auto block = Counting(512);
    // Byte 3 has one bit flipped, and byte 511 is set to 0 where the ROM holds 255. These are the
    // only two mismatches.
    block[3] ^= 1;
    block[511] = 0;
    // 0x33 fills the status buffer first. In the loop below, 0x80 marks a mismatch and 0x00 a
    // match, so every status byte must have been written.
    std::vector<std::uint8_t> status(512, 0x33);
    ASSERT_EQ(b.board.WriteBlock2(block.data(), status.data()), 0);
    for (int j = 0; j < 512; ++j) EXPECT_EQ(status[j], j == 3 || j == 511 ? 0x80 : 0x00) << j;
    EXPECT_EQ(b.socket->Contents()[3], 3) << "comparing programs nothing";
    long long t = b.NowMs();
    EXPECT_EQ(b.board.EndWrite2(), 0);
    EXPECT_EQ(b.Trace(), (Strings{"VPP 0 @100", "VCC 0 @100", "SELECT 2305/0 @200", "VCC 22938 @300",
                                  "VPP 10947 @300", "WRITE2 0 @1300", "VPP 0 @" + std::to_string(t),
                                  "VCC 0 @" + std::to_string(t), "WRITE2 1 @" + std::to_string(t + 300),
                                  "SELECT 0 @" + std::to_string(t + 300)}));
    b.ExpectIdle();
}

TEST(RomWriterBoard, EraseSequenceAndItsEnds) {
    {
        Bench b;
        // The ROM is zeroed first, so the all-0xFF check proves the erase ran.
        b.socket->Fill(0x00);
        ASSERT_EQ(b.board.EraseRom(2, 10947, 22938, 0x80), 0);
        // The erase is polled with "ERASE?" every 10 ms. It answers 1 while running and 2 when
        // done, and the power then goes off at once, without the 1000 ms waits of a write.
        EXPECT_EQ(b.Trace(), (Strings{"VPP 0 @100", "VCC 0 @100", "SELECT 513/0 @200", "VCC 22938 @300",
                                      "VPP 10947 @300", "ERASE 0 @1300", "ERASE? 1 -> 1 @1300", "ERASE? 1 -> 1 @1310",
                                      "ERASE? 1 -> 1 @1320", "ERASE? 1 -> 2 @1330", "VPP 0 @1330", "VCC 0 @1330",
                                      "SELECT 0 @1330"}));
        auto rom = b.socket->Contents();
        EXPECT_TRUE(std::all_of(rom.begin(), rom.end(), [](std::uint8_t v) { return v == 0xFF; }));
        b.ExpectIdle();
    }
    struct Case {
        const char* what;
        hq::RomSocketFaults faults;
        int kind;
        int result;
    } cases[] = {
        {"the unit answers 0", {.eraseFails = true}, 2, CRomWriterBoard::kNoUnit},
        {"an OTP part cannot be erased", {}, 4, CRomWriterBoard::kNoUnit},
        {"the erase never ends", {.eraseNeverEnds = true}, 2, CRomWriterBoard::kTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.socket->SetFaults(c.faults);
        // The limit is shortened to 3000 ms, so the timeout case ends at 1300 + 3000 on the
        // emulated clock.
        b.board.eraseTimeLimitMs = 3000;
        EXPECT_EQ(b.board.EraseRom(c.kind, 10947, 22938, 0), c.result);
        auto trace = b.Trace();
        ASSERT_GE(trace.size(), 3u);
        // However the erase ends, VPP 0 comes third from last and SELECT 0 last, so the socket is
        // always switched off.
        EXPECT_EQ(trace[trace.size() - 3].substr(0, 6), "VPP 0 ");
        EXPECT_EQ(trace.back().substr(0, 9), "SELECT 0 ");
        if (c.result == CRomWriterBoard::kTimeout) {
            EXPECT_GE(b.NowMs(), 1300 + 3000);
        }
        b.ExpectIdle();
    }
}

TEST(RomWriterBoard, FpgaImageLoad) {
    TestFolder folder;
    auto image = Counting(5000, 1);
    folder.WriteBytes("ROM3.BIN", image);
    Bench b;
    b.board.SetProgramFolder(folder.Path());
    ASSERT_EQ(b.board.LoadRomFpga(3), 0);
    ASSERT_EQ(b.unit->FpgaImages().size(), 1u);
    EXPECT_EQ(b.unit->FpgaImages()[0], image);
    EXPECT_EQ(b.Trace(), (Strings{"FPGA 0/5000 @0", "FPGA 1/0 @0"}));
    Strings pieces;
    for (const auto& t : b.unit->Transfers()) pieces.push_back(std::to_string(t.pipe) + ":" + std::to_string(t.bytes));
    // The 5000 image bytes go out on pipe 2 as 2048 + 2048 + 904.
    EXPECT_EQ(pieces, (Strings{"2:2048", "2:2048", "2:904"}));
    // The unit is closed again after a load that worked.
    EXPECT_EQ(b.unit->OpenDeviceCount(), 0);
    EXPECT_EQ(CRomWriterBoard::FpgaImageName(3), "ROM3.BIN");
    // The digit is '0' + n, so 10 gives the character after '9', which is ':'.
    EXPECT_EQ(CRomWriterBoard::FpgaImageName(10), "ROM:.BIN");

    // The folder has no ROM4.BIN.
    EXPECT_EQ(b.board.LoadRomFpga(4), CRomWriterBoard::kNoUnit) << "no image file";

    hq::EmulatedUnitOptions wide;
    // Every endpoint is 64 bytes, while the default layout in the begin-failure cases has 32 at
    // index 2. With this layout the FPGA load refuses with kFpgaPacketSize.
    wide.packetSizes = {64, 64, 64, 64, 64};
    Bench wrongEndpoint(0x2000, wide);
    wrongEndpoint.board.SetProgramFolder(folder / "nowhere");  // looked at only after the endpoint
    EXPECT_EQ(wrongEndpoint.board.LoadRomFpga(3), CRomWriterBoard::kFpgaPacketSize);

    Bench shortPipe;
    shortPipe.board.SetProgramFolder(folder.Path());
    hq::EmulatedFaults faults;
    faults.shortWriteOnFpgaPipe = 3000;
    shortPipe.unit->SetFaults(faults);
    EXPECT_EQ(shortPipe.board.LoadRomFpga(3), CRomWriterBoard::kFpgaFailed) << "the image did not reach the unit";
    // Faults are reset, so the pipe-open failure is the only fault left.
    faults = {};
    faults.pipeOpenFailMask = 1u << UNIT_PIPE_FPGA;
    shortPipe.unit->SetFaults(faults);
    EXPECT_EQ(shortPipe.board.LoadRomFpga(3), CRomWriterBoard::kFpgaFailed) << "pipe 2 did not open";
}

// Memory that runs out while the FPGA image is read (the reader's 64 KiB
// buffer) passes on with the unit closed.
TEST(RomWriterBoard, OutOfMemoryWhileAnFpgaImageIsReadClosesTheUnit) {
    TestFolder folder;
    folder.WriteBytes("ROM3.BIN", Counting(5000, 1));
    Bench b;
    b.board.SetProgramFolder(folder.Path());
    {
        // Every allocation of at least 64 KiB fails inside this scope.
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        // bad_alloc leaves LoadRomFpga as an exception, not as an error code.
        EXPECT_THROW(b.board.LoadRomFpga(3), std::bad_alloc);
    }
    EXPECT_EQ(b.unit->OpenDeviceCount(), 0);
    EXPECT_TRUE(b.unit->FpgaImages().empty());
    // With memory back, the same board loads, so nothing left open by the failure blocks it.
    EXPECT_EQ(b.board.LoadRomFpga(3), 0);
}

// A back end that is the emulated unit under another name, as the real
// unit's back end would present itself.
class RenamedDriver : public hq::UnitDriver {
public:
    // Everything is forwarded to the EmulatedUnit except Kind(), which reports "usb". The board
    // therefore treats it as a non-emulated back end.
    explicit RenamedDriver(std::shared_ptr<hq::EmulatedUnit> unit) : unit_(std::move(unit)) {}
    std::vector<std::string> EnumerateUnits() override { return unit_->EnumerateUnits(); }
    std::unique_ptr<hq::DriverDevice> OpenDevice(const std::string& path) override {
        return unit_->OpenDevice(path);
    }
    hq::UnitClock& Clock() override { return unit_->Clock(); }
    std::string_view Kind() const override { return "usb"; }

private:
    std::shared_ptr<hq::EmulatedUnit> unit_;
};

TEST(RomWriterBoard, PlaceholderImagesReachOnlyTheEmulatedUnit) {
    TestFolder folder;
    // The file starts with kPlaceholderMagic and then plain text, so it is no real image.
    folder.WriteText("ROM3.BIN", std::string(CRomWriterBoard::kPlaceholderMagic) + "\nnot an image\n");
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CRomWriterBoard real(std::make_shared<RenamedDriver>(unit));
    real.SetProgramFolder(folder.Path());
    // Through the "usb" driver the placeholder is refused before any class request reaches the
    // unit. The same file through the emulated unit itself loads.
    EXPECT_EQ(real.LoadRomFpga(3), CRomWriterBoard::kFpgaFailed);
    EXPECT_TRUE(unit->FpgaImages().empty());
    EXPECT_TRUE(unit->ClassRequests().empty());

    CRomWriterBoard emulated(unit);
    emulated.SetProgramFolder(folder.Path());
    EXPECT_EQ(emulated.LoadRomFpga(3), 0);
}

TEST(RomWriterBoard, BeginOperationsFailAndLeaveTheSocketOff) {
    enum Op { Write, Read, Write2 };
    auto begin = [](Bench& b, Op op) {
        switch (op) {
            case Write: return b.board.BeginWrite(4, 28939, 28966, 10947, 22938, 9);
            case Read: return b.board.BeginRead(4, 10947, 22938, 9);
            default: return b.board.BeginWrite2(9, 10947, 22938, 0);
        }
    };
    // Builds an EmulatedFaults by letting the given lambda set its fields, so each case below
    // stays one expression.
    auto faults = [](auto set) {
        hq::EmulatedFaults f;
        set(f);
        return f;
    };
    struct Case {
        const char* what;
        int units;
        std::vector<std::uint16_t> packets;
        hq::EmulatedFaults faults;
        int result;
    } cases[] = {
        {"no unit", 0, {64, 64, 32, 64, 64}, {}, CRomWriterBoard::kNoUnit},
        {"not ready", 1, {64, 64, 32, 64, 64}, faults([](auto& f) { f.notReady = true; }), CRomWriterBoard::kNotReady},
        {"endpoint 4 of 32 bytes", 1, {64, 64, 32, 64, 32}, {}, CRomWriterBoard::kPacketSize},
        {"pipe 4 does not open", 1, {64, 64, 32, 64, 64}, faults([](auto& f) { f.pipeOpenFailMask = 1u << 4; }),
         CRomWriterBoard::kUnitFailed},
        {"VCC request fails", 1, {64, 64, 32, 64, 64},
         faults([](auto& f) { f.requestFailMask = 1u << UNIT_REQ_SET_VCC; }), CRomWriterBoard::kUnitFailed},
    };
    for (const auto& c : cases) {
        for (Op op : {Write, Read, Write2}) {
            SCOPED_TRACE(testing::Message() << c.what << " op " << op);
            hq::EmulatedUnitOptions options;
            options.unitCount = c.units;
            options.packetSizes = c.packets;
            // A socket of 0x2000 bytes with this case's unit count and endpoint sizes.
            Bench b(0x2000, options);
            b.unit->SetFaults(c.faults);
            EXPECT_EQ(begin(b, op), c.result);
            // Each failure must undo everything done so far: no open sequence, VPP 0, the socket
            // deselected, and no device or pipe left open.
            EXPECT_FALSE(b.board.SequenceOpen());
            EXPECT_EQ(b.socket->Vpp(), 0);
            EXPECT_FALSE(b.socket->Selected());
            EXPECT_EQ(b.unit->OpenDeviceCount(), 0);
            EXPECT_EQ(b.unit->OpenPipeCount(), 0);
        }
    }
}

TEST(RomWriterBoard, TransfersOutsideASequenceOrWithoutAnswer) {
    Bench b;
    std::vector<std::uint8_t> block(512, 0);
    std::vector<std::uint8_t> back(512, 0);
    // Outside a sequence the pipes are closed, so all three transfers return kNoPipes without
    // touching the unit.
    EXPECT_EQ(b.board.WriteBlock(4, block.data(), 512, back.data()), CRomWriterBoard::kNoPipes);
    EXPECT_EQ(b.board.WriteBlock2(block.data(), back.data()), CRomWriterBoard::kNoPipes);
    EXPECT_EQ(b.board.ReadData(back.data(), 512), CRomWriterBoard::kNoPipes);

    hq::RomSocketFaults stall;
    stall.readBackStalls = true;
    b.socket->SetFaults(stall);
    ASSERT_EQ(b.board.BeginWrite(4, 28939, 28966, 10947, 22938, 9), 0);
    long long before = b.NowMs();
    // The read-back never arrives, so WriteBlock waits at least transferTimeLimitMs on the unit
    // clock before returning kTransferFailed.
    EXPECT_EQ(b.board.WriteBlock(4, block.data(), 512, back.data()), CRomWriterBoard::kTransferFailed);
    EXPECT_GE(b.NowMs() - before, b.board.transferTimeLimitMs);
    // EndWrite is still called after the failed block so that the socket is powered down.
    b.board.EndWrite(10947, 22938);
    b.ExpectIdle();
}

}  // namespace
