// The ROM writer program itself, run as its user runs it (under xvfb, on
// the emulated unit; wxWidgets is started by RomwWindowTest.cpp of this
// test program): however the user closes it, it ends normally.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <wx/button.h>

#include "Hq7RomwDlg.h"
#include "Pictures.h"
#include "ProgramOnScreen.h"
#include "WxKeys.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"

namespace {

using hq::ui::test::ProgramOnScreen;

// Its close box, its Quit button and Escape each end the program with
// status 0, as a program closed normally ends.
TEST(RomwProgram, EndsWithStatusZeroHoweverItIsClosed) {
    // Where Quit is inside the window: the dialog is laid out alike in every
    // process on this display.
    wxRect quit;
    {
        hq::RecordingPrompt prompt;
        CHq7RomwDlg dialog(nullptr, std::make_shared<hq::EmulatedUnit>(), &prompt);
        quit = dialog.FindWindow(wxID_CANCEL)->GetRect();
    }
    struct Case {
        const char* way;
        std::function<void(ProgramOnScreen&)> close;
    };
    const Case cases[] = {
        {"close box", [](ProgramOnScreen& program) { program.PressCloseBox(); }},
        {"Quit", [&](ProgramOnScreen& program) { program.Click(quit.GetPosition() + quit.GetSize() / 2); }},
        {"Escape",
         [](ProgramOnScreen& program) {
             ASSERT_TRUE(program.TakeKeyboard());
             hq::ui::test::TypeOnly({0, WXK_ESCAPE});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        hq::test::TestFolder folder;
        ProgramOnScreen program(HQ7ROMW_PROGRAM, {}, folder.Path());
        ASSERT_TRUE(program.WaitForWindow()) << program.Windows();
        hq::ui::test::KeepPicture(hq::ui::test::ScreenPicture(), std::string("romw-program-before-") + c.way);
        c.close(program);
        EXPECT_EQ(program.WaitForExit(), 0) << program.Windows();
    }
}

}  // namespace
