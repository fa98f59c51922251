// The line commands from the running program's Edit menu on the emulated
// unit: Register through the Register dialog, then Save As; Copy and Paste
// through the system clipboard; Joining through the Input User Address
// dialog; Undo.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "Hq7RomfView.h"
#include "LineNumberDlgs.h"
#include "RegisterDlg.h"
#include "RomfCommandIds.h"
#include "RomfMainFrame.h"
#include "WxLineDialogs.h"
#include "WxRomfDialogs.h"
#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/romf/RomfSettings.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/UnitBoard.h"
#include "hq/romf/WorksheetFiles.h"

namespace {

// Registering the environment at namespace scope creates the wxWidgets application before any
// fixture builds the main frame.
const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

using hq::ui::test::Flush;

class LineMenus : public testing::Test {
protected:
    // Each fixture runs the whole main frame on an emulated unit. Its program and undo folders lie
    // inside a fresh test folder, and no play buffer is allocated.
    LineMenus() {
        std::filesystem::create_directories(folder_.Path() / "program");
        options_.programFolder = folder_.Path() / "program";
        options_.undoFolder = folder_.Path() / "undo";
        options_.allocatePlayBuffer = false;
        frame_ = new CRomfMainFrame(board_, settings_, &prompt_, options_);
        frame_->Show();
        hq::ui::test::WaitUntilPlaced(frame_);
        frame_->View()->InitialUpdate();
        Flush();
        prompt_.messages.clear();  // the FPGA notice of the start
    }
    ~LineMenus() override {
        // The modified flag is cleared before the frame is destroyed, so teardown does not depend
        // on whether a test left the document modified.
        frame_->Document().SetModifiedFlag(false);
        frame_->Destroy();
        Flush();
    }

    // Sends a menu command through the frame's event handling, as the menu bar would. Flushing
    // afterwards lets queued work and dialogs finish before the test checks the result.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->ProcessWindowEvent(event);
        Flush();
    }
    hq::WorksheetLines& Lines() { return frame_->Document().Doc().Lines; }
    // Every selection is cleared first, so only the listed lines end up selected.
    void Select(std::initializer_list<int> lines) {
        for (auto& l : Lines()) l.selected = 0;
        for (int i : lines) Lines()[static_cast<std::size_t>(i)].selected = 1;
    }
    // The Undo item's label names the last undoable command, such as "Undo [Paste]".
    std::string UndoLabel() {
        return frame_->GetMenuBar()->FindItem(romf::ID_EDIT_UNDO)->GetItemLabelText().utf8_string();
    }

    hq::test::TestFolder folder_{"hq_romf_menus_"};
    hq::MemorySettings settings_;
    hq::RecordingPrompt prompt_;
    CUnitBoard board_{std::make_shared<hq::EmulatedUnit>()};
    hq::CHq7RomfDoc::Options options_;
    CRomfMainFrame* frame_ = nullptr;
};

TEST_F(LineMenus, RegisterAWavFileAndSave) {
    const std::string wav = hq::test::WriteWav(folder_ / "voice.wav", std::vector<int16_t>(2400, 50), {}, 8000);
    Lines()[0] = hq::test::MakeVoiceLine(folder_ / "first.wav", 1, 800, hq::CodingMethod::Adpcm_4bit);
    Select({2});

    WxLineDialogs& dialogs = frame_->LineDialogs();
    dialogs.chooser = [&](wxWindow*, const std::string&) -> std::optional<std::string> { return wav; };
    int shown = 0;
    dialogs.onShown = [&](wxDialog& dialog) {
        ++shown;
        auto& dlg = dynamic_cast<CRegisterDlg&>(dialog);
        Flush();
        EXPECT_EQ(dlg.path->GetValue().utf8_string(), wav);
        dlg.title->ChangeValue("From the menu");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(&dlg);
        dlg.GetEventHandler()->ProcessEvent(ok);
    };
    Command(romf::ID_EDIT_REGISTER);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    const hq::WorksheetLine& l = Lines()[2];
    EXPECT_EQ(l.used, 1u);
    EXPECT_EQ(hq::ReadText(l.path), wav);
    EXPECT_EQ(l.sampleCount, 2400);
    EXPECT_EQ(l.phraseNumber, 2);
    EXPECT_EQ(UndoLabel(), "Undo [Register]");
    EXPECT_TRUE(frame_->Document().IsModified());

    const std::string saved = folder_ / "registered.rmf";
    {
        // The chooser answers hold only inside this block, so Save As writes to saved.
        const hq::ui::test::ChooserAnswers answers({saved});
        Command(romf::ID_FILE_SAVE_AS);
    }
    hq::WorksheetDocument back;
    hq::SilentPrompt quiet;
    ASSERT_EQ(hq::ReadWorksheet(back, saved, quiet), 1);
    EXPECT_EQ(hq::ReadText(back.Lines[2].path), wav);
    EXPECT_EQ(hq::ReadText(back.Lines[2].title), "From the menu");
    EXPECT_EQ(back.Lines[2].sampleCount, 2400);

    Command(romf::ID_EDIT_UNDO);
    EXPECT_EQ(Lines()[2].used, 0u);
}

TEST_F(LineMenus, CopyPasteJoiningAndUndo) {
    Lines()[0] = hq::test::MakeVoiceLine(folder_ / "a.wav", 1, 800, hq::CodingMethod::Adpcm_4bit);
    Lines()[1] = hq::test::MakeVoiceLine(folder_ / "b.wav", 2, 800, hq::CodingMethod::Adpcm_4bit);
    Select({0});
    Command(romf::ID_EDIT_COPY);
    Select({1});
    Command(romf::ID_EDIT_PASTE);
    EXPECT_EQ(hq::ReadText(Lines()[1].path), folder_ / "a.wav");
    EXPECT_EQ(hq::ReadText(Lines()[2].path), folder_ / "b.wav");
    EXPECT_EQ(UndoLabel(), "Undo [Paste]");

    // Joining the first and the last line asks for the new user address.
    Select({0, 2});
    frame_->LineDialogs().onShown = [](wxDialog& dialog) {
        auto& dlg = dynamic_cast<CInputNoDlg&>(dialog);
        dlg.value->ChangeValue("20");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(&dlg);
        dlg.GetEventHandler()->ProcessEvent(ok);
    };
    Command(romf::ID_EDIT_JOINING);
    EXPECT_EQ(Lines()[0].position, hq::ChainPosition::First);
    EXPECT_EQ(Lines()[1].position, hq::ChainPosition::Last);
    EXPECT_EQ(Lines()[1].userAddress, 0x20);
    EXPECT_EQ(hq::ReadText(Lines()[1].path), folder_ / "b.wav");
    EXPECT_EQ(UndoLabel(), "Undo [Joining]");

    Command(romf::ID_EDIT_UNDO);
    EXPECT_EQ(Lines()[0].chained, 0u);
    EXPECT_EQ(hq::ReadText(Lines()[2].path), folder_ / "b.wav");
    EXPECT_EQ(UndoLabel(), "Undo [Paste]");
}

}  // namespace
