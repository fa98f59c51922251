// The ROM writer program itself, run as its user runs it (under xvfb, on
// the emulated unit; wxWidgets is started by RomwWindowTest.cpp of this
// test program): however the user closes it, it ends normally; whatever
// the HEX File box names, every command ends with its boxes and the
// program runs on; after a command the keyboard is where it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/button.h>

#include "Hq7RomwDlg.h"
#include "Pictures.h"
#include "ProgramOnScreen.h"
#include "WxKeys.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/RomWriterSettings.h"
#include "hq/TestFolder.h"

namespace {

using hq::ui::test::ProgramOnScreen;

// Where each button is inside the window: the dialog is laid out alike in
// every process on this display.
std::map<int, wxRect> ButtonRects() {
    hq::RecordingPrompt prompt;
    CHq7RomwDlg dialog(nullptr, std::make_shared<hq::EmulatedUnit>(), &prompt);
    std::map<int, wxRect> rects;
    for (int id : {int{IDC_ERASE_CHECK}, int{IDC_WRITE}, int{IDC_VERIFY}, int{IDC_READ_ROM}, int{IDC_CHECK_SUM},
                   int{wxID_CANCEL}}) {
        rects[id] = dialog.FindWindow(id)->GetRect();
    }
    return rects;
}

wxPoint Centre(const wxRect& r) { return r.GetPosition() + r.GetSize() / 2; }

// The settings of a user who chose a small ROM type and named `hexFile`.
void StoreSettings(const hq::test::TestFolder& folder, const std::string& hexFile) {
    std::filesystem::create_directories(folder.Path() / "QUVO");
    std::ofstream(folder.Path() / "QUVO" / (std::string(hq::romw::kProgramName) + ".conf"))
        << "[" << hq::romw::kSection << "]\n"
        << hq::romw::kKeyRomType << "=RUV OTP\n"
        << hq::romw::kKeyRomName << "=KVK33P14\n"
        << hq::romw::kKeyHexFile << "=" << hexFile << "\n";
}

// Clicks the command's button and answers each of the `boxes` boxes the
// command shows with Enter (OK, or Yes to a question); waits until the
// command is over (Quit, which every command disables while it runs, looks
// as before) and the window has the keyboard again.
void RunCommand(ProgramOnScreen& program, const wxRect& button, int boxes, const std::string& pictureName) {
    // Quit as it looks idle, the pointer already on the command's button.
    const wxRect quit = ButtonRects()[wxID_CANCEL];
    program.PointAt(Centre(button));
    const wxImage idle = program.SteadyPicture(quit);
    ASSERT_TRUE(idle.IsOk()) << program.Windows();
    program.Click(Centre(button));
    for (int box = 0; box < boxes; ++box) {
        SCOPED_TRACE(testing::Message() << "box " << box + 1 << " of " << boxes);
        ASSERT_TRUE(program.WaitForBox()) << program.Windows() << "\n" << program.ErrorOutput();
        hq::ui::test::KeepPicture(hq::ui::test::ScreenPicture(), pictureName + "-" + std::to_string(box + 1));
        hq::ui::test::TypeOnly({0, WXK_RETURN});
        ASSERT_TRUE(program.WaitUntilBoxCloses()) << program.Windows();
    }
    if (!program.WaitUntilLooks(quit, idle)) {
        hq::ui::test::KeepPicture(idle, pictureName + "-quit-before");
        hq::ui::test::KeepPicture(hq::ui::test::ScreenPicture(), pictureName + "-not-ended");
        FAIL() << "the command did not end";
    }
    EXPECT_TRUE(program.WaitForKeyboard()) << program.Windows();
}

// Escape closes the program as on a fresh start: the keyboard is in the
// window, and the program ends normally.
void ExpectEscapeEnds(ProgramOnScreen& program) {
    ASSERT_TRUE(program.WaitForKeyboard()) << program.Windows();
    hq::ui::test::TypeOnly({0, WXK_ESCAPE});
    EXPECT_EQ(program.WaitForExit(), 0) << program.Windows() << "\n" << program.ErrorOutput();
}

// Its close box, its Quit button and Escape each end the program with
// status 0, as a program closed normally ends.
TEST(RomwProgram, EndsWithStatusZeroHoweverItIsClosed) {
    const wxPoint quit = Centre(ButtonRects()[wxID_CANCEL]);
    struct Case {
        const char* way;
        std::function<void(ProgramOnScreen&)> close;
    };
    const Case cases[] = {
        {"close box", [](ProgramOnScreen& program) { program.PressCloseBox(); }},
        {"Quit", [&](ProgramOnScreen& program) { program.Click(quit); }},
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

// Get Check Sum on a fresh start, the HEX File box empty: the box that
// says no file is named, and the program runs on.
TEST(RomwProgram, GetCheckSumWithoutAHexFileSaysSoAndRunsOn) {
    hq::test::TestFolder folder;
    ProgramOnScreen program(HQ7ROMW_PROGRAM, {}, folder.Path());
    ASSERT_TRUE(program.WaitForWindow()) << program.Windows();
    ASSERT_TRUE(program.TakeKeyboard());
    RunCommand(program, ButtonRects()[IDC_CHECK_SUM], 1, "romw-check-sum-without-hex-file");
    ExpectEscapeEnds(program);
    EXPECT_EQ(program.ErrorOutput().find("Unhandled"), std::string::npos) << program.ErrorOutput();
}

// Every command, one after the other in one run, with the HEX File box
// empty, naming a folder and naming a missing file: each shows its boxes
// (the socket request, the result or the refusal) and the program takes
// the next command; Escape ends it at last.
TEST(RomwProgram, EveryCommandTakesAnEmptyFolderOrMissingHexFile) {
    struct Command {
        int button;
        const char* name;
    };
    static constexpr Command commands[] = {{IDC_ERASE_CHECK, "erase-check"},
                                           {IDC_WRITE, "write"},
                                           {IDC_VERIFY, "verify"},
                                           {IDC_READ_ROM, "read"},
                                           {IDC_CHECK_SUM, "check-sum"}};
    struct Case {
        const char* hex;
        int boxes[std::size(commands)];  // of each command in turn
    } cases[] = {
        // Erase Check needs no HEX file; the others say none is named.
        {"empty", {2, 1, 1, 1, 1}},
        // Write and Verify ask for the ROM, then cannot open the folder;
        // Read cannot write it and says so at once.
        {"folder", {2, 2, 2, 1, 1}},
        // Read writes the missing file; Get Check Sum then adds it up.
        {"missing", {2, 2, 2, 2, 1}},
    };
    const std::map<int, wxRect> buttons = ButtonRects();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("HEX file ") + c.hex);
        hq::test::TestFolder folder;
        std::string hex;
        if (c.hex != std::string("empty")) hex = folder / "image.hex";
        if (c.hex == std::string("folder")) std::filesystem::create_directory(hex);
        StoreSettings(folder, hex);
        ProgramOnScreen program(HQ7ROMW_PROGRAM, {}, folder.Path());
        ASSERT_TRUE(program.WaitForWindow()) << program.Windows() << "\n" << program.ErrorOutput();
        ASSERT_TRUE(program.TakeKeyboard());
        for (std::size_t i = 0; i < std::size(commands); ++i) {
            SCOPED_TRACE(commands[i].name);
            RunCommand(program, buttons.at(commands[i].button), c.boxes[i],
                       std::string("romw-") + c.hex + "-" + commands[i].name);
            if (testing::Test::HasFatalFailure()) return;
        }
        ExpectEscapeEnds(program);
        EXPECT_EQ(program.ErrorOutput().find("Unhandled"), std::string::npos) << program.ErrorOutput();
    }
}

// After Get Check Sum and Verify, which disable the controls while they
// run, the keyboard is back on the button that started them: Escape closes
// the program at once, as on a fresh start.
TEST(RomwProgram, KeyboardIsBackAfterCommandsThatDisableTheControls) {
    struct Case {
        int button;
        const char* name;
        int boxes;  // Verify: the socket request and the result
    } cases[] = {{IDC_CHECK_SUM, "check-sum", 1}, {IDC_VERIFY, "verify", 2}};
    const std::map<int, wxRect> buttons = ButtonRects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hq::test::TestFolder folder;
        folder.WriteText("image.hex", ":03000000010203F7\n:00000001FF\n");
        StoreSettings(folder, folder / "image.hex");
        ProgramOnScreen program(HQ7ROMW_PROGRAM, {}, folder.Path());
        ASSERT_TRUE(program.WaitForWindow()) << program.Windows() << "\n" << program.ErrorOutput();
        ASSERT_TRUE(program.TakeKeyboard());
        RunCommand(program, buttons.at(c.button), c.boxes, std::string("romw-keyboard-after-") + c.name);
        if (testing::Test::HasFatalFailure()) return;
        ExpectEscapeEnds(program);
    }
}

}  // namespace
