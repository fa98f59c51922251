#include "MaximizedFrame.h"

#include <gtest/gtest.h>

#include <wx/config.h>

#include "Pictures.h"
#include "ProgramOnScreen.h"
#include "WxTestEnv.h"
#include "hq/ui/PersistentFrame.h"
#include "hq/ui/Placement.h"
#include "hq/ui/Profile.h"

namespace hq::ui::test {

namespace {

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
    ASSERT_TRUE(shown.WaitForWindow()) << shown.Windows() << "\n" << shown.ErrorOutput();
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

void ExpectProgramMaximizedRoundTrip(const std::filesystem::path& program, const std::vector<std::string>& args,
                                     const std::filesystem::path& folder, const wxRect& normal,
                                     const std::string& pictureName) {
    {
        ProgramOnScreen first(program, args, folder);
        ASSERT_TRUE(first.WaitForWindow()) << first.Windows() << "\n" << first.ErrorOutput();
        ASSERT_TRUE(first.WaitUntilAnswering());
        // Moved and maximized while the program gets no turn: it takes the
        // move, the maximize and the window manager's own moves and sizes
        // for it all at once, as a busy program does.
        first.Pause();
        ASSERT_TRUE(first.MoveFrameTo(normal)) << "the window manager did not put the window where it was asked";
        ASSERT_TRUE(first.Maximize(true)) << "the window manager did not maximize the window";
        first.Resume();
        ASSERT_TRUE(first.WaitUntilAnswering());
        first.PressCloseBox();
        ASSERT_EQ(first.WaitForExit(), 0) << first.ErrorOutput();
        EXPECT_EQ(first.Setting(kWindowSizeSection, kRectKey), SavedRect(normal)) << "closed maximized";
        EXPECT_EQ(first.Setting(kWindowSizeSection, kMaxKey), "1");
    }
    ProgramOnScreen again(program, args, folder);
    ASSERT_TRUE(again.WaitForWindow()) << again.Windows() << "\n" << again.ErrorOutput();
    EXPECT_TRUE(again.WaitUntilStill([&] { return again.IsMaximized(); })) << "opened again";
    EXPECT_TRUE(again.WaitUntilPainted()) << "opened maximized";
    KeepPicture(ScreenPicture(), pictureName + "-opened-maximized");
    EXPECT_TRUE(again.Maximize(false));
    EXPECT_TRUE(again.WaitUntilStill([&] { return again.FrameRect() == normal; }));
    EXPECT_EQ(again.FrameRect(), normal) << "un-maximized";
    EXPECT_TRUE(again.WaitUntilPainted()) << "un-maximized";
    KeepPicture(ScreenPicture(), pictureName + "-un-maximized");
    again.PressCloseBox();
    ASSERT_EQ(again.WaitForExit(), 0) << again.ErrorOutput();
    EXPECT_EQ(again.Setting(kWindowSizeSection, kRectKey), SavedRect(normal)) << "closed after un-maximizing";
    EXPECT_EQ(again.Setting(kWindowSizeSection, kMaxKey), "0");

    // Closed normal, it opens where it was.
    ProgramOnScreen last(program, args, folder);
    ASSERT_TRUE(last.WaitForWindow()) << last.Windows() << "\n" << last.ErrorOutput();
    EXPECT_TRUE(last.WaitUntilStill([&] { return last.FrameRect() == normal; }));
    EXPECT_EQ(last.FrameRect(), normal) << "opened after closing normal";
    last.PressCloseBox();
    EXPECT_EQ(last.WaitForExit(), 0) << last.ErrorOutput();
}

}  // namespace hq::ui::test
