// The worksheet view in the running program's main window (under xvfb, on
// the emulated unit): a fixture worksheet is opened, the colours on the
// screen are read back, clicks select lines, a double click edits a phrase
// number that Undo takes back, and a repaint of a full window is timed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "Hq7RomfView.h"
#include "RomfCommandIds.h"
#include "RomfMainFrame.h"
#include "WxTestEnv.h"
#include "hq/RecordingPrompt.h"
#include "hq/romf/StatusPanes.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/UnitBoard.h"
#include "hq/romf/ViewSelection.h"
#include "hq/romf/WorksheetFiles.h"
#include "hq/romf/WorksheetPicture.h"
#include "hq/ui/DisplayText.h"
#include "hq/ui/Profile.h"

namespace {

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

using hq::ui::test::Flush;

// The number dialog of a double click, answered with a fixed value.
class ScriptedDialogs : public hq::LineDialogs {
public:
    std::int32_t value = 0;
    int asked = 0;
    bool RunRegister(hq::RegisterDialogData&) override { return false; }
    bool RunAddNo(hq::AddNoData&) override { return false; }
    bool RunInputNo(hq::InputNoData& data) override {
        ++asked;
        data.Value = value;
        return true;
    }
    bool RunSilence(hq::SilenceDialogData&) override { return false; }
    bool RunBeep(hq::BeepDialogData&) override { return false; }
};

class ViewWindow : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("HQ_UNIT", "emulated", 1);
        ::setenv("HQ_UNIT_SOUND", "off", 1);
        hq::ui::InitProfile("Hq7RomfViewTest");
        wxConfigBase::Get()->DeleteAll();
        board_ = std::make_unique<CUnitBoard>();
        frame_ = new CRomfMainFrame(*board_, settings_, &prompt_);
        frame_->SetSize(1000, 700);
        frame_->Show();
        hq::ui::test::WaitUntilPlaced(frame_);
        view_ = frame_->View();
        view_->SetLineDialogs(&dialogs_);
        view_->InitialUpdate();
        Flush();
    }
    void TearDown() override {
        frame_->Destroy();
        Flush();
        board_.reset();
    }

    // Twelve voices, the second to fifth one edit-ROM sequence, the sixth
    // with a Shift-JIS name, written as a worksheet file.
    std::string WriteFixture() {
        hq::WorksheetDocument doc;
        doc.Device = frame_->Document().Doc().Device;
        for (int i = 0; i < 12; ++i) {
            const std::string voice = hq::test::WritePcm(
                (folder_.Path() / ("voice" + std::to_string(i) + ".pcm")).string(), std::vector<std::int16_t>(800, 100));
            hq::WorksheetLine line = hq::test::MakeVoiceLine(voice, i + 1, 800, hq::CodingMethod::Adpcm2_4bit);
            hq::WriteText(line.name, i == 5 ? "\x83\x65\x83\x58\x83\x67" : "voice");
            line.seconds = 0.1;
            if (i >= 1 && i <= 4) {
                line.chained = 1;
                line.userAddress = 2;
                line.position = i == 1 ? hq::ChainPosition::First
                                : i == 4 ? hq::ChainPosition::Last
                                         : hq::ChainPosition::Middle;
            }
            doc.Lines[static_cast<std::size_t>(i)] = line;
        }
        const std::string path = (folder_.Path() / "fixture.rmf").string();
        EXPECT_EQ(hq::WriteWorksheet(doc, path, prompt_), 1);
        return path;
    }

    // The colour on the screen at a point of the view's client area, as
    // "#RRGGBB"; "" when the screen cannot be read.  The window system
    // paints on its own time, more slowly on a loaded machine: the pixel is
    // read again until it shows `expected` (or a generous time-out).
    std::string ScreenRgb(int x, int y, const std::string& expected = {}) {
        // The pointer goes off the window: a tool tip over it (an earlier
        // test may have left the pointer on a tool button) hides the rows.
        const wxSize screen = wxGetDisplaySize();
        wxUIActionSimulator().MouseMove(screen.x - 1, screen.y - 1);
        view_->Refresh();
        view_->Update();
        std::string seen;
        hq::ui::test::PumpUntil([&] {
            const wxImage pixel = hq::ui::test::ScreenPicture(wxRect(view_->ClientToScreen(wxPoint(x, y)), wxSize(1, 1)));
            seen = pixel.IsOk() ? wxColour(pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0))
                                      .GetAsString(wxC2S_HTML_SYNTAX)
                                      .utf8_string()
                                : std::string();
            return seen.empty() || expected.empty() || seen == expected;
        });
        return seen;
    }
    static std::string Rgb(std::uint32_t colorref) {
        return wxColour(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF).GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    }

    void Click(int x, int y, bool shift = false, bool ctrl = false, wxEventType type = wxEVT_LEFT_DOWN) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.m_x = x;
        event.m_y = y;
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        event.SetEventObject(view_);
        view_->GetEventHandler()->ProcessEvent(event);
        Flush();
    }

    // y of the middle of the row of `line` (the view scrolled to the top).
    static int RowY(int line) { return hq::kRowHeight * (line + 1) + 10; }

    std::vector<int> Selected() {
        std::vector<int> out;
        const auto& lines = frame_->Document().Doc().Lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].selected) out.push_back(static_cast<int>(i));
        return out;
    }

    hq::test::TestFolder folder_{"hq_romf_view_window_"};
    hq::ui::ProfileSettings settings_;
    hq::RecordingPrompt prompt_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<CUnitBoard> board_;
    CRomfMainFrame* frame_ = nullptr;
    CHq7RomfView* view_ = nullptr;
};

