// The edit, Setup and recording dialogs as windows (run under xvfb): their
// start states, the controls that switch others on and off, and the values
// OK hands back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "EditDlgs.h"
#include "MonitoringDlg.h"
#include "WaveSetupDlg.h"
#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/UnitBoard.h"

namespace {

using namespace hq::wedt;

// Shows `dialog` and waits until it is in its place (a picture of it is
// kept when HQ_TEST_PICTURES is set).
void Show(wxDialog& dialog) {
    // Show rather than ShowModal, so the dialog stays up while the test drives its controls and
    // reads them back.
    dialog.Show();
    EXPECT_TRUE(hq::ui::test::WaitUntilPlaced(&dialog)) << dialog.GetTitle();
    hq::ui::test::Shot("wedt-dialog-" + dialog.GetTitle().utf8_string());
}

// One channel (right is null) over samples 0..2; the test expects a 200% limit for a largest
// magnitude of 16384.
TEST(EditDialogsWindow, Amplitude) {
    const std::vector<std::int16_t> samples = {0, 16384, -100};
    CAmplitudeDlg dialog(nullptr, samples.data(), nullptr, 0, 2);
    Show(dialog);
    EXPECT_EQ(dialog.limitLabel->GetLabel(), "(Amplification Limit is ... 200[%])");
    EXPECT_FALSE(dialog.endEdit->IsEnabled());
    EXPECT_TRUE(dialog.ratioEdit->IsEnabled());
    // Independent start and end ratios enable the end edit and rename the first ratio; switching
    // back restores "Ratio :".
    dialog.SetIndependent(true);
    EXPECT_TRUE(dialog.endEdit->IsEnabled());
    EXPECT_EQ(dialog.ratioLabel->GetLabel(), "Ratio at Start :");
    dialog.ratioEdit->SetValue("150");
    dialog.endEdit->SetValue("50");
    // TransferDataFromWindow is what OK runs: it validates the edits and fills result, returning
    // false on bad input.
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_DOUBLE_EQ(dialog.result.startRatio, 150);
    EXPECT_DOUBLE_EQ(dialog.result.endRatio, 50);
    EXPECT_EQ(dialog.result.limit, 200);
    dialog.SetIndependent(false);
    EXPECT_EQ(dialog.ratioLabel->GetLabel(), "Ratio :");

    // With no samples and an empty range the label is read right after construction, without
    // showing the dialog.
    CAmplitudeDlg unknown(nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(unknown.limitLabel->GetLabel(), "(Amplification Limit is ... Unknown)");
}

// Seventeen rate buttons; the one for the current rate is disabled, and the first is preselected
// so rate is already 4000 before any click.
TEST(EditDialogsWindow, SamplingFs) {
    CSamplingFsDlg dialog(nullptr, 44100);
    Show(dialog);
    ASSERT_EQ(dialog.buttons.size(), 17u);
    EXPECT_FALSE(dialog.buttons[16]->IsEnabled());  // 44.1 kHz, the current rate
    EXPECT_TRUE(dialog.buttons[0]->GetValue());     // 4.0 kHz preselected
    EXPECT_EQ(dialog.rate, 4000);
    EXPECT_TRUE(dialog.TransferDataFromWindow());
}

TEST(EditDialogsWindow, InsertSilence) {
    CInsertSilenceDlg dialog(nullptr);
    Show(dialog);
    EXPECT_TRUE(dialog.timeRadio->GetValue());
    EXPECT_EQ(dialog.unitLabel->GetLabel(), "[sec]");
    dialog.lengthEdit->SetValue("0.5");
    // Switching to samples clears the length edit, so "0.5" meant as seconds is not carried over
    // as a sample count.
    dialog.SetUnit(1);
    EXPECT_EQ(dialog.unitLabel->GetLabel(), "[samples]");
    EXPECT_TRUE(dialog.lengthEdit->GetValue().empty());
    dialog.lengthEdit->SetValue("4000");
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.lengthText, "4000");
    EXPECT_EQ(dialog.unit, 1);
}

// Type 0 keeps the polarity radios disabled; type 2 enables them, and minus is returned as
// polarity 1.
TEST(EditDialogsWindow, WaveProperties) {
    CWavePropertiesDlg dialog(nullptr, 8000);
    Show(dialog);
    EXPECT_EQ(dialog.typeChoice->GetSelection(), 0);
    EXPECT_FALSE(dialog.plusRadio->IsEnabled());
    dialog.SelectType(2);
    EXPECT_TRUE(dialog.minusRadio->IsEnabled());
    dialog.minusRadio->SetValue(true);
    dialog.frequencyEdit->SetValue("1000");
    dialog.levelEdit->SetValue("100");
    dialog.timeEdit->SetValue("0.0005");
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.result.type, 2);
    EXPECT_EQ(dialog.result.polarity, 1);
    // Count follows from the time and this dialog's rate: 0.0005 s × 8000 Hz = 4 samples.
    EXPECT_EQ(dialog.result.count, 4);
}

