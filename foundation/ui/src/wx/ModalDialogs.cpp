#include "hq/ui/ModalDialogs.h"

#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "hq/ui/KeyRouting.h"
#include "hq/ui/Screens.h"

namespace hq::ui {

namespace {

#ifdef __WXGTK__
// Under a window manager that reports frame extents, the first Show() of a
// top-level window only asks for them; the window is mapped once the
// answer comes.  A box mapped before then is stacked below its owner when
// the owner follows, so it waits until the owner is mapped.
struct DeferredShow : wxTopLevelWindow {
    static bool Pending(wxTopLevelWindow* window) {
        constexpr auto deferred = &DeferredShow::m_deferShow;
        return window->IsShown() && window->*deferred;
    }
};
#endif

bool OwnerStillBeingMapped([[maybe_unused]] wxTopLevelWindow* owner) {
#ifdef __WXGTK__
    return DeferredShow::Pending(owner);
#else
    return false;
#endif
}

// Lets the display's events through until `owner` is mapped (at most two
// seconds: a window manager that never answers does not hold the box).
void WaitUntilMapped(wxTopLevelWindow* owner) {
    wxWeakRef<wxTopLevelWindow> window(owner);
    std::unique_ptr<wxEventLoopBase> temporary;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {  // at start-up, before the program's event loop runs
        temporary.reset(new wxEventLoop);
        loop = temporary.get();
    }
    wxEventLoopActivator activate(loop);
    const wxStopWatch clock;
    while (window && OwnerStillBeingMapped(window.get()) && clock.Time() < 2000) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        wxMilliSleep(5);
    }
}

// Centres a modal dialog on its owner and raises it once it is on the
// screen, whatever the window manager did meanwhile: the first window of a
// kind is mapped only after the window manager has told its frame size, and
// may be placed by it at the corner of the screen.  It goes on centring it
// while the two settle (CentreWhileSettling).
class Placer {
public:
    explicit Placer(wxDialog* dialog) : dialog_(dialog), centring_(dialog) {
        dialog_->Bind(wxEVT_IDLE, &Placer::OnIdle, this);
    }
    ~Placer() { Stop(); }
    Placer(const Placer&) = delete;
    Placer& operator=(const Placer&) = delete;

private:
    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        if (!dialog_->IsShown() || OwnerStillBeingMapped(dialog_)) return;
        const bool settling = centring_.Update();
        if (!raised_) {
            raised_ = true;
            dialog_->Raise();
        }
        if (!settling) Stop();
    }

    void Stop() {
        if (bound_) dialog_->Unbind(wxEVT_IDLE, &Placer::OnIdle, this);
        bound_ = false;
    }

    wxDialog* dialog_;
    bool bound_ = true;
    bool raised_ = false;
    CentreWhileSettling centring_;
};

class DialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        auto* owner = dynamic_cast<wxTopLevelWindow*>(
            dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr);
        open_.push_back({dialog, std::make_unique<FocusKeeper>(owner),
                         std::make_unique<Placer>(dialog)});
        if (owner && OwnerStillBeingMapped(owner)) WaitUntilMapped(owner);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            if (it->dialog != dialog) continue;
            std::unique_ptr<FocusKeeper> keeper = std::move(it->keeper);
            open_.erase(std::next(it).base());
            keeper->Restore();
            return;
        }
    }

private:
    struct Open {
        wxDialog* dialog;
        std::unique_ptr<FocusKeeper> keeper;
        std::unique_ptr<Placer> placer;
    };
    std::vector<Open> open_;
};

}  // namespace

void KeepDialogsWithTheirOwner() {
    TrackFocus();
    static DialogHook* hook = [] {
        auto* created = new DialogHook;
        created->Register();
        return created;
    }();
    (void)hook;
}

}  // namespace hq::ui
