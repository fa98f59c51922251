/*
 * Drives the real launcher dialog against an emulated unit. The fixture gives CHq7Dlg callbacks
 * that record program starts, opened pages and error texts in place of running them. The tests
 * cover the FPGA load at start, buttons enabled by which program files exist, the button pictures
 * and clicks, saving and restoring the dragged position, the window shape from the skin, keyboard
 * handling, and whole program runs. Every test destroys its dialog and then flushes, so the
 * deletion happens before the next test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/image.h>

#include "Clicks.h"
#include "WxKeys.h"
#include "WxTestEnv.h"
#include "Hq7Dlg.h"
#include "LauncherLayout.h"
#include "ProgramOnScreen.h"
#include "SkinArt.h"
#include "SkinButton.h"
#include "hq/EmulatedUnit.h"
#include "hq/RunProgram.h"
#include "hq/TestFolder.h"
#include "hq/UnitBoard.h"
#include "hq/ui/Profile.h"
#include "hq/ui/StartReport.h"

namespace {

namespace fs = std::filesystem;
using hq::ui::test::Click;
using hq::ui::test::Flush;

// Registering the environment during static initialisation makes it set up wx before any test
// runs.
const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

std::vector<std::uint8_t> FpgaImage() {
    // A length above 65535 checks that the announced index keeps only the low 16 bits: 70000 &
    // 0xFFFF = 70000 - 65536 = 4464.
    std::vector<std::uint8_t> image(70000);  // longer than 65535 bytes
    // The byte pattern is (i*7+3) mod 256, so a shifted, truncated or reordered upload fails the
    // comparison.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return image;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes, bool executable) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (executable) ::chmod(path.c_str(), 0755);
}

class Launcher : public testing::Test {
protected:
    // Each test gets its own folder named after it. Hq7Comp and Hq7Romw are left out there, so
    // their buttons come up disabled.
    void SetUp() override {
        folder = hq::ui::test::WxEnvironment::Folder() /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        WriteFile(folder / "RecPlay.bin", FpgaImage(), false);
        WriteFile(folder / "Hq7Wedt", {'#', '!'}, true);
        WriteFile(folder / "Hq7Romf", {'#', '!'}, true);
        hq::ui::InitProfile("Hq7LauncherTest");
        // Wiping the saved settings makes every test start from the default position 10,10. The
        // profile is then set up again on the emptied store.
        wxConfigBase::Get()->DeleteAll();
        hq::ui::InitProfile("Hq7LauncherTest");
    }

    CHq7Dlg* Open(CUnitBoard& board, std::string address = "https://example.com/support", bool show = true) {
        // The three callbacks stand in for starting a program, which records argv, opening a page,
        // which records it and reports browserStarts, and showing an error, which records the
        // text.
        auto* dlg = new CHq7Dlg(board, folder, folder / "RecPlay.bin", std::move(address),
                                {[this](const std::vector<std::string>& argv) { starts.push_back(argv); },
                                 [this](const std::string& page) {
                                     pages.push_back(page);
                                     return browserStarts;
                                 },
                                 [this](const std::string& text) { errors.push_back(text); }});
        if (show) {
            dlg->Show();
            // The position is read only after the window manager has placed the window.
            hq::ui::test::WaitUntilPlaced(dlg);
        }
        return dlg;
    }

    fs::path folder;
    std::vector<std::vector<std::string>> starts;
    std::vector<std::string> pages;
    std::vector<std::string> errors;
    bool browserStarts = true;
};

TEST_F(Launcher, ComesUpLoadsTheFpgaAndDisablesMissingPrograms) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    CHq7Dlg* dlg = Open(board);

    EXPECT_EQ(dlg->GetTitle(), "Hq7 Launcher");
    EXPECT_EQ(dlg->GetPosition(), wxPoint(10, 10));
    // The result is 0 for a load that worked. The tests below expect -1 with no unit and -2 with
    // no FPGA file.
    EXPECT_EQ(dlg->fpgaResult, 0);
    ASSERT_EQ(unit->FpgaImages().size(), 1u);
    EXPECT_EQ(unit->FpgaImages()[0], FpgaImage());
    EXPECT_EQ(unit->FpgaAnnouncedIndex(), 70000 & 0xFFFF);

    struct Expect {
        int id;
        bool enabled;
        const char* tip;
    };
    // Enabled follows which program files the fixture wrote. Samples and Close are enabled because
    // the support address is set.
    for (const Expect& e : {Expect{1000, true, "Wave Editor"}, Expect{1001, false, "Composite Playback"},
                            Expect{1002, true, "ROM File"}, Expect{1003, false, "ROM Writer"},
                            Expect{1006, true, "Samples"}, Expect{1005, true, "Close"}}) {
        SCOPED_TRACE(e.id);
        hq7::SkinButton* b = dlg->Button(e.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->IsEnabled(), e.enabled);
        EXPECT_EQ(b->GetToolTipText(), e.tip);
        ASSERT_TRUE(b->CurrentPicture().IsOk());
    }
    // A disabled button shows its "X" picture.
    const wxSize size = dlg->Button(1001)->GetSize();
    const wxImage shown = dlg->Button(1001)->CurrentPicture().ConvertToImage();
    // The part of the skin under the button is what DrawButtonPicture draws over, so the expected
    // pictures match the dialog's pixel for pixel.
    const wxBitmap under = dlg->Skin().GetSubBitmap(dlg->Button(1001)->GetRect());
    const wxImage disabled = hq7::DrawButtonPicture("HQ7COMPX", size, under).ConvertToImage();
    const wxImage up = hq7::DrawButtonPicture("HQ7COMPU", size, under).ConvertToImage();
    // Only the RGB bytes are compared, width * height * 3 of them.
    EXPECT_EQ(std::vector<unsigned char>(shown.GetData(), shown.GetData() + size.x * size.y * 3),
              std::vector<unsigned char>(disabled.GetData(), disabled.GetData() + size.x * size.y * 3));
    EXPECT_NE(std::vector<unsigned char>(up.GetData(), up.GetData() + size.x * size.y * 3),
              std::vector<unsigned char>(disabled.GetData(), disabled.GetData() + size.x * size.y * 3));

    Click(dlg, 1000);
    Click(dlg, 1002);
    Click(dlg, 1006);
    // Samples (1006) opens the page and does not add to starts.
    EXPECT_EQ(starts, (std::vector<std::vector<std::string>>{{(folder / "Hq7Wedt").string()},
                                                             {(folder / "Hq7Romf").string()}}));
    EXPECT_EQ(pages, std::vector<std::string>{"https://example.com/support"});
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dlg->IsShown());  // starting a program leaves the launcher open

    // Without a browser the user is told, with the address to open by hand.
    browserStarts = false;
    Click(dlg, 1006);
    ASSERT_EQ(errors.size(), 1u);
    // With no browser, the error text is kNoBrowser followed by the address.
    EXPECT_EQ(errors[0], std::string(hq7::kNoBrowser) + "https://example.com/support");
    dlg->Destroy();
    Flush();
}

// Returns the RGB bytes only, with no alpha, for comparing pictures.
std::vector<unsigned char> Pixels(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    return {image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3};
}

TEST_F(Launcher, ButtonsShowTheirStateAndClickOnRelease) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    CHq7Dlg* dlg = Open(board);
    hq7::SkinButton* wedt = dlg->Button(1000);
    const wxBitmap under = dlg->Skin().GetSubBitmap(wedt->GetRect());
    auto picture = [&](const char* suffix) {
        return Pixels(hq7::DrawButtonPicture(std::string("HQ7WEDT") + suffix, wedt->GetSize(), under));
    };
    // Synthetic events go straight to the button in its own client coordinates, with no real
    // pointer.
    auto mouse = [](hq7::SkinButton* b, wxEventType type, int x, int y) {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        e.SetEventObject(b);
        b->ProcessWindowEvent(e);
    };

    mouse(wedt, wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_EQ(Pixels(wedt->CurrentPicture()), picture("D"));
    EXPECT_TRUE(starts.empty());  // nothing happens before the release
    mouse(wedt, wxEVT_LEFT_UP, 6, 6);
    ASSERT_EQ(starts.size(), 1u);
    Flush();
    // Focus may not be granted in the test display, so either the focused picture or the up
    // picture is accepted.
    EXPECT_EQ(Pixels(wedt->CurrentPicture()), wedt->HasFocus() ? picture("F") : picture("U"));

    // Released outside: no start.
    mouse(wedt, wxEVT_LEFT_DOWN, 5, 5);
    // x = 200 is far past the 31-pixel width of this button, so the release is outside and the
    // press is dropped.
    mouse(wedt, wxEVT_LEFT_UP, 200, 5);
    EXPECT_EQ(starts.size(), 1u);

    // A disabled button does nothing.
    hq7::SkinButton* comp = dlg->Button(1001);
    // On the disabled button OnLeftDown returns early, pressed_ stays false and the release fires
    // nothing.
    mouse(comp, wxEVT_LEFT_DOWN, 5, 5);
    mouse(comp, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(starts.size(), 1u);

    // Space on the focused button starts its program too.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_SPACE;
    key.SetEventObject(wedt);
    // OnKey does not test focus, so sending the event to the button is enough to start its
    // program.
    wedt->ProcessWindowEvent(key);
    EXPECT_EQ(starts.size(), 2u);
    dlg->Destroy();
    Flush();
}

TEST_F(Launcher, NoFpgaFileOrNoUnitIsSilent) {
    {
        // With zero units the result is -1, and an empty support address disables Samples.
        hq::EmulatedUnitOptions none;
        none.unitCount = 0;
        auto unit = std::make_shared<hq::EmulatedUnit>(none);
        CUnitBoard board(unit);
        CHq7Dlg* dlg = Open(board, "");
        EXPECT_EQ(dlg->fpgaResult, -1);
        EXPECT_FALSE(dlg->Button(1006)->IsEnabled());  // no support address
        dlg->Destroy();
        Flush();
    }
    fs::remove(folder / "RecPlay.bin");
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    CHq7Dlg* dlg = Open(board);
    // A missing FPGA file gives -2 before anything is sent, so the unit sees neither an image nor
    // a class request.
    EXPECT_EQ(dlg->fpgaResult, -2);
    EXPECT_TRUE(unit->FpgaImages().empty());
    EXPECT_TRUE(unit->ClassRequests().empty());
    dlg->Destroy();
    Flush();
}

TEST_F(Launcher, DraggedPositionIsSavedAndRestored) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    CHq7Dlg* dlg = Open(board);
    // Drag by a point of the surface between the buttons and the bottom.
    auto mouse = [&](wxEventType type, int x, int y, bool down) {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = down;
        e.SetEventObject(dlg);
        dlg->ProcessWindowEvent(e);
    };
    // Dragging from 190,70 to 220,80 moves the window by 30,10, from 10,10 to 40,20.
    mouse(wxEVT_LEFT_DOWN, 190, 70, true);
    mouse(wxEVT_MOTION, 220, 80, true);
    mouse(wxEVT_LEFT_UP, 220, 80, false);
    Flush();
    EXPECT_EQ(dlg->GetPosition(), wxPoint(40, 20));
    // CallAfter runs the click inside the modal loop that ShowModal starts.
    dlg->CallAfter([dlg] { Click(dlg, 1005); });
    EXPECT_EQ(dlg->ShowModal(), wxID_OK);  // the close button ends the window
    // The position is saved as two four-digit, zero-padded fields.
    EXPECT_EQ(hq::ui::GetProfileString("Window Position", "Pos"), "0040 0020");
    dlg->Destroy();
    Flush();

    CHq7Dlg* again = Open(board);
    EXPECT_EQ(again->GetPosition(), wxPoint(40, 20));
    again->Destroy();
    Flush();
    // A position off every screen, or a damaged text, gives the default.
    for (const char* text : {"9000 9000", "0040", "00x0 0020"}) {
        hq::ui::WriteProfileString("Window Position", "Pos", text);
        CHq7Dlg* dlg2 = Open(board);
        EXPECT_EQ(dlg2->GetPosition(), wxPoint(10, 10)) << text;
        dlg2->Destroy();
        Flush();
    }
}

TEST_F(Launcher, KeyColouredPixelsAreOutsideTheShape) {
    const wxBitmap skin = hq7::DrawSkin(wxSize(202, 78));
    const wxRegion shape = hq7::RegionFromBitmap(skin);
    const wxImage image = skin.ConvertToImage();
    ASSERT_FALSE(shape.IsEmpty());
    int outside = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const bool key = image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 &&
                             image.GetBlue(x, y) == 255;
            outside += key;
            // Each pixel must be outside the region exactly when it has the key colour.
            ASSERT_EQ(shape.Contains(x, y) == wxOutRegion, key) << x << "," << y;
        }
    }
    EXPECT_GT(outside, 0);  // the rounded corners
    // The bottom-left pixel, 0,77 of the 202x78 skin, lies in a rounded corner. The centre,
    // 101,39, is inside.
    EXPECT_EQ(shape.Contains(0, 77), wxOutRegion);
    EXPECT_EQ(shape.Contains(101, 39), wxInRegion);
    // An invalid bitmap gives an empty region, and an unknown picture name gives an invalid
    // bitmap.
    EXPECT_TRUE(hq7::RegionFromBitmap(wxBitmap()).IsEmpty());
    EXPECT_FALSE(hq7::DrawButtonPicture("NOSUCHU", wxSize(31, 37)).IsOk());
}

// The program itself on the emulated unit: it comes up, loads the FPGA
// image from its folder and ends cleanly.
TEST_F(Launcher, ProgramStartsOnTheEmulatedUnitAndEndsCleanly) {
    const fs::path program = folder / "Hq7";
    // The program is copied into the test folder, so it runs beside that folder's RecPlay.bin.
    fs::copy_file(HQ7_PROGRAM, program, fs::copy_options::overwrite_existing);
    const fs::path config = folder / "config";
    fs::create_directories(config);

    const hq::test::ProgramRun run = hq::test::RunOnEmulatedUnit(program, {hq::ui::kCloseAfterStart}, config);
    const std::string& output = run.output;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(output.find("Hq7 Launcher shown at 10,10; FPGA load result 0"), std::string::npos)
        << output;
    // Closing after the start saves the default position under config/QUVO/Hq7.conf.
    ASSERT_TRUE(fs::exists(config / "QUVO" / "Hq7.conf"));
    wxFileConfig saved(wxEmptyString, wxEmptyString, (config / "QUVO" / "Hq7.conf").string(), wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(saved.Read("/Window Position/Pos", ""), "0010 0010");
}

#if defined(HQ7_PROGRAM) && defined(HQ7WEDT_PROGRAM) && defined(HQ7COMP_PROGRAM) && defined(HQ7ROMF_PROGRAM)
// The launcher and the programs it starts, each closed by its close box as
// its user closes it, end with status 0 (the ROM writer's own test closes
// it every way it can be closed).
TEST_F(Launcher, EachProgramClosedByItsCloseBoxEndsWithStatusZero) {
    // Each program runs in its own fresh folder, and its window must appear before the close box
    // is pressed.
    for (const char* program : {HQ7_PROGRAM, HQ7WEDT_PROGRAM, HQ7COMP_PROGRAM, HQ7ROMF_PROGRAM}) {
        SCOPED_TRACE(program);
        hq::test::TestFolder own;
        hq::ui::test::ProgramOnScreen started(program, {}, own.Path());
        ASSERT_TRUE(started.WaitForWindow()) << started.Windows();
        started.PressCloseBox();
        EXPECT_EQ(started.WaitForExit(), 0) << started.Windows();
    }
}
#endif

// Keys as a user types them: Enter presses the focused button (the
// launcher stays), Escape closes the launcher; the About box answers Enter
// and Escape and opens centred on the launcher.
TEST_F(Launcher, EnterPressesTheFocusedButtonAndEscapeCloses) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    CHq7Dlg* dlg = Open(board);
    dlg->Hide();
    for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
        SCOPED_TRACE(key);
        // The queued key is typed into the next modal dialog that opens, here the About box.
        hq::ui::test::TypeIntoModal keys({{0, key}});
        wxCommandEvent command(wxEVT_MENU, 16);  // the About item of the window's menu
        dlg->ProcessWindowEvent(command);
        EXPECT_EQ(keys.Title(), hq7::kAboutTitle);
        EXPECT_FALSE(keys.TimedOut());
        const wxRect about = keys.PlacedRect();
        // The About box's horizontal centre must lie within 40 pixels of the launcher's.
        EXPECT_NEAR(about.x + about.width / 2, dlg->GetScreenRect().x + dlg->GetSize().x / 2, 40);
    }
    // Focus moves to the Wave Editor button once the modal loop is up. Enter then starts it, and
    // Escape ends the launcher with wxID_CANCEL.
    hq::ui::test::TypeIntoModal keys({{0, WXK_RETURN}, {0, WXK_ESCAPE}},
                                     [&](wxDialog&) { dlg->Button(1000)->SetFocus(); });
    EXPECT_EQ(dlg->ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(keys.TimedOut());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].front(), (folder / "Hq7Wedt").string());
    dlg->Destroy();
    Flush();
}

// The keyboard starts on the first program button that can start, so Enter
// at once starts that program (not Close).
TEST_F(Launcher, KeyboardStartsOnTheFirstProgramThatCanStart) {
    auto unit = std::make_shared<hq::EmulatedUnit>();
    CUnitBoard board(unit);
    struct Case {
        bool waveEditorThere;
        const char* program;
    };
    // Removing Hq7Wedt leaves Hq7Romf as the first program that can start, because Hq7Comp is
    // absent as well.
    for (const Case& c : {Case{true, "Hq7Wedt"}, Case{false, "Hq7Romf"}}) {
        SCOPED_TRACE(c.program);
        if (!c.waveEditorThere) fs::remove(folder / "Hq7Wedt");
        starts.clear();
        // Shown modally at once, as the program starts it.
        CHq7Dlg* dlg = Open(board, "https://example.com/support", false);
        hq::ui::test::TypeIntoModal keys({{0, WXK_RETURN}, {0, WXK_ESCAPE}});
        EXPECT_EQ(dlg->ShowModal(), wxID_CANCEL);
        EXPECT_FALSE(keys.TimedOut());
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].front(), (folder / c.program).string());
        dlg->Destroy();
        Flush();
    }
}

}  // namespace
