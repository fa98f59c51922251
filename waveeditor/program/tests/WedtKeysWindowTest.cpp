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
using hq::ui::test::ExpectEnterAndEscape;
using hq::ui::test::ExpectKeyOpensDialog;
using hq::ui::test::ExpectKeysReachCommands;
using hq::ui::test::Focus;
using hq::ui::test::Key;
using hq::ui::test::KeyCommand;
using hq::ui::test::Type;

// Short names for the wx modifier flags; the key tables and Type calls combine them with |, so C |
// S is Ctrl+Shift and 0 is a bare key.
constexpr int C = wxMOD_CONTROL, A = wxMOD_ALT, S = wxMOD_SHIFT;

// Each test gets a wiped profile, a fresh emulated unit behind its own board, a temporary folder
// for wave files, and a prompt that records messages instead of showing them.
class WedtKeys : public testing::Test {
protected:
    void SetUp() override {
        hq::ui::InitProfile("Hq7WedtKeysTest");
        // Clearing every stored setting keeps window, scale or folder values written by an earlier
        // test from changing what this one sees.
        wxConfigBase::Get()->DeleteAll();
        unit_ = std::make_shared<hq::EmulatedUnit>();
        board_ = std::make_shared<CUnitBoard>(unit_);
    }
    // Writes n samples of a sawtooth with a period of 100 samples, (i % 100) * 200 - 10000, so
    // from -10000 up to 9800, at 8000 Hz to keys.wav, and returns its path; each call overwrites
    // the same file.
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

// Several commands have two keys (Copy, Cut, Undo, Synchronous), and two entries map to the status
// bar and tool bar toggles rather than to a command id.
TEST_F(WedtKeys, EveryKeyOfTheTableReachesItsCommand) {
    // The accelerator table of the wave editor, key by key.
    const std::vector<KeyCommand> table = {
        {{C, 'A'}, WxId(kCmdSelectAll)},
        {{A, 'A'}, WxId(kCmdSaveAs)},
        {{C | S, 'A'}, WxId(kCmdAmplitude)},
        {{C, 'C'}, WxId(kCmdCopy)},
        {{C, WXK_INSERT}, WxId(kCmdCopy)},
        {{C, 'D'}, WxId(kCmdDelete)},
        {{C, 'F'}, WxId(kCmdFadeIn)},
        {{A, 'F'}, WxId(kCmdChangeFs)},
        {{C | A, 'F'}, WxId(kCmdFadeOut)},
        {{C, 'I'}, WxId(kCmdInsertSilence)},
        {{A, 'I'}, WxId(kCmdInsertFile)},
        {{C, 'L'}, WxId(kCmdSilence)},
        {{C, 'M'}, WxId(kCmdMixing)},
        {{C, 'N'}, WxId(kCmdNew)},
        {{C, 'O'}, WxId(kCmdOpen)},
        {{C, 'P'}, WxId(kCmdChangePitch)},
        {{C, 'S'}, WxId(kCmdSave)},
        {{A, 'S'}, WxId(kCmdSetup)},
        {{C | A, 'S'}, kStatusBarToggle},
        {{C | S, 'S'}, WxId(kCmdSynchronous)},
        {{C | A, 'Y'}, WxId(kCmdSynchronous)},
        {{C | A, 'T'}, kToolbarToggle},
        {{C, 'V'}, WxId(kCmdPaste)},
        {{C, 'W'}, WxId(kCmdInsertWave)},
        {{C, 'X'}, WxId(kCmdCut)},
        {{S, WXK_DELETE}, WxId(kCmdCut)},
        {{C, 'Y'}, WxId(kCmdRedo)},
        {{C, 'Z'}, WxId(kCmdUndo)},
        {{A, WXK_BACK}, WxId(kCmdUndo)},
        {{C, WXK_UP}, WxId(kCmdExpandLevel)},
        {{C, WXK_DOWN}, WxId(kCmdShrinkLevel)},
        {{C, WXK_RIGHT}, WxId(kCmdExpandTime)},
        {{C, WXK_LEFT}, WxId(kCmdShrinkTime)},
        {{A, WXK_RIGHT}, WxId(kCmdScrollRight)},
        {{A, WXK_LEFT}, WxId(kCmdScrollLeft)},
        {{0, WXK_F1}, WxId(kCmdRec)},
        {{0, WXK_F2}, WxId(kCmdPlay)},
        {{0, WXK_F3}, WxId(kCmdRepeat)},
        {{0, WXK_F4}, WxId(kCmdPlayDoubleSpeed)},
        {{A, WXK_F4}, WxId(kCmdExit)},
        {{0, WXK_F5}, WxId(kCmdStop)},
    };
    CWedtProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    // Start must succeed with a file loaded before any key is sent; an empty list would start on
    // no document.
    ASSERT_TRUE(program.Start({Wave(4000)}));
    ExpectKeysReachCommands(program.Frame(), program.View(), table);
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

// The keys are typed into the focused view, where the arrows would otherwise scroll and Alt
// letters would reach the menu bar's mnemonics.
TEST_F(WedtKeys, KeysRunTheirCommandsInsteadOfMenusAndScrolling) {
    CWedtProgram program(board_, &prompt_);
    program.SetFpgaPath(HQ_TEST_RECPLAY);
    // 40000 samples at 8000 Hz is five seconds of data.
    ASSERT_TRUE(program.Start({Wave(40000)}));
    ASSERT_TRUE(Focus(program.Frame(), program.View()));
    // Ctrl+Right and Ctrl+Left change the time scale, Ctrl+Up the level.
    Type({C, WXK_RIGHT});
    EXPECT_EQ(program.Model().timeScale, -1);
    // From -1, two presses of Ctrl+Left reach 1, one step per key, which shows Ctrl+Left undoes
    // Ctrl+Right.
    Type({C, WXK_LEFT});
    Type({C, WXK_LEFT});
    EXPECT_EQ(program.Model().timeScale, 1);
    const int level = program.Model().levelScale;
    Type({C, WXK_UP});
    EXPECT_EQ(program.Model().levelScale, level + 1);
    // Alt+F is Change Fs, Alt+S Setup.
    ExpectKeyOpensDialog({A, 'F'}, "Sampling Fs");
    ExpectKeyOpensDialog({A, 'S'}, "Setup");
    // The rate is still the file's 8000 Hz after the Change Fs dialog has been opened by its key.
    EXPECT_EQ(program.Doc().fs, 8000);
    // Any message from the program during these keys fails the test and prints the last one.
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    program.Frame()->Close(true);
    hq::ui::test::Flush();
}

// One dialog of the table: built over the main window, with the inputs
// that its OK accepts.
struct DialogCase {
    // The title the dialog is found by; two cases share "Setup".
    const char* name;
    // Builds the dialog over the given parent, already holding whatever inputs its OK needs to
    // accept.
    std::function<wxDialog*(wxWindow*)> make;
};

TEST_F(WedtKeys, EnterAndEscapeInEveryDialog) {
    // A bare frame stands as the owner, so the dialogs are tested without the program or the unit.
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
             // Insert Silence gets a length of 0.5 and Wave Properties gets 1000, 50 and 0.1,
             // inputs its OK takes.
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
        {"Setup", [&](wxWindow* p) { return new CWaveSetupSourceDlg(p, setup); }},  // with the source
        {"Select Channel", [](wxWindow* p) { return new CSelectChannelDlg(p); }},
    };
    for (const DialogCase& c : cases) ExpectEnterAndEscape(frame, c.name, c.make);
    {
        // The monitoring dialog runs callbacks rather than closing on Enter or Escape, so it is
        // driven by hand and its calls are counted.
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
        // With Record disabled, Enter must neither call onRecord nor close the dialog.
        monitoring->DisableRecord();
        Type({0, WXK_RETURN});
        EXPECT_EQ(records, 1);
        EXPECT_TRUE(monitoring->IsShown());
        // The dialog was shown modeless, so it is destroyed here rather than ended.
        monitoring->Destroy();
    }
    frame->Destroy();
    // Destroy on top-level windows is deferred, so Flush lets the pending deletions run before the
    // next test.
    hq::ui::test::Flush();
}

}  // namespace
