// The wave editor's keys as a user types them (run under xvfb; wxWidgets
// is started by WedtWindowTest.cpp of this test program): every key of the
// accelerator table reaches its command through the window's real key
// path, ahead of the menu bar's mnemonics and the view's own keys; and
// Enter and Escape in every dialog of the program.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "EditDlgs.h"
#include "MonitoringDlg.h"
#include "SelectChannelDlg.h"
#include "WaveSetupDlg.h"
#include "WedtProgram.h"
#include "WxKeys.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/ui/WxPrompt.h"

namespace {

using namespace hq::wedt;
using hq::ui::test::Focus;
using hq::ui::test::Key;
using hq::ui::test::KeyName;
using hq::ui::test::Type;
using hq::ui::test::TypeIntoModal;

constexpr int C = wxMOD_CONTROL, A = wxMOD_ALT, S = wxMOD_SHIFT;

// Pushed onto a window: takes every menu command instead of running it
// (so that no dialog opens) and answers every command as enabled.
class CommandRecorder : public wxEvtHandler {
public:
    CommandRecorder() {
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); });
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent&) { ++menusOpened; });
    }
    std::vector<int> commands;
    int menusOpened = 0;
};

class WedtKeys : public testing::Test {
protected:
    void SetUp() override {
        hq::ui::InitProfile("Hq7WedtKeysTest");
        wxConfigBase::Get()->DeleteAll();
        unit_ = std::make_shared<hq::EmulatedUnit>();
        board_ = std::make_shared<CUnitBoard>(unit_);
    }
    std::string Wave(int n) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i % 100) * 200 - 10000);
        return hq::test::WriteWav(folder_ / "keys.wav", s, {}, 8000);
    }
    hq::test::TestFolder folder_;
    hq::RecordingPrompt prompt_;
    std::shared_ptr<hq::EmulatedUnit> unit_;
    std::shared_ptr<CUnitBoard> board_;
};

TEST_F(WedtKeys, EveryKeyOfTheTableReachesItsCommand) {
    // The accelerator table of the wave editor, key by key.
    struct Entry {
        Key key;
        int command;  // a view command, or the bar toggles
    };
    const Entry table[] = {
        {{C, 'A'}, kCmdSelectAll},          {{A, 'A'}, kCmdSaveAs},
        {{C | S, 'A'}, kCmdAmplitude},      {{C, 'C'}, kCmdCopy},
        {{C, WXK_INSERT}, kCmdCopy},        {{C, 'D'}, kCmdDelete},
        {{C, 'F'}, kCmdFadeIn},             {{A, 'F'}, kCmdChangeFs},
        {{C | A, 'F'}, kCmdFadeOut},        {{C, 'I'}, kCmdInsertSilence},
        {{A, 'I'}, kCmdInsertFile},         {{C, 'L'}, kCmdSilence},
        {{C, 'M'}, kCmdMixing},             {{C, 'N'}, kCmdNew},
        {{C, 'O'}, kCmdOpen},               {{C, 'P'}, kCmdChangePitch},
        {{C, 'S'}, kCmdSave},               {{A, 'S'}, kCmdSetup},
        {{C | A, 'S'}, -2},                 {{C | S, 'S'}, kCmdSynchronous},
        {{C | A, 'Y'}, kCmdSynchronous},    {{C | A, 'T'}, -1},
        {{C, 'V'}, kCmdPaste},              {{C, 'W'}, kCmdInsertWave},
        {{C, 'X'}, kCmdCut},                {{S, WXK_DELETE}, kCmdCut},
        {{C, 'Y'}, kCmdRedo},               {{C, 'Z'}, kCmdUndo},
        {{A, WXK_BACK}, kCmdUndo},          {{C, WXK_UP}, kCmdExpandLevel},
        {{C, WXK_DOWN}, kCmdShrinkLevel},   {{C, WXK_RIGHT}, kCmdExpandTime},
        {{C, WXK_LEFT}, kCmdShrinkTime},    {{A, WXK_RIGHT}, kCmdScrollRight},
        {{A, WXK_LEFT}, kCmdScrollLeft},    {{0, WXK_F1}, kCmdRec},
        {{0, WXK_F2}, kCmdPlay},            {{0, WXK_F3}, kCmdRepeat},
        {{0, WXK_F4}, kCmdPlayDoubleSpeed}, {{A, WXK_F4}, kCmdExit},
        {{0, WXK_F5}, kCmdStop},
    };
    CWedtProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({Wave(4000)}));
    ASSERT_TRUE(Focus(program.Frame(), program.View()));
    CommandRecorder recorder;
    program.Frame()->PushEventHandler(&recorder);
    for (const Entry& e : table) {
        SCOPED_TRACE(KeyName(e.key));
        recorder.commands.clear();
        Type(e.key);
        const int expected = e.command == -1 ? kToolbarToggle : e.command == -2 ? kStatusBarToggle : WxId(e.command);
        EXPECT_EQ(recorder.commands, std::vector<int>{expected});
    }
    EXPECT_EQ(recorder.menusOpened, 0);
    program.Frame()->RemoveEventHandler(&recorder);
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

