// Composite playback's keys as a user types them (run under xvfb): every
// key of the accelerator table reaches its command through the window's
// real key path, ahead of the menu bar's mnemonics and the grid's own keys;
// and Enter and Escape in every dialog of the program.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <wx/menu.h>

#include "CompBatchDlgs.h"
#include "CompFrame.h"
#include "CompIds.h"
#include "CompSetupDlg.h"
#include "PageMapDlg.h"
#include "WxKeys.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/CmbFile.h"
#include "hq/ui/Profile.h"

namespace {

namespace fs = std::filesystem;
using hq::ui::test::Flush;
using hq::ui::test::ExpectEnterAndEscape;
using hq::ui::test::ExpectKeyOpensDialog;
using hq::ui::test::ExpectKeysReachCommands;
using hq::ui::test::Focus;
using hq::ui::test::Key;
using hq::ui::test::KeyCommand;
using hq::ui::test::RunWithKeys;
using hq::ui::test::Type;
using hq::ui::test::TypeIntoModal;

// The wx environment is registered at static initialization, for every test in this file.
const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

// Short names for the modifier masks, combined with | in the key tables below.
constexpr int C = wxMOD_CONTROL, A = wxMOD_ALT, S = wxMOD_SHIFT;

class CommandRecorder : public wxEvtHandler {
public:
    CommandRecorder() {
        // Every update-UI request is answered as enabled, so no command is turned off by its
        // state. Menu command ids are recorded in arrival order, and menu openings are counted.
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); });
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent&) { ++menusOpened; });
    }
    std::vector<int> commands;
    int menusOpened = 0;
};

class CompKeys : public testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder, named after the test, so worksheets and voice files of
        // different tests never meet.
        folder = hq::ui::test::WxEnvironment::Folder() / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        // The 4096-byte unit configuration file that the frame is given at construction.
        std::ofstream(folder / "RecPlay.bin", std::ios::binary) << std::string(4096, '\x3C');
        hq::ui::InitProfile("Hq7Comp");
        // Column 1 of page 1 holds two voices.
        std::array<hq::PageHeader, 8> headers{};
        // One entry per cell of the whole worksheet: 8 pages of 30 columns by 30 rows make 7200.
        std::vector<hq::CompCell> cells(7200);
        for (const char* name : {"one", "two"}) {
            const std::string path =
                hq::test::WriteWav((folder / (std::string(name) + ".wav")).string(), std::vector<std::int16_t>(800, 500), {}, 8000);
            // counts[0]++ gives the next free row and also leaves the header's count at 2, with
            // "one" in row 0 and "two" in row 1.
            hq::CompCell& c = cells[hq::CompCellIndex(0, 0, headers[0].counts[0]++)];
            c.path = path;
            c.name = name;
            c.fs = 8000;
            c.samples = 800;
        }
        worksheet = (folder / "keys.cmb").string();
        ASSERT_EQ(hq::WriteCmbFile(worksheet, headers, cells), hq::CmbWriteResult::Ok);
    }
    CCompFrame* OpenFrame() {
        auto* frame = new CCompFrame(folder / "RecPlay.bin", std::make_shared<hq::EmulatedUnit>());
        frame->Show();
        // The first column starts at x = 82 and each column is 81 wide; rows start at y = 22 and
        // are 21 high. That gives 568 by 354 pixels: six columns and twelve rows, plus 80 pixels.
        frame->SetClientSize(wxSize(82 + 81 * 6, 22 + 21 * 12 + 80));
        Flush();
        // InitialUpdate runs only after the frame is shown and its events are flushed; a false
        // result fails the test.
        EXPECT_TRUE(frame->InitialUpdate());
        Flush();
        return frame;
    }
    fs::path folder;
    std::string worksheet;
    hq::RecordingPrompt prompt;
};

TEST_F(CompKeys, EveryKeyOfTheTableReachesItsCommand) {
    // The accelerator table of composite playback, key by key.
    const std::vector<KeyCommand> table = {
        {{C, 'N'}, wxID_NEW},
        {{C, 'O'}, wxID_OPEN},
        {{C, 'S'}, wxID_SAVE},
        {{A, 'A'}, wxID_SAVEAS},
        {{A, WXK_F4}, wxID_EXIT},
        {{C, 'Z'}, wxID_UNDO},
        {{C, 'X'}, wxID_CUT},
        {{C, 'C'}, wxID_COPY},
        {{C, 'V'}, wxID_PASTE},
        {{C, 'D'}, ID_COMP_DELETE},
        {{C, 'A'}, ID_COMP_SELECT_ALL},
        {{C | A, 'A'}, ID_COMP_CLEAR_ALL},
        {{C, 'R'}, ID_COMP_REGISTER},
        {{C | A, 'R'}, ID_COMP_REGISTER_ALL},
        {{C | S, 'A'}, ID_COMP_AMPLITUDE},
        {{C | S, 'S'}, ID_COMP_INSERT_SILENCE},
        {{C | A, 'C'}, ID_COMP_RENAME_COPY},
        {{0, WXK_F1}, ID_COMP_PLAY_COMPOSITE},
        {{0, WXK_F2}, ID_COMP_PLAY_VERTICAL},
        {{0, WXK_F3}, ID_COMP_PLAY_HORIZONTAL},
        {{0, WXK_F4}, ID_COMP_STOP},
        {{C, 'Q'}, ID_COMP_CALL_EDITOR},
        {{A, 'S'}, ID_COMP_SETUP},
        {{C | A, 'M'}, ID_COMP_MAP},
        {{C | A, WXK_UP}, ID_COMP_PAGE_UP},
        {{C | A, WXK_DOWN}, ID_COMP_PAGE_DOWN},
        {{A, WXK_LEFT}, ID_COMP_SCROLL_LEFT},
        {{A, WXK_RIGHT}, ID_COMP_SCROLL_RIGHT},
        {{A, WXK_UP}, ID_COMP_SCROLL_UP},
        {{A, WXK_DOWN}, ID_COMP_SCROLL_DOWN},
    };
    CCompFrame* frame = OpenFrame();
    // Each key is typed with the view focused and must arrive as its paired command id.
    ExpectKeysReachCommands(frame, &frame->View(), table);
    frame->Destroy();
    Flush();
}