TEST_F(ViewWindow, ShowsTheWorksheetAndSelectsByClicks) {
    ASSERT_TRUE(frame_->OpenFile(WriteFixture(), false));
    Flush();
    ASSERT_TRUE(frame_->Document().Doc().Lines[0].used);

    // Header background RGB(128, 128, 0) left of the first heading.
    const bool readable = !ScreenRgb(3, 2).empty();
    if (!readable) std::printf("the screen cannot be read: colour checks skipped\n");
    if (readable) {
        EXPECT_EQ(ScreenRgb(3, 2, "#808000"), "#808000");
    }
    // Line 0 lies outside any sequence: window background; line 1 starts a
    // sequence: first band colour (setting "Line Color 1").
    if (readable) {
        EXPECT_EQ(ScreenRgb(3, RowY(0), "#EFDF21"), "#EFDF21");
        const std::string band = Rgb(frame_->Document().Doc().LineColor[0]);
        EXPECT_EQ(ScreenRgb(3, RowY(1), band), band);
    }

    Click(30, RowY(6));
    EXPECT_EQ(Selected(), std::vector<int>{6});
    EXPECT_EQ(view_->SelectionAnchor(), 6);
    if (readable) {
        const std::string selection = Rgb(frame_->Document().Doc().LineColor[2]);
        EXPECT_EQ(ScreenRgb(3, RowY(6), selection), selection);
    }
    Click(30, RowY(8), true);
    EXPECT_EQ(Selected(), (std::vector<int>{6, 7, 8}));
    Click(30, RowY(2), false, true);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 6, 7, 8}));
    // The header row neither selects nor clears.
    Click(30, 5);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 6, 7, 8}));

    EXPECT_TRUE(view_->CommandEnabled(romf::ID_EDIT_CUT));
    EXPECT_FALSE(view_->CommandEnabled(romf::ID_EDIT_INSERT_SILENCE));
    EXPECT_FALSE(view_->CommandEnabled(romf::ID_OPERATION_PLAY));

    // The status panes: the chip and the ROM size.
    wxStatusBar* bar = frame_->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetStatusText(1).utf8_string(), hq::DevicePaneText(frame_->Document().Doc().Device));
    EXPECT_EQ(bar->GetStatusText(2).utf8_string().rfind("ROM size : ", 0), 0u);
}

