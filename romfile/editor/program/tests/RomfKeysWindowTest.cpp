// The ROM file editor's keys as a user types them (run under xvfb;
// wxWidgets is started by RomfWindowTest.cpp of this test program): every
// key of the accelerator table reaches its command through the window's
// real key path, ahead of the menu bar's mnemonics and the view's own keys;
// and Enter and Escape in every dialog of the program.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include <wx/menu.h>
#include <wx/textctrl.h>

#include "InformationDlg.h"
#include "LineNumberDlgs.h"
#include "NoiseReductionDlg.h"
#include "RegisterDlg.h"
#include "RomSizeDlg.h"
#include "RomfCommandIds.h"
#include "RomfMainFrame.h"
#include "SelectDeviceDlg.h"
#include "SequenceLineDlgs.h"
#include "SetupSheet.h"
#include "WorksheetViewWindow.h"
#include "WxKeys.h"
#include "hq/Catalogue.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/TestWorksheetLines.h"
#include "hq/UnitBoard.h"
#include "hq/WorksheetFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace romf;
using hq::ui::test::Flush;
using hq::ui::test::ExpectEnterAndEscape;
using hq::ui::test::ExpectKeyOpensDialog;
using hq::ui::test::ExpectKeysReachCommands;
using hq::ui::test::Focus;
using hq::ui::test::Key;
using hq::ui::test::KeyCommand;
using hq::ui::test::Type;

// Modifier masks kept to one letter so each table row reads like the chord a user presses; C | A
// is Ctrl+Alt together, and 0 is a bare key such as F1.
constexpr int C = wxMOD_CONTROL, A = wxMOD_ALT, S = wxMOD_SHIFT;

// Records, in arrival order, the id of each menu command event it receives, and counts the
// menu-open events it sees.
class CommandRecorder : public wxEvtHandler {
public:
    CommandRecorder() {
        // Answers every update-UI query with enabled, so no command it sees is held back by a
        // greyed-out state.
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); });
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent&) { ++menusOpened; });
    }
    std::vector<int> commands;
    // A nonzero count means a key opened a menu, as a mnemonic would, instead of running a
    // command.
    int menusOpened = 0;
};

// Each test gets a fresh folder holding one voice file, with the program and undo folders of the
// document options pointed inside it.
class RomfKeys : public testing::Test {
protected:
    void SetUp() override {
        // 800 samples, all of value 100: the voice that every worksheet line of these tests refers
        // to.
        hq::test::WritePcm(folder_ / "alpha.pcm", std::vector<int16_t>(800, 100));
        fs::create_directories(folder_.Path() / "program");
        options_.programFolder = folder_.Path() / "program";
        options_.undoFolder = folder_.Path() / "undo";
        options_.allocatePlayBuffer = false;
    }
    // Shows the frame before InitialUpdate and flushes pending events, so the view is on screen
    // and settled before any key is typed; the caller ends it with Destroy.
    CRomfMainFrame* NewFrame() {
        auto* frame = new CRomfMainFrame(board_, settings_, &prompt_, options_);
        frame->Show();
        frame->View()->InitialUpdate();
        Flush();
        return frame;
    }
    // Writes a worksheet of three voice lines, phrase numbers 1 to 3, each of 800 samples of
    // alpha.pcm, and returns its path.
    std::string Worksheet() {
        hq::WorksheetDocument doc;
        for (int i = 0; i < 3; ++i)
            doc.Lines[static_cast<std::size_t>(i)] =
                hq::test::MakeVoiceLine(folder_ / "alpha.pcm", i + 1, 800, hq::CodingMethod::Adpcm_4bit);
        const std::string path = folder_ / "keys.rmf";
        hq::SilentPrompt silent;
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning
        // void.
        EXPECT_EQ(hq::WriteWorksheet(doc, path, silent), 1);
        return path;
    }

    hq::test::TestFolder folder_{"hq7romf_keys_"};
    hq::MemorySettings settings_;
    hq::RecordingPrompt prompt_;
    // The board runs on an emulated unit, so the frame reaches no real hardware.
    CUnitBoard board_{std::make_shared<hq::EmulatedUnit>()};
    hq::CHq7RomfDoc::Options options_;
};