TEST_F(CompKeys, KeysRunTheirCommands) {
    CCompFrame* frame = OpenFrame();
    // A worksheet must be open so that selection, paging and scrolling have cells to act on.
    ASSERT_TRUE(frame->OpenFromShell(worksheet));
    ASSERT_TRUE(Focus(frame, &frame->View()));
    hq::CHq7CompDoc& doc = frame->Doc();
    // Ctrl+A selects both voices of column 1; Ctrl+Alt+A then clears the selection.
    Type({C, 'A'});
    EXPECT_EQ(doc.Cell(0, 0, 0).selected, 1);
    EXPECT_EQ(doc.Cell(0, 0, 1).selected, 1);
    Type({C | A, 'A'});
    EXPECT_EQ(doc.Cell(0, 0, 0).selected, 0);
    // Ctrl+Alt+Up moves the view to page index 1, and Ctrl+Alt+Down back to 0.
    Type({C | A, WXK_UP});
    EXPECT_EQ(doc.view.page, 1);
    Type({C | A, WXK_DOWN});
    EXPECT_EQ(doc.view.page, 0);
    // Alt+Right moves the first shown column from 0 to 1; Alt+Left moves it back.
    Type({A, WXK_RIGHT});
    EXPECT_EQ(doc.view.firstColumn, 1);
    Type({A, WXK_LEFT});
    EXPECT_EQ(doc.view.firstColumn, 0);
    // Alt+S is Setup (not a menu), Ctrl+Alt+M the page map: their dialogs
    // open, and Escape leaves them.
    ExpectKeyOpensDialog({A, 'S'}, "Setup");
    ExpectKeyOpensDialog({C | A, 'M'}, "Page Map");
    {
        SCOPED_TRACE("About");
        // Return is queued for the next modal dialog. RunCommand returns once the About box has
        // closed, and the title it showed is recorded.
        TypeIntoModal enter({{0, WXK_RETURN}});
        frame->RunCommand(wxID_ABOUT);
        EXPECT_EQ(enter.Title(), "About Hq7Comp");
        EXPECT_FALSE(enter.TimedOut());
    }
    // The document is marked unmodified, so closing the frame meets no unsaved changes.
    doc.SetModified(false);
    frame->Destroy();
    Flush();
}

TEST_F(CompKeys, EnterAndEscapeInEveryDialog) {
    // A plain frame is enough as parent; none of these dialogs needs the program's frame.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Hq7Comp", wxPoint(120, 80), wxSize(900, 640));
    frame->Show();
    hq::CHq7CompDoc doc(prompt, nullptr);
    struct DialogCase {
        const char* name;
        std::function<wxDialog*(wxWindow*)> make;
    };
    // Each case builds a fresh dialog on the parent given to it. Setup starts from "0.00", 9 and
    // 8; the page map shows 6 columns by 12 rows from column 0, row 0.
    const DialogCase cases[] = {
        {"Setup", [&](wxWindow* p) { return new CCompSetupDlg(p, hq::CompSetupValues{"0.00", 9, 8}, prompt); }},
        {"Page Map", [&](wxWindow* p) { return new CPageMapDlg(p, doc, 0, 0, 6, 12); }},
        {"Amplitude - All", [&](wxWindow* p) { return new CAmplitudeAllDlg(p, prompt, 100); }},
        {"Insert Silence - All", [&](wxWindow* p) { return new CInsertSilenceAllDlg(p, prompt); }},
    };
    for (const DialogCase& c : cases) ExpectEnterAndEscape(frame, c.name, c.make);
    // Enter and Escape in these four dialogs must show no message at all.
    EXPECT_TRUE(prompt.messages.empty());
    // Rename without a folder: Enter presses OK, which refuses with its
    // message; Escape then leaves.
    EXPECT_EQ(RunWithKeys(new CRenameDlg(frame, prompt), frame, {{0, WXK_RETURN}, {0, WXK_ESCAPE}}), wxID_CANCEL);
    EXPECT_EQ(prompt.messages.size(), 1u);
    // Escape alone leaves Rename without a message, so the count stays at one.
    EXPECT_EQ(RunWithKeys(new CRenameDlg(frame, prompt), frame, {{0, WXK_ESCAPE}}), wxID_CANCEL);
    EXPECT_EQ(prompt.messages.size(), 1u);
    frame->Destroy();
    Flush();
}

}  // namespace
