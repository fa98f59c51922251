// The ROM writer's dialogs answer Enter and Escape as a user expects them
// (run under xvfb; wxWidgets is started by RomwWindowTest.cpp of this test
// program).  The program is one dialog without an accelerator table of its
// own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <wx/textctrl.h>

#include "Hq7RomwDlg.h"
#include "RomBench.h"
#include "SelectRomDlg.h"
#include "WxKeys.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/RomSocket.h"

namespace {

using hq::ui::test::Flush;
using hq::ui::test::TypeIntoModal;

class RomwKeys : public testing::Test {
protected:
    void SetUp() override {
        folder_.WriteText("roms.hqw", "%RUV OTP\nKVK33P18\tOTP\t2000\tP8\t3\t0\t0\t500\t1250\t625\t30\t20\t1\n");
        auto unit = std::make_shared<hq::EmulatedUnit>();
        unit->SetExtension(std::make_shared<hq::RomSocket>(0x2000));
        main_ = std::make_unique<CHq7RomwDlg>(nullptr, unit, &prompt_);
    }
    hq::test::TestFolder folder_;
    hq::RecordingPrompt prompt_;
    std::unique_ptr<CHq7RomwDlg> main_;
};

TEST_F(RomwKeys, EscapeQuitsAndEnterInTheHexFileBoxKeepsTheWindow) {
    TypeIntoModal keys({{0, WXK_RETURN}, {0, WXK_ESCAPE}}, [&](wxDialog& d) {
        d.FindWindow(IDC_HEX_FILE)->SetFocus();
    });
    EXPECT_EQ(main_->ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(keys.TimedOut());
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(RomwKeys, TypingAtOnceFillsTheHexFileBox) {
    TypeIntoModal keys({{0, '7'}, {0, '3'}, {0, WXK_ESCAPE}});
    EXPECT_EQ(main_->ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(keys.TimedOut());
    EXPECT_EQ(static_cast<wxTextCtrl*>(main_->FindWindow(IDC_HEX_FILE))->GetValue(), "73");
}

TEST_F(RomwKeys, EnterAndEscapeAndTheFirstInputInSelectRomAndAbout) {
    main_->Show();
    hq::ui::test::WaitUntilPlaced(main_.get());
    const std::vector<hq::ui::test::DialogCase> cases = {
        {"Select ROM",
         [&](wxWindow* owner) { return new CSelectRomDlg(owner, folder_ / "roms.hqw", "RUV OTP", "KVK33P18"); }},
        {"About Hq7Romw", [](wxWindow* owner) { return new CAboutDlg(owner); }},
    };
    hq::ui::test::ExpectEnterAndEscape(main_.get(), cases);
    // Select ROM starts on its first list, the ROM size; About on its OK.
    hq::ui::test::ExpectKeyboardStartsOn(main_.get(), cases,
                                         {{"Select ROM", IDC_ROM_GROUP_COMBO}, {"About Hq7Romw", wxID_OK}});
    main_->Hide();
}

}  // namespace
