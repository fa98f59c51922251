#include "hq/ui/PersistentFrame.h"

#include <vector>

#include "Toolkit.h"
#include "hq/ui/Profile.h"
#include "hq/ui/Screens.h"

using namespace hq::ui;

CPersistentFrame::CPersistentFrame(const wxString& title, long style)
    // No position yet: the one restored on the first Show() is then always
    // a move, which the window manager is asked for (a window that never
    // asked for its place is put where the window manager likes).
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition,
              wxSize(kDefaultFrameRect.Width(), kDefaultFrameRect.Height()), style) {
    Bind(wxEVT_CLOSE_WINDOW, &CPersistentFrame::OnClose, this);
    // The normal rectangle is learnt from the window manager's frame alone
    // (FollowNormalFrame, from the first show on), never from the window's
    // own moves: wxWidgets works the window's place out from the inside's
    // corner and the decoration it last heard of for any window decorated
    // alike, which a dialog of the program can have told otherwise.
    Bind(wxEVT_MAXIMIZE, [this](wxMaximizeEvent& e) {
        wasMaximized_ = true;
        e.Skip();
    });
    Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& e) {
        if (e.IsIconized()) {
            wasMaximized_ = IsMaximized() || wasMaximized_;
        } else {
            wasMaximized_ = IsMaximized();
        }
        e.Skip();
    });
}

void CPersistentFrame::NoteNormalRect(const wxRect& r) {
    normalRect_ = {r.x, r.y, r.x + r.width, r.y + r.height};
    wasMaximized_ = false;
}

bool CPersistentFrame::Show(bool show) {
    if (!show || !firstActivation) return wxFrame::Show(show);
    RestorePlacement();
    return true;
}

void CPersistentFrame::RestorePlacement() {
    WindowRect rect = kDefaultFrameRect;
    const std::string text = GetProfileString(kWindowSizeSection, kRectKey);
    if (!text.empty()) rect = ParseRect(text).value_or(kDefaultFrameRect);
    const std::vector<WindowRect> screens = ScreenRects();
    if (!screens.empty()) rect = ReachableOr(rect, kDefaultFrameRect, screens);

    SavedState saved;
    saved.icon = GetProfileInt(kWindowSizeSection, kIconKey, 0) != 0;
    saved.max = GetProfileInt(kWindowSizeSection, kMaxKey, 0) != 0;
    const RestorePlan plan = PlanRestore(saved);

    LoadBarState();
    normalRect_ = rect;
    wasMaximized_ = plan.restoreToMaximized;
    SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    // Mapped at its place and size, the window is where the window manager
    // puts it, and un-maximizes to that rectangle.
    SizeBeforeFirstShow(this);
    FollowNormalFrame(this, [this](const wxRect& frame) { NoteNormalRect(frame); });
    firstActivation = false;
    switch (plan.show) {
        case ShowState::Maximized:
            Maximize(true);
            wxFrame::Show(true);
            break;
        case ShowState::Minimized:
            if (plan.restoreToMaximized) Maximize(true);
            Iconize(true);
            wxFrame::Show(true);
            break;
        default:
            wxFrame::Show(true);
            break;
    }
    AwaitFrameSize(this);
}

void CPersistentFrame::SavePlacement() {
    if (firstActivation) return;  // never shown: nothing to remember
    ShowState state = ShowState::Normal;
    if (!IsShown())
        state = ShowState::Hidden;
    else if (IsIconized())
        state = ShowState::Minimized;
    else if (IsMaximized())
        state = ShowState::Maximized;
    const SavedState saved = StateToSave(state, wasMaximized_);
    WriteProfileString(kWindowSizeSection, kRectKey, FormatRect(normalRect_));
    WriteProfileInt(kWindowSizeSection, kIconKey, saved.icon ? 1 : 0);
    WriteProfileInt(kWindowSizeSection, kMaxKey, saved.max ? 1 : 0);
    SaveBarState();
    FlushProfile();
}

void CPersistentFrame::OnClose(wxCloseEvent& event) {
    SavePlacement();
    event.Skip();
}
