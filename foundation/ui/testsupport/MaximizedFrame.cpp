#include "MaximizedFrame.h"

#include <gtest/gtest.h>

#include <wx/config.h>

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

std::string Saved(const wxRect& r) { return FormatRect({r.x, r.y, r.x + r.width, r.y + r.height}); }

}  // namespace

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
    EXPECT_EQ(GetProfileString(kWindowSizeSection, kRectKey), Saved(normal)) << "closed maximized";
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
    EXPECT_EQ(GetProfileString(kWindowSizeSection, kRectKey), Saved(normal)) << "closed after un-maximizing";
    EXPECT_EQ(GetProfileInt(kWindowSizeSection, kMaxKey, -1), 0);
}

}  // namespace hq::ui::test
