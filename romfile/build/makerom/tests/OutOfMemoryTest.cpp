// Create ROM File when memory runs out: at whichever request of the run it
// happens, the command says so with the system's reason and stops.  The
// test program watches its allocations (hq/Allocations.h) and fails the
// one it picks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FakeMakeRomUi.h"
#include "MakeRomTestSupport.h"
#include "hq/Allocations.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/MethodSets.h"

namespace hq {
namespace {

using namespace hq::test;

const std::string kNoMemory = "Insufficient memory error.\nThe system is out of memory.";

std::vector<int16_t> Tone(int n, double step, int amplitude) {
    std::vector<int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<int16_t>(amplitude * std::sin(i * step));
    return s;
}

// A run of the chip's first coding method on a ".pcm" and a ".WAV" voice,
// keeping the binary image.
struct VoicesRun : CommandRun {
    explicit VoicesRun(int32_t device) : CommandRun(device) {
        doc.BinaryMake = 1;
        const auto method = static_cast<CodingMethod>(OfferedMethods(doc.Device).front());
        const std::vector<int32_t> rates = AvailableRates(doc.Device);
        const int32_t rate = rates.empty() ? 8000 : rates.front();
        const int32_t first = doc.Device.FirstNumber;
        const std::string a = WritePcm(folder / "alpha.pcm", Tone(400, 0.07, 9000), {}, static_cast<uint16_t>(rate));
        const std::string b = WriteWav(folder / "beta.wav", Tone(600, 0.031, 12000), {}, rate);
        doc.Lines[0] = Voice(a, "alpha", first, 400, method, rate);
        doc.Lines[1] = Voice(b, "beta", first + 1, 600, method, rate);
        ui.hexPath = folder / "rom.hex";
    }
    // The command, with requests failing while the scope that failing()
    // makes lives: from the start of its run to its end.
    template <typename Failing>
    MakeRomOutcome RunFailing(Failing failing) {
        MakeRomFile command(doc, prompt, ui, progress);
        command.SetWorkFolder(folder.Path() / "work");
        const auto scope = failing();
        return command.Run();
    }
};

class MakeRomOutOfMemory : public ::testing::TestWithParam<int32_t> {};

// Memory that runs out anywhere in the run, from the layout to the last
// file (the coded voices, the image and its copy, the texts of the HEX and
// side files): every request from a size on fails, or one request at a
// time does.  The command stops with "Insufficient memory error." and the
// system's reason on a line of its own, and the view's busy mark is
// cleared; or, where it could do without the request, it ends as usual.
TEST_P(MakeRomOutOfMemory, AnyRequestThatFailsStopsWithTheSystemsReason) {
    std::size_t requests = 0;
    std::size_t largest = 0;
    {
        VoicesRun run(GetParam());
        ResetLargestAllocation();
        const std::size_t start = AllocationCount();
        ASSERT_EQ(run.RunFailing([] { return FailingAllocations::Nth(0); }), MakeRomOutcome::Done)
            << run.prompt.Last();
        requests = AllocationCount() - start;
        largest = LargestAllocation();
    }
    ASSERT_GT(requests, 20u);
    std::size_t stopped = 0;
    const auto check = [&](const std::string& which, auto failing) {
        SCOPED_TRACE(which);
        VoicesRun run(GetParam());
        if (run.RunFailing(failing) == MakeRomOutcome::Done) {
            EXPECT_EQ(run.prompt.Last(), kMsgRomFilesDone);
            return;
        }
        ++stopped;
        EXPECT_EQ(run.prompt.Texts(), std::vector<std::string>{kNoMemory});
        EXPECT_EQ(run.ui.busy, 0);
    };
    // Sizes from above that of the message (which must still be made) up
    // to the largest request of the run.
    for (std::size_t bytes = 128; bytes <= largest; bytes *= 2)
        check("requests of " + std::to_string(bytes) + " bytes and more",
              [bytes] { return FailingAllocations::AtLeast(bytes); });
    const std::size_t stride = requests <= 80 ? 1 : requests / 80;
    for (std::size_t n = 1; n <= requests; n += stride)
        check("request " + std::to_string(n) + " of " + std::to_string(requests),
              [n] { return FailingAllocations::Nth(n); });
    EXPECT_GT(stopped, 0u);
}

INSTANTIATE_TEST_SUITE_P(Chips, MakeRomOutOfMemory,
                         ::testing::Values(0,    // KVK3509: RomFamily 1
                                           30),  // KVK6284: RomFamily 13, the control table and unpadded copy
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(DeviceTable[static_cast<std::size_t>(info.param)].Model);
                         });

}  // namespace
}  // namespace hq
