// The composite playback program itself under the window manager, run as
// its user runs it on a worksheet (under xvfb, on the emulated unit):
// closed maximized it opens maximized and un-maximizes to where the user
// had it, also when the window manager answers late; closed minimized from
// maximized it opens minimized and comes back maximized; after a playback
// and a save it saves the rectangle it opens at;
// sized every way, it gives the toolkit nothing to complain of.  And its
// File menu as the user sees it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "CompFrame.h"
#include "MaximizedFrame.h"
#include "Pictures.h"
#include "ProgramOnScreen.h"
#include "WxKeys.h"
#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/CmbFile.h"
#include "hq/ui/Placement.h"
#include "hq/ui/Profile.h"

namespace {

namespace fs = std::filesystem;
using hq::ui::test::ProgramOnScreen;
using namespace hq::ui::test::modifiers;

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

// A worksheet of one voice cell, three seconds long, in `folder`.
std::string Worksheet(const hq::test::TestFolder& folder) {
    std::vector<std::int16_t> samples(24000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 40 < 20 ? 8000 : -8000);
    std::array<hq::PageHeader, 8> headers{};
    std::vector<hq::CompCell> cells(7200);
    hq::CompCell& cell = cells[hq::CompCellIndex(0, 0, headers[0].counts[0]++)];
    cell.path = hq::test::WriteWav(folder / "voice.wav", samples);
    cell.name = "voice";
    cell.fs = 8000;
    cell.samples = static_cast<std::int32_t>(samples.size());
    const std::string worksheet = folder / "drift.cmb";
    EXPECT_EQ(hq::WriteCmbFile(worksheet, headers, cells), hq::CmbWriteResult::Ok);
    return worksheet;
}

TEST(CompProgram, ClosedMaximizedUnMaximizesToItsNormalRectangle) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramMaximizedRoundTrip(HQ7COMP_PROGRAM, {Worksheet(folder)}, folder.Path(),
                                                  wxRect(200, 150, 702, 525), "comp-program-maximized");
}

TEST(CompProgram, ClosedMinimizedFromMaximizedOpensMinimizedAndComesBackMaximized) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramMinimizedFromMaximizedRoundTrip(HQ7COMP_PROGRAM, {Worksheet(folder)}, folder.Path(),
                                                               wxRect(200, 150, 702, 525), "comp-program-minimized");
}

// The window manager slow to answer the start (a busy machine): the window
// still opens maximized, and un-maximizes to its rectangle, not one larger
// by its frame.
TEST(CompProgram, ClosedMaximizedOpensSoWhenTheWindowManagerAnswersLate) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramReopenedMaximizedWithALateWindowManager(HQ7COMP_PROGRAM, {Worksheet(folder)},
                                                                      folder.Path(), wxRect(200, 150, 702, 525));
}

TEST(CompProgram, SizedEveryWayWithoutToolkitComplaints) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramSizedQuietly(HQ7COMP_PROGRAM, {Worksheet(folder)}, folder.Path(),
                                            wxRect(200, 150, 702, 525));
}

// All cells selected, played (the level meter shows beside the window)
// and stopped; the window put at 60, 60 by the user after that; the
// worksheet saved under a new name through the save chooser; closed.  The
// frame's rectangle is saved, and the window opens there again; played and
// saved again, it saves the same rectangle, however often.
TEST(CompProgram, PlayAndSaveKeepTheFramesRectangle) {
    hq::test::TestFolder folder;
    const std::string worksheet = Worksheet(folder);
    const wxRect frame(60, 60, 1002, 725);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        const std::string savedAs = "saved" + std::to_string(start) + ".cmb";
        ProgramOnScreen program(HQ7COMP_PROGRAM, {worksheet}, folder.Path());
        ASSERT_TRUE(program.WaitForWindow()) << program.Windows() << "\n" << program.ErrorOutput();
        if (start > 1) {
            EXPECT_TRUE(program.WaitUntilStill([&] { return program.FrameRect() == frame; })) << "opened";
        }
        ASSERT_TRUE(program.TakeKeyboard());
        hq::ui::test::TypeOnly({C, 'A'});
        hq::ui::test::TypeOnly({0, WXK_F1});
        ASSERT_TRUE(program.WaitUntilShowing(2)) << "the level meter: " << program.Windows();
        hq::ui::test::KeepPicture(hq::ui::test::ScreenPicture(), "comp-program-playing-" + std::to_string(start));
        hq::ui::test::TypeOnly({0, WXK_F4});
        ASSERT_TRUE(program.WaitUntilShowing(1)) << program.Windows();
        if (start == 1) {
            ASSERT_TRUE(program.MoveFrameTo(frame));
        }
        ASSERT_TRUE(program.WaitForKeyboard());
        // Save As: the chooser, its name typed over the one it offers.
        hq::ui::test::TypeOnly({A, 'A'});
        ASSERT_TRUE(program.WaitForBox()) << program.Windows();
        hq::ui::test::TypeOnly({C, 'A'});
        wxUIActionSimulator().Text(savedAs.c_str());
        hq::ui::test::TypeOnly({0, WXK_RETURN});
        ASSERT_TRUE(program.WaitUntilBoxCloses()) << program.Windows();
        EXPECT_TRUE(hq::ui::test::PumpUntil([&] { return fs::exists(folder / savedAs); })) << "saved";
        program.PressCloseBox();
        ASSERT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
        EXPECT_EQ(program.Setting(hq::ui::kWindowSizeSection, hq::ui::kRectKey), hq::ui::test::SavedRect(frame));
    }
}

// The File menu as its user opens it: New, Open, Save, Save As, the recent
// files between separators, and Exit last; a worksheet opened comes into
// the recent files there.
TEST(CompMenus, RecentFilesComeBeforeExit) {
    hq::test::TestFolder folder;
    hq::ui::InitProfile("Hq7CompMenuTest");
    wxConfigBase::Get()->DeleteAll();
    hq::ui::InitProfile("Hq7CompMenuTest");
    const std::string worksheet = Worksheet(folder);
    folder.WriteText("RecPlay.bin", std::string(4096, '\x3C'));  // the unit's configuration, opened at start
    auto* frame = new CCompFrame(folder / "RecPlay.bin", std::make_shared<hq::EmulatedUnit>());
    frame->Show();
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    hq::ui::test::Flush();
    const wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    std::vector<std::string> items;
    const wxMenu* recent = nullptr;
    for (const wxMenuItem* item : file->GetMenuItems()) {
        items.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
        if (item->IsSubMenu()) recent = item->GetSubMenu();
    }
    EXPECT_EQ(items, (std::vector<std::string>{"New", "Open...", "Save", "Save As...", "-", "Recent File", "-", "Exit"}));
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->GetMenuItemCount(), 1u);
    EXPECT_NE(recent->FindItemByPosition(0)->GetItemLabelText().Find("drift.cmb"), wxNOT_FOUND);
    frame->Close(true);
    hq::ui::test::Flush();
}

}  // namespace
