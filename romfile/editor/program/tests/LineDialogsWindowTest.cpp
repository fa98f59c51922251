// The line dialogs as windows: the Register command registers a WAV file on
// a blank line through the Register dialog, driven from inside its modal
// loop, and the worksheet is saved and read back; the other line dialogs
// open with their values and hand back what was typed.
//
// With HQ_TEST_PICTURES set to a folder, a picture of every dialog is kept
// there while it is shown.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "Clicks.h"
#include "LineNumberDlgs.h"
#include "RegisterDlg.h"
#include "SequenceLineDlgs.h"
#include "WxLineDialogs.h"
#include "WxTestEnv.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Layout.h"
#include "hq/romf/LineCommands.h"
#include "hq/romf/MemoryLineClipboard.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetFiles.h"
#include "hq/romf/WorksheetUndo.h"

namespace {

using hq::ui::test::Send;

// Registering the environment during static initialization sets up the wxWidgets application for
// every test in this file before any window is built. The pointer is kept only so that the call
// can stand at namespace scope.
const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

// A picture of `dialog`, when pictures are kept.
void Shot(wxDialog& dialog, const std::string& name) {
    // When no pictures are requested, the dialog is left alone. Otherwise it is raised and waited
    // for until placed, so the picture shows it.
    if (!hq::ui::test::KeepingPictures()) return;
    dialog.Raise();
    hq::ui::test::WaitUntilPlaced(&dialog);
    hq::ui::test::Shot(name);
}

void PressOk(wxDialog& dialog) {
    // Sends the OK button's command straight to the dialog's handler, the path a click takes. The
    // dialog's own OK handling therefore runs, and inside the modal loop it ends the dialog with
    // wxID_OK.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(ok);
}

// Each test gets a shown frame as the owner and a WxLineDialogs over it. The destructor frees the
// dialogs before destroying the frame, then flushes events so the frame is gone before the next
// test.
struct Window : testing::Test {
    Window() {
        frame = new wxFrame(nullptr, wxID_ANY, "Hq7Romf", wxDefaultPosition, wxSize(900, 700));
        frame->Show();
        dialogs = std::make_unique<WxLineDialogs>(frame);
    }
    ~Window() override {
        dialogs.reset();
        frame->Destroy();
        hq::ui::test::Flush();
    }
    wxFrame* frame;
    std::unique_ptr<WxLineDialogs> dialogs;
};

TEST_F(Window, RegisterAWavFileThroughTheDialogAndSave) {
    hq::test::TestFolder dir;
    const std::string wav = hq::test::WriteWav(dir / "hello.wav", std::vector<int16_t>(1600, 100), {}, 16000);

    hq::WorksheetDocument doc;
    // The device chosen here decides what the dialog checks below expect: two coding methods, an
    // enabled channel choice and a disabled silence field.
    doc.Device = hq::MakeDeviceParams(hq::FindDeviceIndex("3317"));
    doc.Lines[0] = hq::test::MakeVoiceLine(dir / "first.wav", 1, 800, hq::CodingMethod::Adpcm_4bit);
    doc.Lines[1].selected = 1;
    // The chooser is expected to open in this folder; after registering, the document stores the
    // folder with a trailing slash.
    doc.LastAccessFolder2 = dir.Path().string();
    hq::LayoutRom(doc);

    hq::CUndo undo(hq::UndoConfig::RomFile());
    hq::SetUpWorksheetUndo(undo, dir.Path());
    hq::RecordingPrompt prompt;
    hq::MemoryLineClipboard clipboard;
    hq::WorksheetLineCommands commands(doc, undo, prompt, clipboard, *dialogs, {});

    std::string chooserFolder;
    // The file chooser answers with the WAV at once and records the folder it was opened in.
    dialogs->chooser = [&](wxWindow*, const std::string& folder) -> std::optional<std::string> {
        chooserFolder = folder;
        return wav;
    };
    bool driven = false;
    dialogs->onShown = [&](wxDialog& shown) {
        auto& dlg = dynamic_cast<CRegisterDlg&>(shown);
        hq::ui::test::Flush();  // the file chooser of a blank line runs first
        EXPECT_EQ(dlg.path->GetValue().utf8_string(), wav);
        // The info labels come from the written WAV: 1600 samples at 16000 Hz give 0.100 seconds.
        EXPECT_EQ(dlg.info[0]->GetLabel(), "Fs : 16.000 [kHz]");
        EXPECT_EQ(dlg.info[1]->GetLabel(), "S / M : Monaural");
        EXPECT_EQ(dlg.info[2]->GetLabel(), "Size : 1600");
        EXPECT_EQ(dlg.info[3]->GetLabel(), "Time :   0.100 [sec]");
        EXPECT_EQ(dlg.phrase->GetValue(), "2");  // the next free phrase
        EXPECT_EQ(dlg.method->GetCount(), 2u);   // "4bit ADPCM" and "8bit Straight PCM"
        EXPECT_EQ(dlg.method->GetSelection(), 0);
        EXPECT_TRUE(dlg.channel[0]->IsEnabled());
        EXPECT_FALSE(dlg.silence->IsEnabled());
        dlg.title->ChangeValue("Hello there");
        // "1a" is read as hexadecimal, so it comes back as phrase 0x1A after saving.
        dlg.phrase->ChangeValue("1a");
        // Setting a radio button from code raises no event, so Send delivers the radio event the
        // dialog reacts to.
        dlg.channel[1]->SetValue(true);
        Send(dlg.channel[1], wxEVT_RADIOBUTTON);
        Shot(dlg, "register_dialog");
        driven = true;
        PressOk(dlg);
    };
    const hq::CommandOutcome out = commands.Register();
    // Register returns only after the modal loop has ended, so driven shows that the hook actually
    // ran inside it.
    ASSERT_TRUE(driven);
    EXPECT_TRUE(out.modified);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(chooserFolder, dir.Path().string());
    EXPECT_EQ(doc.LastAccessFolder2, dir.Path().string() + "/");

    const std::string saved = dir / "sheet.rmf";
    // Writing the worksheet and reading it back checks that the dialog's values reach the file,
    // not only the document in memory.
    ASSERT_EQ(hq::WriteWorksheet(doc, saved, prompt), 1);
    hq::WorksheetDocument back;
    ASSERT_EQ(hq::ReadWorksheet(back, saved, prompt), 1);
    const hq::WorksheetLine& l = back.Lines[1];
    EXPECT_EQ(l.used, 1u);
    EXPECT_EQ(hq::ReadText(l.path), wav);
    EXPECT_EQ(hq::ReadText(l.name), "hello");
    EXPECT_EQ(hq::ReadText(l.title), "Hello there");
    EXPECT_EQ(l.phraseNumber, 0x1A);
    EXPECT_EQ(l.samplingRate, 16000);
    EXPECT_EQ(l.sampleCount, 1600);
    EXPECT_EQ(l.method, hq::CodingMethod::Adpcm_4bit);
    EXPECT_EQ(l.attribute[0], 1);  // CH2
    EXPECT_EQ(l.chained, 1u);      // attributed: a sequence of its own
    EXPECT_EQ(l.position, hq::ChainPosition::Single);
    EXPECT_NE(l.fileTime, 0);
}

TEST_F(Window, FamilyFifteenRegisterShowsTheSilenceField) {
    hq::RegisterDialogData data;
    data.RomFamily = 15;
    data.AdpcmSet = 2;
    data.PcmSet = 3;
    data.MaxPhrase = 248;
    data.FirstNumber = 1;
    data.Path = "/voices/a.wav";
    data.Name = "a";
    data.Fs = 8000;
    data.Samples = 4000;
    data.Seconds = 0.5;
    data.Method = 2;
    data.Phrase = 5;
    data.AdditionalSilenceMs = 99.0;
    // This dialog is built and shown modeless, so the test reads its controls directly and calls
    // Accept instead of pressing OK.
    CRegisterDlg dlg(frame, data);
    dlg.Show();
    hq::ui::test::Flush();
    EXPECT_EQ(dlg.silence->GetValue(), "99.0");
    // With FirstNumber 1, a MaxPhrase of 248 shows F7 (247) as the highest number.
    EXPECT_EQ(dlg.range->GetLabel(), "[1 - F7]");
    EXPECT_FALSE(dlg.channel[0]->IsEnabled());
    EXPECT_EQ(dlg.method->GetStringSelection(), "8bit Nonlinear PCM");
    Shot(dlg, "register_family15");
    dlg.silence->ChangeValue("1000");
    // Accept puts the edited values into dlg.data: the text "1000" becomes 1000.0 ms, and Method
    // stays 2.
    ASSERT_TRUE(dlg.Accept());
    EXPECT_EQ(dlg.data.AdditionalSilenceMs, 1000.0);
    EXPECT_EQ(dlg.data.Method, 2);
}

TEST_F(Window, MelodyLineSwitchedToAWavFileGetsTheMethodList) {
    hq::test::TestFolder dir;
    const std::string wav = hq::test::WriteWav(dir / "voice.wav", std::vector<int16_t>(400), {}, 8000);
    hq::RegisterDialogData data;
    data.RomFamily = 1;
    data.AdpcmSet = 3;
    data.MaxPhrase = 112;
    data.FirstNumber = 1;
    data.Path = "/voices/tune.mel";
    data.Name = "tune";
    data.Method = hq::kMelodyMethod;
    data.Phrase = 3;
    // The third argument replaces the file chooser, so OnSelectFile gets the WAV path without
    // opening a window.
    CRegisterDlg dlg(frame, data, [&](wxWindow*, const std::string&) -> std::optional<std::string> { return wav; });
    dlg.Show();
    hq::ui::test::Flush();
    // A melody line starts with the method choice disabled and empty; choosing a WAV file fills it
    // with two entries.
    EXPECT_FALSE(dlg.method->IsEnabled());
    EXPECT_EQ(dlg.method->GetCount(), 0u);
    dlg.OnSelectFile();
    EXPECT_TRUE(dlg.method->IsEnabled());
    ASSERT_EQ(dlg.method->GetCount(), 2u);
    EXPECT_EQ(dlg.method->GetSelection(), 0);
    ASSERT_TRUE(dlg.Accept());
    // For these settings, the first entry of the list is stored as Method 5.
    EXPECT_EQ(dlg.data.Method, 5);
    EXPECT_EQ(dlg.data.Path, wav);
}

TEST_F(Window, NumberDialogs) {
    hq::AddNoData add;
    add.Mode = 1;
    dialogs->onShown = [](wxDialog& shown) {
        auto& dlg = dynamic_cast<CAddNoDlg&>(shown);
        EXPECT_EQ(dlg.GetTitle(), "Add Phrase No.");
        EXPECT_EQ(dlg.value->GetValue(), "1");
        Shot(dlg, "add_no_dialog");
        dlg.value->ChangeValue("-3");
        PressOk(dlg);
    };
    ASSERT_TRUE(dialogs->RunAddNo(add));
    EXPECT_EQ(add.Value, -3);

    hq::InputNoData input;
    input.Mode = 0;
    input.First = 1;
    input.Limit = 128;
    // 0x2A shows as "2A", and First 1 with Limit 128 shows as the range 1 to 7F. The typed "7f" is
    // read as hex, giving 0x7F.
    input.Value = 0x2A;
    dialogs->onShown = [](wxDialog& shown) {
        auto& dlg = dynamic_cast<CInputNoDlg&>(shown);
        EXPECT_EQ(dlg.GetTitle(), "Input User Address");
        EXPECT_EQ(dlg.value->GetValue(), "2A");
        EXPECT_EQ(dlg.range->GetLabel(), "[1 - 7F]");
        Shot(dlg, "input_no_dialog");
        dlg.value->ChangeValue("7f");
        PressOk(dlg);
    };
    ASSERT_TRUE(dialogs->RunInputNo(input));
    EXPECT_EQ(input.Value, 0x7F);

    // Ending with wxID_CANCEL makes RunInputNo return false without copying the dialog's data
    // back.
    dialogs->onShown = [](wxDialog& shown) { shown.EndModal(wxID_CANCEL); };
    EXPECT_FALSE(dialogs->RunInputNo(input));
}

TEST_F(Window, SilenceAndBeepDialogs) {
    hq::SilenceDialogData silence;
    silence.RomFamily = 8;
    // Code 6 at a unit of 16.384 ms shows as 98.3040 ms (6 x 16.384). Typing 200 gives code 12,
    // since 200 / 16.384 is about 12.2.
    silence.SilenceUnitMs = 16.384;
    silence.Code = 6;
    silence.Channel = 1;
    dialogs->onShown = [](wxDialog& shown) {
        auto& dlg = dynamic_cast<CSilenceLineDlg&>(shown);
        EXPECT_EQ(dlg.length->GetValue(), "   98.3040");
        EXPECT_TRUE(dlg.channel[1]->GetValue());
        Shot(dlg, "silence_dialog");
        dlg.length->ChangeValue("200");
        dlg.channel[0]->SetValue(true);
        Send(dlg.channel[0], wxEVT_RADIOBUTTON);
        PressOk(dlg);
    };
    ASSERT_TRUE(dialogs->RunSilence(silence));
    EXPECT_EQ(silence.Code, 12);
    EXPECT_EQ(silence.Channel, 0);

    hq::BeepDialogData beep;
    beep.RomFamily = 8;
    beep.SilenceUnitMs = 16.384;
    // Only the frequency choice is changed here, so Frequency becomes 3 while Code stays 3. For
    // family 8, the type choice stays disabled.
    beep.Code = 3;
    beep.Frequency = 2;
    beep.Level = 1;
    dialogs->onShown = [](wxDialog& shown) {
        auto& dlg = dynamic_cast<CBeepLineDlg&>(shown);
        EXPECT_EQ(dlg.frequency->GetStringSelection(), "1.3 kHz");
        EXPECT_EQ(dlg.level->GetStringSelection(), "0.33");
        EXPECT_FALSE(dlg.type->IsEnabled());
        Shot(dlg, "beep_dialog_family8");
        dlg.frequency->SetSelection(3);
        PressOk(dlg);
    };
    ASSERT_TRUE(dialogs->RunBeep(beep));
    EXPECT_EQ(beep.Frequency, 3);
    EXPECT_EQ(beep.Code, 3);

    hq::BeepDialogData beep15;
    beep15.RomFamily = 15;
    // For family 15, Type 2 shows as "Single", and the length and level fields are disabled.
    beep15.Type = 2;
    dialogs->onShown = [](wxDialog& shown) {
        auto& dlg = dynamic_cast<CBeepLineDlg&>(shown);
        EXPECT_EQ(dlg.type->GetStringSelection(), "Single");
        EXPECT_FALSE(dlg.length->IsEnabled());
        EXPECT_FALSE(dlg.level->IsEnabled());
        Shot(dlg, "beep_dialog_family15");
        dlg.type->SetSelection(3);
        PressOk(dlg);
    };
    ASSERT_TRUE(dialogs->RunBeep(beep15));
    EXPECT_EQ(beep15.Type, 3);
}

}  // namespace
