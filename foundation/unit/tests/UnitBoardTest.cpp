/*
 * Checks CUnitBoard against emulated units: open results, the identify sequence and its variants,
 * rate, gain and level codes, FPGA loading and its failures, loading RecPlay.bin with its prompts,
 * and play chunk sizes. Most tests compare the unit's log of class requests with an expected list.
 * They also check that the board closed the device afterwards, so each operation is seen to open
 * and close the unit by itself. Faults and failing allocations are injected through the emulated
 * unit and a scoped guard.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hq/Allocations.h"
#include "hq/FpgaLoad.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/UnitTestSupport.h"
#include "hq/UnitBoard.h"

namespace {

using unittest::ClassRequestsOf;
using unittest::CountRequests;
using unittest::MakeUnit;
using unittest::Req;

// OpenUnit returns 1 with no unit, 2 when the unit is not ready (leaving no device open), and 0
// once the unit opens.
TEST(UnitBoard, OpenUnitResults) {
    hq::EmulatedUnitOptions none;
    none.unitCount = 0;
    auto absent = MakeUnit(none);
    CUnitBoard a(absent);
    EXPECT_EQ(a.OpenUnit(), 1);

    auto unit = MakeUnit();
    hq::EmulatedFaults f;
    f.notReady = true;
    unit->SetFaults(f);
    CUnitBoard b(unit);
    EXPECT_EQ(b.OpenUnit(), 2);
    EXPECT_FALSE(b.IsOpen());
    EXPECT_EQ(unit->OpenDeviceCount(), 0);

    unit->SetFaults({});
    EXPECT_EQ(b.OpenUnit(), 0);
    EXPECT_TRUE(b.IsOpen());
}

TEST(UnitBoard, IdentifySequence) {
    hq::EmulatedUnitOptions options;
    options.revision = 201;
    options.capabilities = 0x13;
    options.endMode = 0x0102;
    auto unit = MakeUnit(options);
    CUnitBoard board(unit);
    // The result packs the capabilities in the low byte and the revision above them: 0x13 + 201 ×
    // 256.
    EXPECT_EQ(board.Identify(), 0x13 + 201 * 256);
    // Revision 201 sets revisionFlag, while revision 200 in the variants below leaves it at 0.
    EXPECT_EQ(board.revisionFlag, 1);
    EXPECT_EQ(board.endMode, 0x0102);  // most significant byte first
    // ROM_SELECT is set to 1 around the identity request and back to 0 before the capabilities and
    // end mode are asked.
    const std::vector<Req> expected = {
        {UNIT_REQ_SET_VPP, 0, 0, false},     {UNIT_REQ_SET_VCC, 0, 0, false},
        {UNIT_REQ_ROM_SELECT, 1, 0, false},  {UNIT_REQ_GET_ID, 0, 0, true},
        {UNIT_REQ_SET_INPUT, 1, 0, false},   {UNIT_REQ_SET_VPP, 0, 0, false},
        {UNIT_REQ_SET_VCC, 0, 0, false},     {UNIT_REQ_ROM_SELECT, 0, 0, false},
        {UNIT_REQ_GET_CAPS, 1, 0, true},     {UNIT_REQ_GET_END_MODE, 1, 0, true},
    };
    EXPECT_EQ(ClassRequestsOf(*unit), expected);
    // 100 ms between selecting the socket and asking for the identity.
    const auto requests = unit->ClassRequests();
    EXPECT_EQ(requests[3].time - requests[2].time, std::chrono::milliseconds(100));
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
}

TEST(UnitBoard, IdentifyVariants) {
    struct Case {
        const char* what;
        std::uint8_t revision;
        std::uint8_t caps;
        std::uint32_t failMask;
        int result;
        int flag;
        int endMode;
        bool asksEndMode;
    };
    // Capabilities 0x10 and 0x13 lead to the end-mode request, while 0x0F does not. When that
    // request fails or is not asked, endMode becomes 1; a failed identity gives 0 with flag 0.
    const Case cases[] = {
        {"old unit", 200, 0x10, 0, 0x10 + 200 * 256, 0, 7, true},
        {"no end mode capability", 210, 0x0F, 0, 0x0F + 210 * 256, 1, 1, false},
        {"end mode request fails", 201, 0x10, 1u << UNIT_REQ_GET_END_MODE, 0x10 + 201 * 256, 1, 1, true},
        {"identity request fails", 250, 0x00, 1u << UNIT_REQ_GET_ID, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        hq::EmulatedUnitOptions options;
        options.revision = c.revision;
        options.capabilities = c.caps;
        options.endMode = 7;
        auto unit = MakeUnit(options);
        hq::EmulatedFaults f;
        f.requestFailMask = c.failMask;
        unit->SetFaults(f);
        CUnitBoard board(unit);
        // Preset so that each case shows Identify overwriting endMode.
        board.endMode = 99;
        EXPECT_EQ(board.Identify(), c.result) << c.what;
        EXPECT_EQ(board.revisionFlag, c.flag) << c.what;
        EXPECT_EQ(board.endMode, c.endMode) << c.what;
        EXPECT_EQ(CountRequests(*unit, UNIT_REQ_GET_END_MODE), c.asksEndMode ? 1 : 0) << c.what;
        // SET_INPUT is sent exactly once in every case, with revisionFlag as its value.
        EXPECT_EQ(CountRequests(*unit, UNIT_REQ_SET_INPUT, c.flag), 1) << c.what;
    }
}

TEST(UnitBoard, OperationsWithoutAUnitSendNothing) {
    hq::EmulatedUnitOptions none;
    none.unitCount = 0;
    auto unit = MakeUnit(none);
    CUnitBoard board(unit);
    std::istringstream image("abc");
    // With no unit, every operation returns -1 and nothing reaches the driver.
    EXPECT_EQ(board.Identify(), -1);
    EXPECT_EQ(board.SetSamplingRate(8000), -1);
    EXPECT_EQ(board.LoadFpga(image), -1);
    EXPECT_EQ(board.SetInputGain(0, 1), -1);
    EXPECT_EQ(board.SetOutputLevel(0), -1);
    EXPECT_EQ(board.SendOutputLevel(0), -1);
    EXPECT_EQ(board.SendInputGain(0, 0), -1);
    EXPECT_TRUE(unit->Requests().empty());
}

// Each fs maps to one rate code; 53333 Hz is the highest rate accepted, 53334 is refused, and
// every call opens and closes the unit.
TEST(UnitBoard, SamplingRateCodesAndRefusals) {
    const std::pair<int, int> cases[] = {
        {8000, 0x03}, {11025, 0x30}, {11026, 0x05}, {22050, 0x31}, {44100, 0x33}, {1, 0x00}, {53333, 0x29},
    };
    for (const auto& [fs, code] : cases) {
        auto unit = MakeUnit();
        CUnitBoard board(unit);
        EXPECT_EQ(board.SetSamplingRate(fs), 1) << fs;
        EXPECT_EQ(ClassRequestsOf(*unit), (std::vector<Req>{{UNIT_REQ_SET_RATE, code, 0, true}})) << fs;
        EXPECT_EQ(unit->OpenDeviceCount(), 0);
    }
    for (int fs : {0, -8000, 53334, 96000}) {
        auto unit = MakeUnit();
        CUnitBoard board(unit);
        EXPECT_EQ(board.SetSamplingRate(fs), UNIT_RATE_REFUSED) << fs;
        EXPECT_TRUE(unit->Requests().empty()) << fs;
    }
}

TEST(UnitBoard, GainAndLevelCodes) {
    struct Case {
        int dB;
        int microphone;
        int input;
        int code;
    };
    const Case inputs[] = {
        {36, 1, 0x0101, 0}, {0, 1, 0x0101, 18}, {35, 1, 0x0101, 0}, {10, 0, 0x0001, 0}, {-10, 0, 0x0001, 10},
        {-53, 0, 0x0001, 31},
    };
    for (const Case& c : inputs) {
        auto unit = MakeUnit();
        CUnitBoard board(unit);
        EXPECT_EQ(CUnitBoard::InputGainCode(c.dB, c.microphone), c.code);
        EXPECT_EQ(board.SetInputGain(c.dB, c.microphone), 0);
        EXPECT_EQ(ClassRequestsOf(*unit), (std::vector<Req>{{UNIT_REQ_SET_INPUT, c.input, 0, false},
                                                           {UNIT_REQ_SET_INPUT_GAIN, c.code * 257, 0, false}}))
            << c.dB;
    }
    // Maps output dB to a code: -6 and -7 both give 3, and the request carries index 0x0606.
    const std::pair<int, int> outputs[] = {{0, 0}, {-6, 3}, {-7, 3}, {-62, 31}, {-2, 1}};
    for (const auto& [dB, code] : outputs) {
        auto unit = MakeUnit();
        CUnitBoard board(unit);
        EXPECT_EQ(board.SetOutputLevel(dB), 0);
        EXPECT_EQ(ClassRequestsOf(*unit), (std::vector<Req>{{UNIT_REQ_SET_OUTPUT, code * 257, 0x0606, false}}))
            << dB;
    }
    EXPECT_EQ(CUnitBoard::OutputLevelCode(-6) * 257, 0x0303);
}

// Makes a pattern that shifts every 256 bytes, so reordered or repeated pieces would not compare
// equal.
std::string Image(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return s;
}

TEST(UnitBoard, LoadFpgaSendsTheWholeImageInPieces) {
    auto unit = MakeUnit();
    CUnitBoard board(unit);
    const std::string bytes = Image(70000);
    std::istringstream image(bytes);
    // The image is read from its start whatever the stream position.
    image.seekg(12345);  // positioned anywhere: the image goes from its start
    EXPECT_EQ(board.LoadFpga(image), 0);

    // The length is announced modulo 65536.
    const std::vector<Req> expected = {{UNIT_REQ_FPGA, 0, 70000 - 65536, false}, {UNIT_REQ_FPGA, 1, 0, false}};
    EXPECT_EQ(ClassRequestsOf(*unit), expected);
    ASSERT_EQ(unit->FpgaImages().size(), 1u);
    EXPECT_EQ(unit->FpgaImages()[0], std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    std::vector<std::size_t> pieces;
    for (const auto& t : unit->Transfers()) {
        EXPECT_EQ(t.pipe, UNIT_PIPE_FPGA);
        pieces.push_back(t.bytes);
    }
    // The pieces are 2048 bytes each: 34 full ones carry 69632 bytes and the 35th carries the last
    // 368.
    ASSERT_EQ(pieces.size(), 35u);
    EXPECT_EQ(pieces.front(), 2048u);
    EXPECT_EQ(pieces.back(), 70000u - 34u * 2048u);
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    EXPECT_EQ(unit->OpenPipeCount(), 0);
}

TEST(UnitBoard, LoadFpgaFailures) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> packetSizes;
        hq::EmulatedFaults faults;
        int result;
        int fpgaRequests;
    };
    hq::EmulatedFaults pipeFails;
    pipeFails.pipeOpenFailMask = 1u << UNIT_PIPE_FPGA;
    hq::EmulatedFaults shortWrite;
    shortWrite.shortWriteOnFpgaPipe = 3000;
    hq::EmulatedFaults notReady;
    notReady.notReady = true;
    // Without a usable endpoint 2 the load returns 3 before any FPGA request. When pipe 2 fails or
    // a write comes short, both the begin and end requests are still sent.
    const Case cases[] = {
        {"no endpoint 2", {64, 64}, {}, 3, 0},
        {"endpoint 2 of size 0", {64, 64, 0}, {}, 3, 0},
        {"pipe 2 cannot be opened", {64, 64, 32}, pipeFails, UNIT_FPGA_NOT_DELIVERED, 2},
        {"short write", {64, 64, 32}, shortWrite, UNIT_FPGA_NOT_DELIVERED, 2},
        {"not ready", {64, 64, 32}, notReady, -1, 0},
    };
    for (const Case& c : cases) {
        hq::EmulatedUnitOptions options;
        options.packetSizes = c.packetSizes;
        auto unit = MakeUnit(options);
        unit->SetFaults(c.faults);
        CUnitBoard board(unit);
        std::istringstream image(Image(5000));
        EXPECT_EQ(board.LoadFpga(image), c.result) << c.what;
        EXPECT_EQ(CountRequests(*unit, UNIT_REQ_FPGA), c.fpgaRequests) << c.what;
        if (c.fpgaRequests == 2) {
            EXPECT_EQ(CountRequests(*unit, UNIT_REQ_FPGA, 1), 1) << c.what;
        }
        EXPECT_EQ(unit->OpenDeviceCount(), 0) << c.what;
    }
}

TEST(UnitBoard, LoadFpgaOfAnEmptyImage) {
    auto unit = MakeUnit();
    CUnitBoard board(unit);
    std::istringstream image("");
    // An empty image is still begun and ended, leaving one empty image.
    EXPECT_EQ(board.LoadFpga(image), 0);
    ASSERT_EQ(unit->FpgaImages().size(), 1u);
    EXPECT_TRUE(unit->FpgaImages()[0].empty());
}

// Success returns 1 with no prompt; a missing file or an absent unit returns 0 with a single
// stop-icon message.
TEST(FpgaLoad, RecPlayLoadReportsMissingFileAndAbsentUnit) {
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
        EXPECT_EQ(hq::LoadRecPlayFpga(board, c.fileExists ? file : folder.Path() / "none.bin", prompt),
                  c.result);
        if (c.message) {
            std::string expected = c.message;
            // The '$' in the expected text stands for the missing file's path.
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

// Memory that runs out while the configuration file is read (the reader's
// 64 KiB buffer) is told as such, naming the file; the configuration
// request is ended and the unit closed all the same.
TEST(FpgaLoad, OutOfMemoryWhileTheFileIsReadIsToldAsSuch) {
    hq::test::TestFolder folder;
    const auto file = folder.Path() / "RecPlay.bin";
    std::ofstream(file, std::ios::binary) << "configuration";
    auto unit = MakeUnit();
    CUnitBoard board(unit);
    hq::RecordingPrompt prompt;
    {
        // Allocations of 64 KiB or more, which the file reader needs, fail within this scope.
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_EQ(hq::LoadRecPlayFpga(board, file, prompt), 0);
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"FPGA initialize error.\n" + file.string() +
                                                       "\nThe system is out of memory."});
    // The end request is still sent, and the device and pipes are closed.
    EXPECT_EQ(CountRequests(*unit, UNIT_REQ_FPGA, 1), 1);
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
    EXPECT_EQ(unit->OpenPipeCount(), 0);
    // With memory back, the same load succeeds.
    EXPECT_EQ(hq::LoadRecPlayFpga(board, file, prompt), 1);
}

TEST(UnitBoard, ChunkSizeFollowsTheRate) {
    // The cases sit on each side of every band boundary.
    const std::pair<int, int> cases[] = {
        {1, 2048},     {3999, 2048},  {4000, 4096},  {7999, 4096},  {8000, 8192},
        {15999, 8192}, {16000, 16384}, {31999, 16384}, {32000, 32768}, {53333, 32768},
    };
    for (const auto& [fs, chunk] : cases) EXPECT_EQ(CUnitBoard::ChunkSizeFor(fs), chunk) << fs;
}

}  // namespace