TEST_F(WedtKeys, KeysRunTheirCommandsInsteadOfMenusAndScrolling) {
    CWedtProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    ASSERT_TRUE(program.Start({Wave(40000)}));
    ASSERT_TRUE(Focus(program.Frame(), program.View()));
    // Ctrl+Right and Ctrl+Left change the time scale, Ctrl+Up the level.
    Type({C, WXK_RIGHT});
    EXPECT_EQ(program.Model().timeScale, -1);
    Type({C, WXK_LEFT});
    Type({C, WXK_LEFT});
    EXPECT_EQ(program.Model().timeScale, 1);
    const int level = program.Model().levelScale;
    Type({C, WXK_UP});
    EXPECT_EQ(program.Model().levelScale, level + 1);
    // Alt+F is Change Fs, Alt+S Setup: their dialogs open (and Escape
    // leaves them).
    for (const auto& [key, title] : {std::pair{Key{A, 'F'}, "Sampling Fs"}, std::pair{Key{A, 'S'}, "Setup"}}) {
        SCOPED_TRACE(title);
        TypeIntoModal escape({{0, WXK_ESCAPE}});
        Type(key);
        for (int i = 0; i < 200 && !escape.Dialog(); ++i) hq::ui::test::Flush();
        EXPECT_EQ(escape.Title(), title);
        EXPECT_FALSE(escape.TimedOut());
    }
    EXPECT_EQ(program.Doc().fs, 8000);
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

// One dialog of the table: built over the main window, with the inputs
// that its OK accepts.
struct DialogCase {
    const char* name;
    std::function<wxDialog*(wxWindow*)> make;
};

TEST_F(WedtKeys, EnterAndEscapeInEveryDialog) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Hq7Wedt", wxPoint(120, 80), wxSize(900, 640));
    frame->Show();
    const std::vector<std::int16_t> samples = {0, 1000, -2000, 16384};
    hq::wedt::SetupValues setup;
    setup.fs = 8000;
    setup.monitorMode = 9;
    setup.stMo = 0;
    setup.bitSize = 16;
    setup.userMemory = 1024;
    const DialogCase cases[] = {
        {"Amplitude", [&](wxWindow* p) { return new CAmplitudeDlg(p, samples.data(), nullptr, 0, 3); }},
        {"Sampling Fs", [](wxWindow* p) { return new CSamplingFsDlg(p, 8000); }},
        {"Insert Silence", [](wxWindow* p) {
             auto* d = new CInsertSilenceDlg(p);
             d->lengthEdit->SetValue("0.5");
             return d;
         }},
        {"Wave Properties", [](wxWindow* p) {
             auto* d = new CWavePropertiesDlg(p, 8000);
             d->frequencyEdit->SetValue("1000");
             d->levelEdit->SetValue("50");
             d->timeEdit->SetValue("0.1");
             return d;
         }},
        {"Pitch", [](wxWindow* p) { return new CPitchDlg(p); }},
        {"Setup", [&](wxWindow* p) { return new CWaveSetupDlg(p, setup); }},
        {"Setup with source", [&](wxWindow* p) { return new CWaveSetupSourceDlg(p, setup); }},
        {"Select Channel", [](wxWindow* p) { return new CSelectChannelDlg(p); }},
    };
    for (const DialogCase& c : cases) {
        for (const auto& [key, result] : {std::pair{WXK_RETURN, wxID_OK}, std::pair{WXK_ESCAPE, wxID_CANCEL}}) {
            SCOPED_TRACE(std::string(c.name) + (key == WXK_RETURN ? " Enter" : " Escape"));
            wxDialog* dialog = c.make(frame);
            EXPECT_EQ(dialog->GetParent(), frame);
            TypeIntoModal keys({{0, key}});
            EXPECT_EQ(dialog->ShowModal(), result);
            EXPECT_FALSE(keys.TimedOut());
            const wxPoint centre = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
            const wxPoint frameCentre = frame->GetScreenRect().GetPosition() + frame->GetSize() / 2;
            EXPECT_NEAR(centre.x, frameCentre.x, 40);
            EXPECT_NEAR(centre.y, frameCentre.y, 40);
            dialog->Destroy();
        }
    }
    {
        SCOPED_TRACE("Monitoring: Enter records, Escape cancels; a disabled Record ignores Enter");
        auto* monitoring = new CMonitoringDlg(frame, 8000);
        int records = 0, cancels = 0;
        monitoring->onRecord = [&] { ++records; };
        monitoring->onCancel = [&] { ++cancels; };
        monitoring->Show();
        ASSERT_TRUE(Focus(monitoring));
        Type({0, WXK_RETURN});
        Type({0, WXK_ESCAPE});
        EXPECT_EQ(records, 1);
        EXPECT_EQ(cancels, 1);
        monitoring->DisableRecord();
        Type({0, WXK_RETURN});
        EXPECT_EQ(records, 1);
        EXPECT_TRUE(monitoring->IsShown());
        monitoring->Destroy();
    }
    frame->Destroy();
    hq::ui::test::Flush();
}

}  // namespace