// Each key is typed into the view and must arrive as its command id; F4 alone is Stop while Alt+F4
// exits, so the modifier alone separates those two rows.
TEST_F(RomfKeys, EveryKeyOfTheTableReachesItsCommand) {
    // The accelerator table of the ROM file editor, key by key.
    const std::vector<KeyCommand> table = {
        {{C, 'N'}, ID_FILE_NEW},
        {{C, 'O'}, ID_FILE_OPEN},
        {{C, 'S'}, ID_FILE_SAVE},
        {{A, 'A'}, ID_FILE_SAVE_AS},
        {{A, WXK_F4}, ID_APP_EXIT},
        {{C, 'Z'}, ID_EDIT_UNDO},
        {{C, 'X'}, ID_EDIT_CUT},
        {{C, 'C'}, ID_EDIT_COPY},
        {{C, 'V'}, ID_EDIT_PASTE},
        {{C, 'D'}, ID_EDIT_DELETE},
        {{C, 'A'}, ID_EDIT_SELECT_ALL},
        {{C | A, 'A'}, ID_EDIT_CLEAR_ALL},
        {{C, 'R'}, ID_EDIT_REGISTER},
        {{C, 'J'}, ID_EDIT_JOINING},
        {{A, 'J'}, ID_EDIT_PARTITION},
        {{C | S, 'S'}, ID_EDIT_INSERT_SILENCE},
        {{A | S, 'S'}, ID_EDIT_ADD_SILENCE},
        {{C | S, 'B'}, ID_EDIT_INSERT_BEEP},
        {{A | S, 'B'}, ID_EDIT_ADD_BEEP},
        {{C, 'I'}, ID_EDIT_INSERT_BLANK_LINE},
        {{C, 'K'}, ID_EDIT_REMOVE_BLANK_LINE},
        {{C, WXK_NUMPAD_ADD}, ID_EDIT_ADD_USER_NO},
        {{A, WXK_NUMPAD_ADD}, ID_EDIT_ADD_PHRASE_NO},
        {{C, 'Q'}, ID_OPERATION_CALL_EDITOR},
        {{A, 'D'}, ID_OPTIONS_DEVICE},
        {{A, 'S'}, ID_OPTIONS_SETUP},
        {{C | A, 'I'}, ID_VIEW_INFORMATION},
        {{0, WXK_F1}, ID_OPERATION_PLAY},
        {{0, WXK_F4}, ID_OPERATION_STOP},
        {{0, WXK_F8}, ID_CREATE_ROM_FILE},
        {{0, WXK_F12}, ID_CREATE_CONTROL_ROM},
        {{0, WXK_F9}, ID_VIEW_SORT},
        {{A, WXK_UP}, ID_VIEW_SCROLL_UP},
        {{A, WXK_DOWN}, ID_VIEW_SCROLL_DOWN},
    };
    // A freshly built frame with an empty document, so only the key path is tested and not any
    // worksheet.
    CRomfMainFrame* frame = NewFrame();
    ExpectKeysReachCommands(frame, frame->View(), table);
    // wxWidgets deletes a top-level window only once pending events run, so Flush lets the frame
    // go before the next test.
    frame->Destroy();
    Flush();
}

TEST_F(RomfKeys, KeysRunTheirCommands) {
    CRomfMainFrame* frame = NewFrame();
    ASSERT_TRUE(frame->OpenFile(Worksheet()));
    ASSERT_TRUE(Focus(frame, frame->View()));
    // A reference to the document's live lines, so each check after a key sees what that key did.
    const auto& lines = frame->Document().Doc().Lines;
    // Ctrl+A selects every line, and Ctrl+Alt+A then clears every selection.
    Type({C, 'A'});
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l.selected != 0; }));
    Type({C | A, 'A'});
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l.selected != 0; }));
    // Alt+Down scrolls the view one row, taking its start from 0 to 1, and Alt+Up brings it back
    // to 0.
    Type({A, WXK_DOWN});
    EXPECT_EQ(frame->View()->GetViewStart().y, 1);
    Type({A, WXK_UP});
    EXPECT_EQ(frame->View()->GetViewStart().y, 0);
    // Alt+D is Device, Alt+S Setup (not the menus of those letters): their
    // dialogs open, and Escape leaves them.
    ExpectKeyOpensDialog({A, 'D'}, "Select Device");
    ExpectKeyOpensDialog({A, 'S'}, "Setup");
    frame->Document().Doc().Lines[0].selected = 0;
    frame->Destroy();
    Flush();
}

