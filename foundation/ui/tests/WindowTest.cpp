#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "MaximizedFrame.h"
#include "WxTestEnv.h"
#include "hq/ui/LevelBar.h"
#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/MainFrame.h"
#include "hq/ui/PersistentFrame.h"
#include "hq/ui/Profile.h"
#include "hq/ui/StartProgram.h"
#include "hq/ui/StreamPump.h"
#include "hq/ui/WxChooser.h"
#include "hq/ui/WxPrompt.h"

namespace {

using namespace hq::ui;
using hq::ui::test::Flush;

const auto* const env =
    testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

class Frames : public testing::Test {
protected:
    void SetUp() override {
        InitProfile("Hq7UiTest");
        wxConfigBase::Get()->DeleteAll();
        InitProfile("Hq7UiTest");
    }
    // Opens a frame, returns the placement it asked for when shown (read
    // before any event: a window manager may place a new window elsewhere)
    // and closes it; `closedAt` is where it was when it closed, the
    // placement it saves.
    static wxRect OpenAndClose(const std::function<void(CPersistentFrame*)>& change = {},
                               wxRect* closedAt = nullptr) {
        auto* frame = new CPersistentFrame("Test");
        frame->Show();
        const wxRect shown = frame->GetRect();
        Flush();
        if (change) change(frame);
        hq::ui::test::WaitUntilPlaced(frame);
        if (closedAt) *closedAt = frame->GetRect();
        frame->Close(true);
        Flush();
        return shown;
    }
    static std::string Saved(const wxRect& r) {
        return wxString::Format("%04d %04d %04d %04d", r.x, r.y, r.x + r.width, r.y + r.height).utf8_string();
    }
};

TEST_F(Frames, FirstRunOpensAtTheDefaultAndPlacementComesBack) {
    wxRect closedAt;
    EXPECT_EQ(OpenAndClose({}, &closedAt), wxRect(10, 10, 490, 390));
    EXPECT_EQ(closedAt.GetSize(), wxSize(490, 390));
    // "0010 0010 0500 0400" on a bare display.
    EXPECT_EQ(GetProfileString(kWindowSizeSection, kRectKey), Saved(closedAt));
    EXPECT_EQ(GetProfileInt(kWindowSizeSection, kIconKey, -1), 0);
    EXPECT_EQ(GetProfileInt(kWindowSizeSection, kMaxKey, -1), 0);

    OpenAndClose([](CPersistentFrame* f) { f->SetSize(100, 50, 300, 200); });
    EXPECT_EQ(GetProfileString(kWindowSizeSection, kRectKey), "0100 0050 0400 0250");
    EXPECT_EQ(OpenAndClose(), wxRect(100, 50, 300, 200));
}

// Where the window is once the window manager has placed it (under
// openbox as on a bare display): where it was left, or the first-run
// rectangle.
TEST_F(Frames, OpensWhereItWasLeftOnTheScreen) {
    struct Case {
        const char* saved;  // "" for a first run
        wxRect placed;
    };
    for (const Case& c : {Case{"", wxRect(10, 10, 490, 390)}, Case{"0300 0200 0940 0700", wxRect(300, 200, 640, 500)},
                          Case{"0050 0400 0550 0700", wxRect(50, 400, 500, 300)}}) {
        SCOPED_TRACE(c.saved);
        WriteProfileString(kWindowSizeSection, kRectKey, c.saved);
        wxRect closedAt;
        OpenAndClose({}, &closedAt);
        EXPECT_EQ(closedAt, c.placed);
    }
}

TEST_F(Frames, DamagedOrUnreachablePlacementGivesTheDefault) {
    for (const char* text : {"0100 0050", "0100 0050 04x0 0250", "9000 9000 9400 9300",
                             "-8000 0010 -7000 0400", "0400 0050 0100 0250"}) {
        SCOPED_TRACE(text);
        WriteProfileString(kWindowSizeSection, kRectKey, text);
        EXPECT_EQ(OpenAndClose(), wxRect(10, 10, 490, 390));
    }
}

// A window closed maximized opens maximized again and un-maximizes to the
// place and size the user last gave it, which is what it saves: the plain
// frame and each program's main frame.
TEST_F(Frames, ClosedMaximizedComesBackMaximizedAndUnMaximizesToItsNormalRectangle) {
    struct Case {
        const char* frame;
        std::function<CPersistentFrame*()> make;
    };
    const Case cases[] = {
        {"persistent frame", [] { return new CPersistentFrame("Test"); }},
        {"Hq7Wedt", [] { return new CMainFrame("Hq7Wedt", {WaveEditorFrameLayout(), {}, {}}); }},
        {"Hq7Comp", [] { return new CMainFrame("Hq7Comp", {CompositeFrameLayout(), {}, {}}); }},
        {"Hq7Romf", [] { return new CMainFrame("Hq7Romf", {RomFileFrameLayout(), {}, {}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        CPersistentFrame* frame = nullptr;
        hq::ui::test::ExpectMaximizedRoundTrip(
            [&] {
                frame = c.make();
                frame->Show();
                return frame;
            },
            [&] {
                frame->Close(true);
                Flush();
            },
            wxRect(150, 100, 640, 480), std::string("frame-maximized-") + c.frame);
    }
}

// The frame's place after the user moved it, as another program moves it
// (a move of the program's window that the window manager makes a move of
// its frame), while a dialog of the program has told wxWidgets a
// decoration of its own: wxWidgets works out the place of every window
// decorated alike from the decoration it last heard of.  The frame saves
// the place of the window manager's frame, whatever it was told.
class FrameMoved : public Frames {
protected:
    void SetUp() override {
        Frames::SetUp();
        frame_ = new CPersistentFrame("Test");
        frame_->Show();
        ASSERT_TRUE(hq::ui::test::WaitUntilPlaced(frame_));
        // Decorated as the progress windows are.
        dialog_ = new wxDialog(frame_, wxID_ANY, "Work", wxDefaultPosition, wxDefaultSize, wxCAPTION);
    }
    void TearDown() override {
        if (frame_) Close();
    }
    // Moves the frame to `place` and waits until the program has taken the
    // move: where the window manager has the frame.
    wxRect Move(const wxPoint& place) {
        hq::ui::test::MoveFromOutside(frame_, place);
        EXPECT_TRUE(hq::ui::test::PumpUntil([&] { return hq::ui::test::FrameOnScreen(frame_).GetPosition() == place; }))
            << "the window manager did not move the frame";
        EXPECT_TRUE(hq::ui::test::WaitUntilPlaced(frame_));
        return hq::ui::test::FrameOnScreen(frame_);
    }
    // Closes the frame: the rectangle it saved.
    std::string Close() {
        std::exchange(frame_, nullptr)->Close(true);
        Flush();
        return GetProfileString(kWindowSizeSection, kRectKey);
    }

    CPersistentFrame* frame_ = nullptr;
    wxDialog* dialog_ = nullptr;  // goes with the frame
};

// Hidden again once the window manager had framed and mapped it, before
// the program took the map (the progress window of work that ended at
// once, on a busy machine): the window manager then lets the dialog go and
// tells it has no decoration, of a window hidden, which wxWidgets, taking
// the late map as the dialog shown again, would hear.
TEST_F(FrameMoved, AfterADialogHiddenBeforeTheProgramTookItsMap) {
    dialog_->Show();
    ASSERT_TRUE(hq::ui::test::WaitUntilMappedUnseen(dialog_)) << "the window manager did not map the dialog";
    dialog_->Hide();
    // The window manager hears of it before the move.
    hq::ui::test::SyncWithDisplay();
    const wxRect moved = Move({224, 156});
    // The dialog's decoration is not heard: the frame knows its own place.
    EXPECT_EQ(hq::ui::test::SavedRect(frame_->GetRect()), hq::ui::test::SavedRect(moved));
    EXPECT_EQ(Close(), hq::ui::test::SavedRect(moved));
}

// A window manager that decorates the dialog otherwise than the frame
// (one that draws dialogs without a border) tells so while it shows.
TEST_F(FrameMoved, WhileADialogShowsWithADecorationOfItsOwn) {
    dialog_->Show();
    ASSERT_TRUE(hq::ui::test::WaitUntilPlaced(dialog_));
    hq::ui::test::TellDecoration(dialog_, 0, 0, 0, 0);
    Flush();
    const wxRect moved = Move({224, 156});
    EXPECT_EQ(Close(), hq::ui::test::SavedRect(moved));
}

// Moved by the user as soon as the window manager had framed and mapped
// it, before the program took any of that (a program busy starting on a
// loaded machine), a frame saves the place it was moved to.
TEST_F(FrameMoved, BeforeTheProgramTookItsFraming) {
    auto* late = new CPersistentFrame("Late");
    late->Show();
    ASSERT_TRUE(hq::ui::test::WaitUntilMappedUnseen(late)) << "the window manager did not map the frame";
    const wxPoint place(224, 156);
    hq::ui::test::MoveFromOutside(late, place);
    ASSERT_TRUE(hq::ui::test::LookUntil([&] { return hq::ui::test::FrameOnScreen(late).GetPosition() == place; }))
        << "the window manager did not move the frame";
    EXPECT_TRUE(hq::ui::test::WaitUntilPlaced(late));
    const wxRect moved = hq::ui::test::FrameOnScreen(late);
    late->Close(true);
    Flush();
    EXPECT_EQ(GetProfileString(kWindowSizeSection, kRectKey), hq::ui::test::SavedRect(moved));
}

TEST_F(Frames, MainFrameHasTheProgramsBarsAndKeepsTheirState) {
    MainFrameSpec spec{RomFileFrameLayout(), {}, {}};
    wxBitmap tool(16, 16);
    spec.tools.push_back({wxID_OPEN, tool, "Open", "Open a worksheet", false});
    spec.tools.push_back({wxID_SEPARATOR, {}, {}, {}, false});
    spec.tools.push_back({wxID_SAVE, tool, "Save", "Save the worksheet", false});

    auto* frame = new CMainFrame("Hq7Romf", spec);
    EXPECT_EQ(frame->toolBar->GetLabel(), "Hq7Romf Tool");
    EXPECT_EQ(frame->toolBar->GetToolsCount(), 3u);
    EXPECT_EQ(frame->toolBar->GetToolShortHelp(wxID_SAVE), "Save");
    EXPECT_EQ(frame->toolBar->GetToolLongHelp(wxID_OPEN), "Open a worksheet");
    ASSERT_EQ(frame->statusBar->GetFieldsCount(), 3);
    EXPECT_EQ(frame->statusBar->GetStatusText(0), "");
    EXPECT_EQ(frame->statusBar->GetStatusText(1), "LSI");
    EXPECT_EQ(frame->statusBar->GetStatusText(2), "ROMSIZE");
    frame->Show();
    Flush();
    frame->ShowToolBar(false);
    frame->Close(true);
    Flush();
    EXPECT_EQ(GetProfileInt(kBarStateSection, kToolBarKey, -1), 0);
    EXPECT_EQ(GetProfileInt(kBarStateSection, kStatusBarKey, -1), 1);

    auto* again = new CMainFrame("Hq7Romf", {WaveEditorFrameLayout(), {}, {}});
    again->Show();
    Flush();
    EXPECT_FALSE(again->toolBar->IsShown());
    EXPECT_TRUE(again->statusBar->IsShown());
    EXPECT_EQ(again->statusBar->GetFieldsCount(), 5);
    again->Close(true);
    Flush();
}

// Each program's frame shows its tool bar's title and its status panes.
TEST_F(Frames, EachProgramsFrameShowsItsToolBarTitleAndPanes) {
    struct Case {
        const char* program;
        FrameLayout layout;
        const char* toolBar;
        std::vector<std::string> panes;
    };
    for (const Case& c : {Case{"Hq7Wedt", WaveEditorFrameLayout(), "Hq7Wedt Tool", std::vector<std::string>(5)},
                          Case{"Hq7Comp", CompositeFrameLayout(), "Hq7Comp Tool", std::vector<std::string>(6)},
                          Case{"Hq7Romf", RomFileFrameLayout(), "Hq7Romf Tool", {"", "LSI", "ROMSIZE"}}}) {
        SCOPED_TRACE(c.program);
        auto* frame = new CMainFrame(c.program, {c.layout, {}, {}});
        frame->Show();
        Flush();
        EXPECT_EQ(frame->toolBar->GetLabel(), c.toolBar);
        std::vector<std::string> panes;
        for (int i = 0; i < frame->statusBar->GetFieldsCount(); ++i)
            panes.push_back(frame->statusBar->GetStatusText(i).utf8_string());
        EXPECT_EQ(panes, c.panes);
        frame->Close(true);
        Flush();
    }
}

// In a window narrower than its fixed panes (composite playback's at the
// first-run size), the first pane has no room left; a menu prompt shown
// there then draws nothing, and nothing reaches the display as an invalid
// region (which the drawing library reports on stderr as a bug).
TEST_F(Frames, AFirstPaneLeftWithoutRoomTakesItsPromptsQuietly) {
    auto* frame = new CMainFrame("Hq7Comp", {CompositeFrameLayout(), {}, {-1, 88, 96, 48, 196, 88}});
    frame->Show();
    Flush();
    hq::ui::test::WaitUntilPlaced(frame);
    ASSERT_LT(frame->statusBar->GetClientSize().x, 88 + 96 + 48 + 196 + 88);
    wxRect first;
    ASSERT_TRUE(frame->statusBar->GetFieldRect(0, first));
    EXPECT_EQ(first.width, 0);
    testing::internal::CaptureStderr();
    for (const char* prompt : {"Create a new document", "Open an existing document", ""}) {
        frame->statusBar->SetStatusText(prompt, 0);
        frame->statusBar->Update();
        Flush();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    frame->Close(true);
    Flush();
}

// A unit that records the levels the output control sends.
struct RecordingOutput : OutputLevelTarget {
    std::vector<int> set, sent;
    void SetOutputLevel(int dB) override { set.push_back(dB); }
    void SendOutputLevel(int dB) override { sent.push_back(dB); }
};

wxImage PaintedBar(int peak, int width) {
    wxBitmap bitmap(width, 4, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        LevelBarWindow::PaintBar(dc, peak, wxSize(width, 4));
    }
    return bitmap.ConvertToImage();
}

TEST(LevelMeter, BarIsPaintedInItsThreeColours) {
    const wxImage full = PaintedBar(32767, 200);
    const wxImage part = PaintedBar(8192, 200);
    auto colour = [](const wxImage& img, int x) {
        return (img.GetRed(x, 2) << 16) | (img.GetGreen(x, 2) << 8) | img.GetBlue(x, 2);
    };
    EXPECT_EQ(colour(full, 0), 0x00FF00);
    EXPECT_EQ(colour(full, 159), 0x00FF00);
    EXPECT_EQ(colour(full, 160), 0xFF0000);
    EXPECT_EQ(colour(full, 199), 0xFF0000);
    EXPECT_EQ(colour(part, 49), 0x00FF00);
    EXPECT_EQ(colour(part, 50), 0xC0C0C0);
    EXPECT_EQ(colour(part, 199), 0xC0C0C0);
    EXPECT_EQ(colour(PaintedBar(-5, 200), 0), 0xC0C0C0);
}

TEST(LevelMeter, WindowMeasuresItsBarAndStaysOpen) {
    auto* dlg = new CLevelMeterDlg(nullptr);
    dlg->Show();
    Flush();
    EXPECT_EQ(dlg->GetTitle(), "Level Meter");
    const int w = dlg->levelBar->GetClientSize().x;
    EXPECT_GT(w, 100);
    EXPECT_EQ(dlg->barWidth, w + 1);
    EXPECT_EQ(dlg->markX, (w + 1) * 80 / 100);
    dlg->DrawLevel(12000);
    EXPECT_EQ(dlg->levelBar->Peak(), 12000);
    dlg->SetCurrentText("45");
    dlg->SetMaximumText("80");
    EXPECT_EQ(dlg->currentEdit->GetValue(), "45");
    EXPECT_EQ(dlg->maximumEdit->GetValue(), "80");

    for (int key : {WXK_ESCAPE, WXK_RETURN}) {
        wxKeyEvent hook(wxEVT_CHAR_HOOK);
        hook.m_keyCode = key;
        hook.SetEventObject(dlg);
        dlg->ProcessWindowEvent(hook);
        wxCommandEvent button(wxEVT_BUTTON, key == WXK_ESCAPE ? wxID_CANCEL : wxID_OK);
        dlg->ProcessWindowEvent(button);
    }
    EXPECT_FALSE(dlg->Close());
    Flush();
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_FALSE(dlg->IsBeingDeleted());
    dlg->Destroy();
    Flush();
}

TEST(LevelMeter, OutputScrollBarSetsAndSendsTheLevel) {
    RecordingOutput unit;
    auto* dlg = new CLevelMeterOutputDlg(nullptr, unit, -12);
    dlg->Show();
    Flush();
    EXPECT_EQ(unit.set, std::vector<int>{-12});
    EXPECT_TRUE(unit.sent.empty());
    EXPECT_EQ(dlg->outputEdit->GetValue(), "-12dB");
    EXPECT_EQ(dlg->outputScroll->GetRange(), 32);
    EXPECT_EQ(dlg->outputScroll->GetThumbPosition(), 31 - 6);

    auto scroll = [&](wxEventType type, int pos) {
        wxScrollEvent e(type, dlg->outputScroll->GetId(), pos, wxHORIZONTAL);
        e.SetEventObject(dlg->outputScroll);
        dlg->outputScroll->ProcessWindowEvent(e);
    };
    scroll(wxEVT_SCROLL_THUMBTRACK, 0);  // dragged to the left end
    EXPECT_EQ(dlg->outputEdit->GetValue(), "-62dB");
    EXPECT_EQ(dlg->OutputLevel(), -62);
    scroll(wxEVT_SCROLL_LINEDOWN, 0);
    scroll(wxEVT_SCROLL_PAGEDOWN, 0);
    scroll(wxEVT_SCROLL_CHANGED, 7);  // changes nothing
    EXPECT_EQ(unit.sent, (std::vector<int>{-62, -60, -58}));
    EXPECT_EQ(dlg->outputEdit->GetValue(), "-58dB");
    EXPECT_EQ(dlg->outputScroll->GetThumbPosition(), 2);
    dlg->Destroy();
    Flush();
}

TEST(Prompt, IconsButtonsAndAnswers) {
    using hq::MsgAnswer;
    using hq::MsgButtons;
    using hq::MsgIcon;
    EXPECT_EQ(MessageStyle(MsgIcon::Stop, MsgButtons::Ok), wxICON_ERROR | wxOK);
    EXPECT_EQ(MessageStyle(MsgIcon::Exclamation, MsgButtons::YesNo), wxICON_EXCLAMATION | wxYES_NO);
    EXPECT_EQ(MessageStyle(MsgIcon::Exclamation, MsgButtons::OkCancel),
              wxICON_EXCLAMATION | wxOK | wxCANCEL);
    EXPECT_EQ(MessageStyle(MsgIcon::Information, MsgButtons::Ok), wxICON_INFORMATION | wxOK);
    EXPECT_EQ(MessageStyle(MsgIcon::None, MsgButtons::YesNoCancel),
              wxYES_NO | wxCANCEL);
    EXPECT_EQ(AnswerFromId(wxID_YES), MsgAnswer::Yes);
    EXPECT_EQ(AnswerFromId(wxID_NO), MsgAnswer::No);
    EXPECT_EQ(AnswerFromId(wxID_OK), MsgAnswer::Ok);
    EXPECT_EQ(AnswerFromId(wxID_CANCEL), MsgAnswer::Cancel);
}

// Takes the text of each message box the program opens, instead of showing
// it.
class MessageCatcher : public wxModalDialogHook {
public:
    std::vector<wxString> texts;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            texts.push_back(box->GetMessage());
            return wxID_OK;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

TEST(Prompt, MessagesShowTheirDetailLinesAndNamesFromOlderFiles) {
    MessageCatcher catcher;
    catcher.Register();
    WxUserPrompt prompt;
    // A path held as Shift-JIS (an older worksheet) shows as its Japanese
    // name, not as an empty message.
    prompt.Error(" \x83\x65\x83\x58\x83\x67.pcm isn't found !\nThe file does not exist.");
    prompt.Error("File Read Error.\n/v/\xC3\xA9t\xC3\xA9.wav\nIt is cut short.");
    catcher.Unregister();
    ASSERT_EQ(catcher.texts.size(), 2u);
    EXPECT_EQ(catcher.texts[0], wxString::FromUTF8(" \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.pcm isn't found !\n"
                                                   "The file does not exist."));
    EXPECT_EQ(catcher.texts[1], wxString::FromUTF8("File Read Error.\n/v/\xC3\xA9t\xC3\xA9.wav\nIt is cut short."));
}

// A save chooser given OK as the toolkit gives it (its button, Enter or a
// double click come to the dialog as this event), first with a pattern for
// its name, then with a name.
TEST(FileChooser, APatternIsShownAsAFilterAndTheNameAfterItIsChosen) {
    const std::string filter = "Hq7 Files (*.pcm)|*.pcm|WAVE Files (*.wav)|*.wav||";
    const std::string folder = hq::ui::test::WxEnvironment::Folder().string();
    wxFileDialog dialog(nullptr, "Save As", wxString::FromUTF8(folder), wxEmptyString, WxChooserWildcard(filter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.SetFilterIndex(1);
    const wxString written = dialog.GetWildcard();
    struct Seen {
        bool open;
        int choice;
        wxString wildcard;
    };
    std::vector<Seen> seen;
    const auto ok = [&](const char* name) {
        dialog.SetFilename(name);
        ASSERT_EQ(dialog.GetPath(), wxString::FromUTF8(folder + "/" + name));
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(&dialog);
        dialog.HandleWindowEvent(event);
        seen.push_back({dialog.IsModal(), dialog.GetFilterIndex(), dialog.GetWildcard()});
    };
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The toolkit's chooser gives a path once it has taken its folder.
        dialog.SetFilename("*.RMF");
        if (!dialog.IsModal() || dialog.GetPath().empty()) return;
        user.Stop();
        ok("*.RMF");
        ok("v");
    });
    user.Start(20);
    ASSERT_EQ(ShowFileChooser(dialog), wxID_OK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].open);
    EXPECT_EQ(seen[0].choice, 2);
    EXPECT_EQ(seen[0].wildcard, written + "|*.RMF|*.RMF;*.[rR][mM][fF]");
    EXPECT_FALSE(seen[1].open);
    EXPECT_EQ(dialog.GetWildcard(), written);
    EXPECT_EQ(dialog.GetFilterIndex(), 1);
    EXPECT_EQ(SaveChooserPath(dialog, filter), folder + "/v.wav");
}

TEST(StreamPump, PumpingServesTheWindowsUntilTheProgramCloses) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    // A click queued while the stream plays (Stop) is handled by the pump.
    bool handled = false;
    frame->CallAfter([&] { handled = true; });
    EXPECT_TRUE(PumpStreamWindows());
    EXPECT_TRUE(handled);
    frame->Destroy();
    EXPECT_FALSE(PumpStreamWindows());
    Flush();
    wxTheApp->SetTopWindow(nullptr);
}

TEST(Profile, ValuesReadBackWithDefaults) {
    InitProfile("Hq7UiTest");
    EXPECT_EQ(GetProfileString("Nothing Here", "Key", "dflt"), "dflt");
    EXPECT_EQ(GetProfileInt("Nothing Here", "Key", 7), 7);
    WriteProfileString("Window Position", "Pos", "0020 0030");
    WriteProfileInt("Window Size", "Max", 1);
    WriteProfileString("Settings", "NotANumber", "abc");
    FlushProfile();
    InitProfile("Hq7UiTest");  // read again from the file
    EXPECT_EQ(GetProfileString("Window Position", "Pos"), "0020 0030");
    EXPECT_EQ(GetProfileInt("Window Size", "Max", 0), 1);
    EXPECT_EQ(GetProfileInt("Settings", "NotANumber", 5), 5);
    EXPECT_TRUE(std::filesystem::exists(hq::ui::test::WxEnvironment::Folder() / "QUVO" / "Hq7UiTest.conf"));
}

// Each argument reaches the program as it is: no shell splits or expands
// it, and the caller does not wait.
TEST(StartProgram, PassesEachArgumentAsItIs) {
    const std::filesystem::path folder = hq::ui::test::WxEnvironment::Folder() / "start program";
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / "a name with spaces; $HOME";
    hq::ui::StartProgram({"touch", target.string()});
    EXPECT_TRUE(hq::ui::test::LookUntil([&] { return std::filesystem::exists(target); }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    hq::ui::StartProgram({});  // nothing to start: nothing happens
}

}  // namespace
