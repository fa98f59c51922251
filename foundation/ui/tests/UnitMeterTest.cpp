// The output-level control on the emulated unit: the requests that reach it.
#include <gtest/gtest.h>

#include <vector>

#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/UnitBoard.h"
#include "hq/UnitProtocol.h"
#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/UnitOutputLevel.h"

namespace {

using hq::ui::test::Flush;

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

std::vector<hq::EmulatedRequest> OutputRequests(const hq::EmulatedUnit& unit) {
    std::vector<hq::EmulatedRequest> out;
    for (const auto& r : unit.ClassRequests())
        if (r.request == UNIT_REQ_SET_OUTPUT) out.push_back(r);
    return out;
}

TEST(UnitMeter, OutputLevelReachesTheUnit) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    hq::ui::UnitOutputLevel output(board);

    auto* dlg = new CLevelMeterOutputDlg(nullptr, output, -6);
    // Applied at once, on a device opened for it: code 3 in both bytes.
    auto requests = OutputRequests(*unit);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value, 0x0303);
    EXPECT_EQ(requests[0].index, 0x0606);

    // While a stream runs, a drag to the left end sends -62 dB: code 31.
    std::vector<std::uint8_t> buffer(8192);
    ASSERT_EQ(board.StartRecord(8000, UNIT_FMT_MONO16, buffer.data(),
                                static_cast<int>(buffer.size()), [](CUnitBoard*) { return 0; }),
              0);
    wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, dlg->outputScroll->GetId(), 0, wxHORIZONTAL);
    drag.SetEventObject(dlg->outputScroll);
    dlg->outputScroll->ProcessWindowEvent(drag);
    board.StopAndJoin();
    EXPECT_EQ(dlg->outputEdit->GetValue(), "-62dB");
    requests = OutputRequests(*unit);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].value, 31 * 257);
    EXPECT_EQ(requests[1].index, 0x0606);
    dlg->Destroy();
    Flush();
}

}  // namespace
