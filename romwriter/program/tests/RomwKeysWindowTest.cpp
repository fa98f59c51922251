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
using hq::ui::test::Key;
using hq::ui::test::TypeIntoModal;

class RomwKeys : public testing::Test {
protected:
    void SetUp() override {
        folder_.WriteText("roms.hqw", "%RUV OTP\nKVK33P18\tOTP\t2000\tP8\t3\t0\t0\t500\t1250\t625\t30\t20\t1\n");
        auto unit = std::make_shared<hq::EmulatedUnit>();
        unit->SetExtension(std::make_shared<hq::RomSocket>(0x2000));
        main_ = std::make_unique<CHq7RomwDlg>(nullptr, unit, &prompt_);
    }
    romtest::TempFolder folder_;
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

TEST_F(RomwKeys, EnterAndEscapeInSelectRomAndAbout) {
    main_->Show();
    Flush();
    struct DialogCase {
        const char* name;
        std::function<wxDialog*()> make;
    };
    const DialogCase cases[] = {
        {"Select ROM", [&] { return new CSelectRomDlg(main_.get(), folder_ / "roms.hqw", "RUV OTP", "KVK33P18"); }},
        {"About Hq7Romw", [&] { return new CAboutDlg(main_.get()); }},
    };
    for (const DialogCase& c : cases) {
        for (const auto& [key, result] : {std::pair{WXK_RETURN, wxID_OK}, std::pair{WXK_ESCAPE, wxID_CANCEL}}) {
            SCOPED_TRACE(std::string(c.name) + (key == WXK_RETURN ? " Enter" : " Escape"));
            wxDialog* dialog = c.make();
            EXPECT_EQ(dialog->GetParent(), main_.get());
            TypeIntoModal keys({{0, key}});
            EXPECT_EQ(dialog->ShowModal(), result);
            EXPECT_FALSE(keys.TimedOut());
            EXPECT_EQ(keys.Title(), c.name);
            const wxPoint centre = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
            const wxPoint ownerCentre = main_->GetScreenRect().GetPosition() + main_->GetSize() / 2;
            EXPECT_NEAR(centre.x, ownerCentre.x, 40);
            EXPECT_NEAR(centre.y, ownerCentre.y, 40);
            dialog->Destroy();
            Flush();
        }
    }
    main_->Hide();
}

}  // namespace
