// The batch dialogs and the processing dialog of composite playback (run
// under xvfb).  With HQ_TEST_PICTURES set, each dialog
// is also saved as a screenshot there.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "Clicks.h"
#include "CompBatchDlgs.h"
#include "CompEditDialogsWx.h"
#include "ProcessingDlg.h"
#include "WxTestEnv.h"
#include "hq/RecordingPrompt.h"
#include "hq/ui/ProgressBar.h"

namespace {

using hq::ui::test::Click;
using hq::ui::test::Shot;

// This runs during static initialization, so every test here finds the wx environment set up; the
// pointer is not used again.
const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

template <typename T>
T* Find(wxWindow* parent, int id) {
    // Looks up the child by id and casts it. A missing id, or a control of another type, gives
    // null and a failed expectation naming the id, but the test goes on.
    auto* w = dynamic_cast<T*>(parent->FindWindow(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// ChangeValue sets the text without sending a text event; the dialog reads the value only when OK
// is pressed.
void SetText(wxWindow* dialog, int id, const char* text) { Find<wxTextCtrl>(dialog, id)->ChangeValue(text); }

// SetValue sends no event, so the box is flipped first and wxEVT_CHECKBOX is then sent by hand
// with the new state, as a user's click would send it. This lets the dialog enable or disable the
// controls tied to the box.
void Tick(wxWindow* dialog, int id) {
    auto* box = Find<wxCheckBox>(dialog, id);
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(event);
}

// Runs a dialog modally while `drive` works it from inside its loop.
int RunModal(wxDialog& dialog, std::function<void()> drive) {
    // CallAfter queues the driver so it runs inside ShowModal's loop. Flush lets pending events
    // run first. If the driver leaves the dialog open, it is closed with Cancel, so ShowModal
    // returns and the test cannot hang.
    dialog.CallAfter([&dialog, drive] {
        hq::ui::test::Flush();
        drive();
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    // Gives wxID_OK when the driver's last OK was accepted, and wxID_CANCEL when the dialog had to
    // be closed by force.
    return dialog.ShowModal();
}

TEST(CompEditDialogs, AmplitudeChecksTheRatio) {
    hq::RecordingPrompt prompt;
    CAmplitudeAllDlg dialog(nullptr, prompt, 100);
    EXPECT_EQ(dialog.GetTitle(), "Amplitude - All");
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(Find<wxTextCtrl>(&dialog, IDC_AMP_RATIO)->GetValue(), "100");
        Shot("amplitude");
        // An empty ratio gives the "Undefined" message and a zero gives the "Illegal" one; the
        // dialog stays modal after both, and only 150 is taken.
        SetText(&dialog, IDC_AMP_RATIO, "");
        Click(&dialog, wxID_OK);
        SetText(&dialog, IDC_AMP_RATIO, "0");
        Click(&dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal());
        SetText(&dialog, IDC_AMP_RATIO, "150");
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.ratio, 150);
    // The prompt records one message per refused OK, in order; the first message carries the Stop
    // icon.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Undefined 'Ratio'", "Illegal 'Ratio'"}));
    EXPECT_EQ(prompt.messages[0].icon, hq::MsgIcon::Stop);
}

TEST(CompEditDialogs, InsertSilenceEnablesTheTimesWithTheirBoxes) {
    hq::RecordingPrompt prompt;
    CInsertSilenceAllDlg dialog(nullptr, prompt);
    const int result = RunModal(dialog, [&] {
        // Both time fields start disabled, because their boxes start unticked.
        EXPECT_FALSE(Find<wxTextCtrl>(&dialog, IDC_SIL_FRONT_TIME)->IsEnabled());
        EXPECT_FALSE(Find<wxTextCtrl>(&dialog, IDC_SIL_REAR_TIME)->IsEnabled());
        Tick(&dialog, IDC_SIL_FRONT_CHECK);
        EXPECT_TRUE(Find<wxTextCtrl>(&dialog, IDC_SIL_FRONT_TIME)->IsEnabled());
        // OK with the front box ticked but its time empty is refused, which is the one message
        // expected.
        Click(&dialog, wxID_OK);
        SetText(&dialog, IDC_SIL_FRONT_TIME, "100");
        // The rear time is junk, but its box stays unticked, so the value is not checked and this
        // OK succeeds with rear false.
        SetText(&dialog, IDC_SIL_REAR_TIME, "junk");
        Shot("insert_silence");
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Undefined 'Front Time'"}));
    EXPECT_TRUE(dialog.params.front);
    EXPECT_EQ(dialog.params.frontMs, 100);
    EXPECT_FALSE(dialog.params.rear);
}

TEST(CompEditDialogs, RenameStartsFromItsDefaultsAndChecks) {
    hq::RecordingPrompt prompt;
    CRenameDlg dialog(nullptr, prompt);
    EXPECT_EQ(dialog.GetTitle(), "Rename");
    const int result = RunModal(dialog, [&] {
        EXPECT_TRUE(Find<wxRadioButton>(&dialog, IDC_REN_ALL)->GetValue());
        EXPECT_EQ(Find<wxTextCtrl>(&dialog, IDC_REN_DIGITS)->GetValue(), "4");
        EXPECT_EQ(Find<wxButton>(&dialog, wxID_OK)->GetLabel(), "Start");
        // OK with no destination folder is refused first.
        Click(&dialog, wxID_OK);
        SetText(&dialog, IDC_REN_FRONT, "ABC");
        SetText(&dialog, IDC_REN_REAR, "DE");
        // Nine digits is refused as too large; a later OK with three digits is accepted.
        SetText(&dialog, IDC_REN_DIGITS, "9");
        dialog.SetFolder("/tmp/out");
        // Selecting the second radio button yields scope 1 in the parameters.
        Find<wxRadioButton>(&dialog, IDC_REN_SELECTED)->SetValue(true);
        Shot("rename");
        Click(&dialog, wxID_OK);
        SetText(&dialog, IDC_REN_DIGITS, "3");
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{"Undefined 'Destination Folder' !", "'Number Digit' is Too Large !"}));
    EXPECT_EQ(dialog.params.scope, 1);
    EXPECT_EQ(dialog.params.front, "ABC");
    EXPECT_EQ(dialog.params.digits, 3);
    EXPECT_EQ(dialog.params.rear, "DE");
    // The folder comes back with a trailing separator added: "/tmp/out" becomes "/tmp/out/".
    EXPECT_EQ(dialog.params.folder, "/tmp/out/");
}

TEST(CompEditDialogs, ProcessingWindowShowsItsLinesAndBlocksTheOtherWindows) {
    // A shown owner frame, so the test can check that the processing window disables it while the
    // work runs.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    frame->Show();
    hq::RecordingPrompt prompt;
    WxCompEditDialogs dialogs(frame, prompt);
    // The flag is shared between the timer handler and the work's wait loop; the work ends only
    // after the handler sets it.
    std::atomic<bool> checked{false};
    wxTimer timer;
    // The timer polls every 20 ms. It inspects the window only once the bar has reached position
    // 1, which is after the work's SetPos; the flag stops a second inspection.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dialog = hq::ui::LongWork::ShownWindow();
        if (!dialog || checked || Find<CProgressBar>(dialog, IDC_PROC_PROGRESS)->GetValue() != 1) return;
        checked = true;
        EXPECT_EQ(dialog->GetTitle(), "Processing...");
        EXPECT_EQ(dialog->GetId(), IDD_PROCESSING);
        EXPECT_FALSE(frame->IsEnabled());
        EXPECT_EQ(Find<wxStaticText>(dialog, IDC_PROC_MESSAGE1)->GetLabel(), "Register All Files in Folder...");
        EXPECT_EQ(Find<wxStaticText>(dialog, IDC_PROC_MESSAGE2)->GetLabel(), "");
        EXPECT_EQ(Find<CProgressBar>(dialog, IDC_PROC_PROGRESS)->GetRange(), 4);
        Shot("processing");
    });
    timer.Start(20);
    EXPECT_TRUE(dialogs.RunProcessing([&](hq::Progress& progress) {
        progress.SetText("Register All Files in Folder...");
        progress.SetRange(4);
        progress.SetPos(1);
        // The work waits until the timer has looked, so the window is still shown while it is
        // inspected.
        hq::ui::test::LookUntil([&] { return checked.load(); });
    }));
    timer.Stop();
    EXPECT_TRUE(checked);
    // Once RunProcessing returns, the owner is enabled again and no progress window remains shown.
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(hq::ui::LongWork::ShownWindow(), nullptr);
    // Destroy is deferred; Flush lets it finish before the next test.
    frame->Destroy();
    hq::ui::test::Flush();
}

}  // namespace