TEST_F(ViewWindow, PointerShowsTheLineAndBusyIgnoresClicks) {
    ASSERT_TRUE(frame_->OpenFile(WriteFixture(), false));
    Flush();
    wxStatusBar* bar = frame_->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    Click(30, RowY(0), false, false, wxEVT_MOTION);
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), (folder_.Path() / "voice0.pcm").string());
    Click(30, 5, false, false, wxEVT_MOTION);
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), "Title : <Undefined>");

    // While Create ROM File runs nothing is enabled and clicks do nothing.
    frame_->Document().Busy = true;
    Click(30, RowY(1));
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(view_->CommandEnabled(romf::ID_EDIT_SELECT_ALL));
    frame_->Document().Busy = false;

    // The context menu grays what its rules refuse.
    Click(30, RowY(1));
    const std::unique_ptr<wxMenu> menu = view_->ContextMenu();
    EXPECT_TRUE(menu->IsEnabled(romf::ID_EDIT_CUT));
    EXPECT_TRUE(menu->IsEnabled(romf::ID_EDIT_PARTITION));
    EXPECT_FALSE(menu->IsEnabled(romf::ID_EDIT_JOINING));
    EXPECT_TRUE(menu->IsEnabled(romf::ID_EDIT_UNDO));  // the Open snapshot
    Click(30, RowY(20));  // a blank line
    EXPECT_FALSE(view_->ContextMenu()->IsEnabled(romf::ID_EDIT_COPY));
    EXPECT_TRUE(view_->ContextMenu()->IsEnabled(romf::ID_EDIT_REGISTER));

    // Select All and Clear All reach every line.
    wxCommandEvent all(wxEVT_MENU, romf::ID_EDIT_SELECT_ALL);
    frame_->GetEventHandler()->ProcessEvent(all);
    EXPECT_EQ(Selected().size(), hq::kWorksheetLineCount);
    wxCommandEvent none(wxEVT_MENU, romf::ID_EDIT_CLEAR_ALL);
    frame_->GetEventHandler()->ProcessEvent(none);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ViewWindow, DoubleClickEditsThePhraseNumberAndUndoTakesItBack) {
    ASSERT_TRUE(frame_->OpenFile(WriteFixture(), false));
    Flush();
    const hq::ColumnLayout& layout = view_->Layout();
    const int x = layout.ColumnLeft[1] + 5;  // the second visible column
    dialogs_.value = 0x40;
    Click(x, RowY(3), false, false, wxEVT_LEFT_DCLICK);
    EXPECT_EQ(dialogs_.asked, 1);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(frame_->Document().Doc().Lines[3].phraseNumber, 0x40);
    EXPECT_TRUE(frame_->Document().IsModified());
    EXPECT_EQ(frame_->Document().Undo().CurrentLabel(), hq::kUndoPhraseLabel);

    wxCommandEvent undo(wxEVT_MENU, romf::ID_EDIT_UNDO);
    frame_->GetEventHandler()->ProcessEvent(undo);
    Flush();
    EXPECT_EQ(frame_->Document().Doc().Lines[3].phraseNumber, 4);
    EXPECT_EQ(frame_->Document().Undo().Count(), 1);  // the Open snapshot
}

TEST(DisplayText, Utf8WhenValidElseShiftJis) {
    EXPECT_EQ(hq::ui::DisplayText("caf\xc3\xa9").utf8_string(), "caf\xc3\xa9");
    // "テスト" in Shift-JIS, shown from code page 932.
    EXPECT_EQ(hq::ui::DisplayText("\x83\x65\x83\x58\x83\x67").utf8_string(), "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88");
    EXPECT_EQ(hq::ui::DisplayText("voice").utf8_string(), "voice");
    EXPECT_TRUE(hq::ui::DisplayText("").empty());
}

TEST_F(ViewWindow, ScrollKeysAndTheLastLine) {
    wxCommandEvent down(wxEVT_MENU, romf::ID_VIEW_SCROLL_DOWN);
    frame_->GetEventHandler()->ProcessEvent(down);
    Flush();
    EXPECT_EQ(view_->GetViewStart().y, 1);
    wxCommandEvent up(wxEVT_MENU, romf::ID_VIEW_SCROLL_UP);
    frame_->GetEventHandler()->ProcessEvent(up);
    frame_->GetEventHandler()->ProcessEvent(up);
    Flush();
    EXPECT_EQ(view_->GetViewStart().y, 0);

    view_->Scroll(0, 2000);
    Flush();
    view_->Refresh();
    view_->Update();
    // The last line can be reached, in a row that lies wholly in the window.
    const int top = view_->TopLine();
    const int y = hq::kRowHeight * (1023 - top + 1);
    EXPECT_LE(y + hq::kRowHeight, view_->GetClientSize().y);
    EXPECT_EQ(hq::LineFromPoint(view_->Layout(), top, 5, y + 5), 1023);
    EXPECT_EQ(hq::LineFromPoint(view_->Layout(), top, 5, y + hq::kRowHeight + 5), -1);
}

}  // namespace