TEST(EditDialogsWindow, Pitch) {
    CPitchDlg dialog(nullptr);
    Show(dialog);
    EXPECT_EQ(dialog.ratioEdit->GetValue(), "100");
    dialog.ratioEdit->SetValue("800");
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.ratio, 800);
}

// monitorMode 12 is expected at choice index 9, and a userMemory of 0 shows an empty edit yet
// comes back as 1024.
TEST(EditDialogsWindow, SetupDialogs) {
    SetupValues v;
    v.fs = 22050;
    v.monitorMode = 12;
    v.stMo = 1;
    v.bitSize = 8;
    v.userMemory = 0;
    v.lineMic = 1;
    v.inGain = -40;
    {
        CWaveSetupDlg dialog(nullptr, v);
        Show(dialog);
        EXPECT_EQ(dialog.fsChoice->GetStringSelection(), "22.05");
        EXPECT_EQ(dialog.monitorChoice->GetSelection(), 9);
        EXPECT_TRUE(dialog.stereoRadio->GetValue());
        EXPECT_TRUE(dialog.bit8Radio->GetValue());
        EXPECT_TRUE(dialog.memoryEdit->GetValue().empty());
        ASSERT_TRUE(dialog.TransferDataFromWindow());
        EXPECT_EQ(dialog.values.userMemory, 1024);
        EXPECT_EQ(dialog.values.fs, 22050);
    }
    CWaveSetupSourceDlg dialog(nullptr, v);
    Show(dialog);
    EXPECT_TRUE(dialog.lineRadio->GetValue());  // stereo records from the line input
    EXPECT_FALSE(dialog.micRadio->IsEnabled());
    dialog.monoRadio->SetValue(true);
    // Setting a radio from code sends no event, so the mode handler is called by hand to re-enable
    // the microphone choice.
    dialog.OnMode(false);
    EXPECT_TRUE(dialog.micRadio->IsEnabled());
    dialog.micRadio->SetValue(true);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.values.stMo, 0);
    EXPECT_EQ(dialog.values.lineMic, 1);
    EXPECT_EQ(dialog.values.inGain, 0);  // -40 is outside the microphone's range
}

TEST(EditDialogsWindow, RecordingDialogs) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    // Modeless dialogs are made with new and ended with Destroy, not deleted on the stack.
    auto* plain = new CMonitoringDlg(nullptr, 8000);
    int records = 0, cancels = 0;
    plain->onRecord = [&] { ++records; };
    plain->onCancel = [&] { ++cancels; };
    plain->DisableTime();
    plain->DrawLevel(30000);
    plain->SetLevelTexts(" 91%", "Max: 91%");
    Show(*plain);
    EXPECT_FALSE(plain->timeEdit->IsEnabled());
    // The button events go straight to the dialog's handlers, which run the onRecord and onCancel
    // callbacks without closing it, so it can be shown again.
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    plain->ProcessWindowEvent(click);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    plain->ProcessWindowEvent(cancel);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(cancels, 1);
    // Capacity is set before the remaining bar is drawn, so 600 is drawn against 1000.
    plain->capacity = 1000;
    plain->EnableTime();
    plain->DisableRecord();
    plain->DrawRemaining(600);
    plain->SetTimeText("   2.0 /  125.0[sec]");
    Show(*plain);
    EXPECT_TRUE(plain->timeEdit->IsEnabled());
    EXPECT_FALSE(plain->FindWindow(wxID_OK)->IsEnabled());
    plain->Destroy();

    auto* gains = new CMonitoringGainDlg(nullptr, 8000, board, 0, -10, 10, -52, -20, 0, -62);
    Show(*gains);
    EXPECT_EQ(gains->inText->GetValue(), "-10dB");
    EXPECT_EQ(gains->outText->GetValue(), "-20dB");
    // One line step moves the input gain from -10 to -8 dB.
    gains->Scroll(true, hq::ui::ScrollCode::LineRight);
    EXPECT_EQ(gains->InGain(), -8);
    EXPECT_EQ(gains->inText->GetValue(), "-8dB");
    // A thumb position of -31 gives -62 dB, twice the position and the lower limit passed in.
    gains->Scroll(false, hq::ui::ScrollCode::ThumbTrack, -31);
    EXPECT_EQ(gains->OutGain(), -62);
    gains->Destroy();
    // Runs the events still queued after the two Destroy calls before the test returns.
    wxTheApp->ProcessPendingEvents();
}

}  // namespace