TEST_F(RomfKeys, EnterAndEscapeInEveryDialog) {
    // A plain frame owns the dialogs, so each one is tested apart from the main window.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Hq7Romf", wxPoint(120, 80), wxSize(900, 640));
    frame->Show();
    // Registration data for the single voice alpha.pcm: 800 samples at 8000 Hz.
    hq::RegisterDialogData reg;
    reg.RomFamily = 1;
    reg.AdpcmSet = 3;
    reg.MaxPhrase = 112;
    reg.FirstNumber = 1;
    reg.Phrase = 1;
    reg.Path = folder_ / "alpha.pcm";
    reg.Name = "alpha";
    reg.Fs = 8000;
    reg.Samples = 800;
    reg.Method = 5;
    hq::SetupValues setup;
    // Every column shown, with ids 10, 20, 30, … and orders 1, 2, 3, …, so no two columns share an
    // order; k = 2, for example, gives {1, 30, 3}.
    for (int k = 0; k < static_cast<int>(hq::kDisplayColumnCount); ++k)
        setup.dispInfo[static_cast<std::size_t>(k)] = {1, 10 * (k + 1), k + 1};
    // Every ROM size is offered, so the size dialog has each button enabled.
    std::array<bool, hq::kRomSizeCount> sizes{};
    sizes.fill(true);
    // The name is the title under which the dialog is sought; make builds a new dialog under the
    // given owner each time it is called.
    struct DialogCase {
        const char* name;
        std::function<wxDialog*(wxWindow*)> make;
    };
    const DialogCase cases[] = {
        {"Register", [&](wxWindow* p) { return new CRegisterDlg(p, reg, {}, &prompt_); }},
        {"Add User No.", [](wxWindow* p) { return new CAddNoDlg(p, hq::AddNoData{}); }},
        {"Input User Address", [&](wxWindow* p) { return new CInputNoDlg(p, hq::InputNoData{0, 0, 0x400, 1, 5}, &prompt_); }},
        {"Input Phrase No.", [&](wxWindow* p) { return new CInputNoDlg(p, hq::InputNoData{1, 0, 0x400, 1, 5}, &prompt_); }},
        {"Insert Silence", [&](wxWindow* p) {
             hq::SilenceDialogData d;
             d.RomFamily = 8;
             d.SilenceUnitMs = 16.384;
             d.Code = 6;
             return new CSilenceLineDlg(p, d, &prompt_);
         }},
        {"Insert Beep", [&](wxWindow* p) {
             hq::BeepDialogData d;
             d.RomFamily = 8;
             d.SilenceUnitMs = 16.384;
             d.Code = 6;
             return new CBeepLineDlg(p, d, &prompt_);
         }},
        {"Granular Noise Reduction", [&](wxWindow* p) { return new CNoiseReductionDlg(p, hq::NoiseReductionForm{}, &prompt_); }},
        {"Select Device", [&](wxWindow* p) {
             return new CSelectDeviceDlg(p, {hq::FindDeviceIndex("3317"), 3, 1, 0, "256", "128"}, &prompt_);
         }},
        {"Setup", [&](wxWindow* p) { return new CSetupSheet(p, setup, &prompt_); }},
        {"ROM Size", [&](wxWindow* p) { return new CRomSizeDlg(p, sizes, 0); }},
        {"Information", [](wxWindow* p) { return new CInformationDlg(p, "KVK3317"); }},
        {"About Hq7Romf", [](wxWindow* p) { return new CAboutDlg(p); }},
    };
    // Each dialog in turn must close on Enter and again on Escape.
    for (const DialogCase& c : cases) ExpectEnterAndEscape(frame, c.name, c.make);
    // No dialog may have raised a message while it was answered; on failure the last message is
    // printed.
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    frame->Destroy();
    Flush();
}

}  // namespace
