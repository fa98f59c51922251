#include "MaximizedFrame.h"

#include <gtest/gtest.h>

#include <wx/config.h>

#include "LateWindowManager.h"
#include "Pictures.h"
#include "ProgramOnScreen.h"
#include "WxTestEnv.h"
#include "hq/ui/PersistentFrame.h"
#include "hq/ui/Placement.h"
#include "hq/ui/Profile.h"

namespace hq::ui::test {

namespace {

// What the program's title holds once it has opened the document it was
// started on, its first argument: the document's file name.  Until then
// the work of opening may still show its progress window.
std::string OpenedTitle(const std::vector<std::string>& args) {
    return args.empty() ? std::string() : std::filesystem::path(args.front()).filename().string();
}

// Waits until the window is on the screen, `wanted` holds and the window
// stands still.
void WaitFor(CPersistentFrame* frame, const std::function<bool()>& wanted) {
    PumpUntil([&] { return frame->IsShownOnScreen() && wanted(); });
    WaitUntilPlaced(frame);
}

}  // namespace

std::string SavedRect(const wxRect& r) { return FormatRect({r.x, r.y, r.x + r.width, r.y + r.height}); }

void ExpectMaximizedRoundTrip(const std::function<CPersistentFrame*()>& open, const std::function<void()>& close,
                              const wxRect& normal, const std::string& pictureName) {
    // A first run: no placement saved.
    wxConfigBase::Get()->DeleteGroup("/" + wxString(kWindowSizeSection));
    CPersistentFrame* frame = open();
    WaitFor(frame, [] { return true; });
    frame->SetSize(normal);
    WaitFor(frame, [&] { return frame->GetRect() == normal; });
    ASSERT_EQ(frame->GetRect(), normal) << "the window manager did not put the window where it was asked";
    frame->Maximize(true);
    WaitFor(frame, [&] { return frame->IsMaximized(); });
    ASSERT_TRUE(frame->IsMaximized()) << "the window manager did not maximize the window";
    close();
    EXPECT_EQ(GetProfileString(kWindowSizeSection, kRectKey), SavedRect(normal)) << "closed maximized";
    EXPECT_EQ(GetProfileInt(kWindowSizeSection, kMaxKey, -1), 1);
    EXPECT_EQ(GetProfileInt(kWindowSizeSection, kIconKey, -1), 0);

    frame = open();
    WaitFor(frame, [&] { return frame->IsMaximized(); });
    EXPECT_TRUE(frame->IsMaximized()) << "opened again";
    Shot(pictureName + "-opened-maximized");
    frame->Maximize(false);
    WaitFor(frame, [&] { return !frame->IsMaximized() && frame->GetRect() == normal; });
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_EQ(frame->GetRect(), normal) << "un-maximized";
    Shot(pictureName + "-un-maximized");
    close();
    EXPECT_EQ(GetProfileString(kWindowSizeSection, kRectKey), SavedRect(normal)) << "closed after un-maximizing";
    EXPECT_EQ(GetProfileInt(kWindowSizeSection, kMaxKey, -1), 0);
}

void ExpectProgramSizedQuietly(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::filesystem::path& folder, const wxRect& normal) {
    ProgramOnScreen shown(program, args, folder);
    ASSERT_TRUE(shown.WaitForWindow(OpenedTitle(args))) << shown.Windows() << "\n" << shown.ErrorOutput();
    ASSERT_TRUE(shown.WaitUntilAnswering());
    ASSERT_TRUE(shown.MoveFrameTo(normal));
    // As small as the window manager lets it be.
    shown.AskFrameAt(wxRect(normal.GetPosition(), wxSize(40, 40)));
    EXPECT_TRUE(shown.WaitUntilStill([&] { return shown.FrameRect() != normal; }));
    EXPECT_TRUE(shown.MoveFrameTo(normal));
    EXPECT_TRUE(shown.Maximize(true));
    EXPECT_TRUE(shown.Maximize(false));
    shown.PressCloseBox();
    // Ended, the program has handled every change of its size.
    ASSERT_EQ(shown.WaitForExit(), 0) << shown.ErrorOutput();
    EXPECT_EQ(shown.ErrorOutput().find("Gtk-CRITICAL"), std::string::npos) << shown.ErrorOutput();
}

namespace {

// The program started with `args` (its settings in `folder`), its frame
// put at `normal` and maximized through the window manager, and then
// minimized when `minimize` is set, while the program gets no turn (it
// takes all at once, as a busy program does), and closed by its close
// box: it saves `normal`, the maximized state and whether it was
// minimized.
void CloseProgramMaximized(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::filesystem::path& folder, const wxRect& normal, bool minimize = false) {
    ProgramOnScreen first(program, args, folder);
    ASSERT_TRUE(first.WaitForWindow(OpenedTitle(args))) << first.Windows() << "\n" << first.ErrorOutput();
    ASSERT_TRUE(first.WaitUntilAnswering());
    first.Pause();
    ASSERT_TRUE(first.MoveFrameTo(normal)) << "the window manager did not put the window where it was asked";
    ASSERT_TRUE(first.Maximize(true)) << "the window manager did not maximize the window";
    if (minimize) {
        ASSERT_TRUE(first.Minimize(true)) << "the window manager did not minimize the window";
    }
    first.Resume();
    ASSERT_TRUE(first.WaitUntilAnswering());
    first.PressCloseBox();
    ASSERT_EQ(first.WaitForExit(), 0) << first.ErrorOutput();
    EXPECT_EQ(first.Setting(kWindowSizeSection, kRectKey), SavedRect(normal)) << "closed maximized";
    EXPECT_EQ(first.Setting(kWindowSizeSection, kMaxKey), "1");
    EXPECT_EQ(first.Setting(kWindowSizeSection, kIconKey), minimize ? "1" : "0");
}

// `again`, started after CloseProgramMaximized (its title holding `titled`
// once it has opened its document), opens maximized, un-maximizes to
// `normal` and, closed, saves it with the normal state.  Pictures
// `pictureName`-... of both, when one is given.
void ExpectReopenedMaximized(ProgramOnScreen& again, const std::string& titled, const wxRect& normal,
                             const std::string& pictureName) {
    ASSERT_TRUE(again.WaitForWindow(titled)) << again.Windows() << "\n" << again.ErrorOutput();
    EXPECT_TRUE(again.WaitUntilStill([&] { return again.IsMaximized(); })) << "opened again";
    EXPECT_TRUE(again.WaitUntilPainted()) << "opened maximized";
    if (!pictureName.empty()) KeepPicture(ScreenPicture(), pictureName + "-opened-maximized");
    EXPECT_TRUE(again.Maximize(false));
    EXPECT_TRUE(again.WaitUntilStill([&] { return again.FrameRect() == normal; }));
    EXPECT_EQ(again.FrameRect(), normal) << "un-maximized";
    EXPECT_TRUE(again.WaitUntilPainted()) << "un-maximized";
    if (!pictureName.empty()) KeepPicture(ScreenPicture(), pictureName + "-un-maximized");
    again.PressCloseBox();
    ASSERT_EQ(again.WaitForExit(), 0) << again.ErrorOutput();
    EXPECT_EQ(again.Setting(kWindowSizeSection, kRectKey), SavedRect(normal)) << "closed after un-maximizing";
    EXPECT_EQ(again.Setting(kWindowSizeSection, kMaxKey), "0");
    EXPECT_EQ(again.Setting(kWindowSizeSection, kIconKey), "0");
}

}  // namespace

void ExpectProgramMaximizedRoundTrip(const std::filesystem::path& program, const std::vector<std::string>& args,
                                     const std::filesystem::path& folder, const wxRect& normal,
                                     const std::string& pictureName) {
    CloseProgramMaximized(program, args, folder, normal);
    if (testing::Test::HasFatalFailure()) return;
    {
        ProgramOnScreen again(program, args, folder);
        ExpectReopenedMaximized(again, OpenedTitle(args), normal, pictureName);
        if (testing::Test::HasFatalFailure()) return;
    }

    // Closed normal, it opens where it was.
    ProgramOnScreen last(program, args, folder);
    ASSERT_TRUE(last.WaitForWindow(OpenedTitle(args))) << last.Windows() << "\n" << last.ErrorOutput();
    EXPECT_TRUE(last.WaitUntilStill([&] { return last.FrameRect() == normal; }));
    EXPECT_EQ(last.FrameRect(), normal) << "opened after closing normal";
    last.PressCloseBox();
    EXPECT_EQ(last.WaitForExit(), 0) << last.ErrorOutput();
}

void ExpectProgramMinimizedFromMaximizedRoundTrip(const std::filesystem::path& program,
                                                  const std::vector<std::string>& args,
                                                  const std::filesystem::path& folder, const wxRect& normal,
                                                  const std::string& pictureName) {
    CloseProgramMaximized(program, args, folder, normal, true);
    if (testing::Test::HasFatalFailure()) return;
    ProgramOnScreen again(program, args, folder);
    ASSERT_TRUE(again.WaitForMinimizedWindow(OpenedTitle(args)))
        << "opened again; on the screen: " << again.Windows() << "\n" << again.ErrorOutput();
    KeepPicture(ScreenPicture(), pictureName + "-opened-minimized");
    ASSERT_TRUE(again.Minimize(false)) << "the window manager did not bring the window back";
    ExpectReopenedMaximized(again, OpenedTitle(args), normal, pictureName);
}

void ExpectProgramReopenedMaximizedWithALateWindowManager(const std::filesystem::path& program,
                                                          const std::vector<std::string>& args,
                                                          const std::filesystem::path& folder, const wxRect& normal) {
    CloseProgramMaximized(program, args, folder, normal);
    if (testing::Test::HasFatalFailure()) return;
    LateWindowManager late;
    ASSERT_TRUE(late.IsHeld()) << "no window manager to hold (HQ_WINDOW_MANAGER_PID): "
                                  "run under tools/with-window-manager";
    ProgramOnScreen again(program, args, folder);
    ASSERT_TRUE(late.AnswerLate()) << "the program never asked for its frame's size";
    ExpectReopenedMaximized(again, OpenedTitle(args), normal, "");
}

}  // namespace hq::ui::test
