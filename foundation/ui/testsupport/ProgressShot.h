// Pictures of a progress window while its work runs.  Armed before a long
// command starts, a ProgressShot watches for the runner's progress window
// (from a timer, which the runner's rounds serve) and takes pictures of the
// screen on a thread of its own, so that the window thread goes on as in
// use.  Afterwards Check() looks at the window's client area and its bar in
// each picture: a client area of one colour (unpainted, black), a bar
// without its fill or a window off the centre of its owner fails.  The
// pictures are kept in HQ_TEST_PICTURES when it is set.
// A picture is taken only once the bar has painted the fill it is to show,
// through the program's own handling of its window's events, and the
// display has drawn what was painted: on a busy machine the window is on
// the screen before it has painted.
// Work that reports its steps on its worker and would end too soon for its
// pictures is held from half way (the worker waits in its step, the window
// thread goes on) until they are taken, for at most kLongestHold: so the
// check does not depend on the machine's speed.
// Pictures of what the window does after an event the test makes (the
// window asked to close) wait for it: From() names when they may be taken.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "Pictures.h"
#include "WxTestEnv.h"
#include "hq/ui/LongWorkWindow.h"
#include "hq/ui/ProgressBar.h"
#include "hq/ui/Screens.h"

namespace hq::ui::test {

class ProgressShot {
public:
    // Pictures at these times after the progress window was first seen.
    explicit ProgressShot(std::string name,
                          std::vector<std::chrono::milliseconds> after = {std::chrono::milliseconds(300),
                                                                          std::chrono::milliseconds(900)})
        : name_(std::move(name)), after_(std::move(after)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Watch(); });
        timer_.Start(5);
        const auto until = std::chrono::steady_clock::now() + kLongestHold;
        SharedProgress::SetStepWatch([this, until](const SharedProgress::Shown& shown) {
            const auto holdUntil = [until](const std::atomic<bool>& done) {
                while (!done.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            };
            if (shown.range <= 0) return;
            if (gated_ && shown.pos * 4 >= shown.range) holdUntil(opened_);
            if (shown.pos * 2 >= shown.range) holdUntil(taken_);
        });
    }
    ~ProgressShot() {
        SharedProgress::SetStepWatch({});
        timer_.Stop();
        if (wxWindow* bar = watchedBar_.get()) bar->Unbind(wxEVT_PAINT, &ProgressShot::OnBarPaint, this);
        for (Shot& s : shots_)
            if (s.taker.valid()) s.taker.wait();
    }
    ProgressShot(const ProgressShot&) = delete;
    ProgressShot& operator=(const ProgressShot&) = delete;

    // Pictures only once `ready` holds (asked on the window thread, as the
    // runner's rounds serve the watch): the work is held from a quarter of
    // the way until then, and each picture waits until the bar has moved on
    // from where it stood at that moment; Check() looks that it has in the
    // picture too.  Called before the work starts.
    void From(std::function<bool()> ready) {
        from_ = std::move(ready);
        gated_ = true;
    }

    // The window's title as it was seen ("" when it never showed).
    const wxString& Title() const { return title_; }
    std::size_t Pictures() const { return shots_.size(); }

    // Checks every picture taken; at least `least` must have been taken.
    void Check(std::size_t least = 1) {
        SharedProgress::SetStepWatch({});
        timer_.Stop();
        EXPECT_GE(shots_.size(), least) << name_ << ": the progress window was not seen long enough";
        const wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        for (std::size_t i = 0; i < shots_.size(); ++i) {
            Shot& s = shots_[i];
            if (!s.taker.valid()) continue;  // checked before
            const wxImage picture = s.taker.get();
            const std::string file = name_ + "_" + std::to_string(i + 1);
            SCOPED_TRACE(file);
            KeepPicture(picture, file);
            // Over the middle of its owner, where the screen lets it be.
            const wxRect& w = s.window;
            const wxRect& o = s.owner;
            const wxRect centred(o.x + (o.width - w.width) / 2, o.y + (o.height - w.height) / 2, w.width, w.height);
            if (!o.IsEmpty() && centred.x >= 0 && centred.y >= 0) {
                EXPECT_NEAR(w.x, centred.x, 2) << "the progress window is off its owner's centre";
                EXPECT_NEAR(w.y, centred.y, 2) << "the progress window is off its owner's centre";
            }
            ASSERT_TRUE(picture.IsOk()) << "the screen could not be read";
            const wxRect screen(0, 0, picture.GetWidth(), picture.GetHeight());
            // The client area: painted means more than one colour, and no
            // colour (the black of an unpainted window) over most of it.
            std::map<unsigned long, int> counts;
            const wxRect client = s.client.Intersect(screen);
            for (int y = client.y; y < client.GetBottom(); ++y)
                for (int x = client.x; x < client.GetRight(); ++x)
                    ++counts[(picture.GetRed(x, y) << 16) | (picture.GetGreen(x, y) << 8) | picture.GetBlue(x, y)];
            int most = 0;
            unsigned long mostColour = 0;
            for (const auto& [colour, n] : counts) {
                if (n > most) {
                    most = n;
                    mostColour = colour;
                }
            }
            const int area = std::max(client.width * client.height, 1);
            EXPECT_GE(counts.size(), 3u) << "the progress window's client area is of one colour";
            EXPECT_FALSE(mostColour == 0 && most * 2 > area) << "the progress window is black";
            // The bar: its fill shows, as far as the work had come.
            int filled = 0;
            const wxRect bar = s.bar.Intersect(screen);
            for (int y = bar.y; y < bar.GetBottom(); ++y)
                for (int x = bar.x; x < bar.GetRight(); ++x)
                    if (picture.GetRed(x, y) == fill.Red() && picture.GetGreen(x, y) == fill.Green() &&
                        picture.GetBlue(x, y) == fill.Blue())
                        ++filled;
            if (s.shownFill > 0) {
                EXPECT_GT(filled, 0) << "the bar shows no fill at " << s.shownFill << " pixels";
            }
            // Moved on: along the middle of the bar, more fill than it had
            // as the pictures were let be taken.
            if (s.fromFill >= 0 && !bar.IsEmpty()) {
                int columns = 0;
                const int y = bar.y + bar.height / 2;
                for (int x = bar.x; x < bar.GetRight(); ++x)
                    if (picture.GetRed(x, y) == fill.Red() && picture.GetGreen(x, y) == fill.Green() &&
                        picture.GetBlue(x, y) == fill.Blue())
                        ++columns;
                EXPECT_GT(columns, s.fromFill) << "the bar has not moved on";
            }
        }
    }

private:
    struct Shot {
        wxRect client;
        wxRect bar;
        wxRect window, owner;  // on the screen, with their frames
        int shownFill = 0;  // pixels of fill the bar had to show
        int fromFill = -1;  // its fill as the pictures were let be taken (From); -1: any
        std::future<wxImage> taker;  // the picture, taken on a thread of its own
    };

    void Watch() {
        CLongWorkDlg* window = LongWork::ShownWindow();
        // Seen once the display has the window where the window layer has
        // it: a window just shown, or moved into its place, is elsewhere
        // (or nowhere) on the screen until the window manager has done it.
        if (!window) return;
        if (watchedBar_.get() != window->bar) {
            if (wxWindow* bar = watchedBar_.get()) bar->Unbind(wxEVT_PAINT, &ProgressShot::OnBarPaint, this);
            watchedBar_ = window->bar;
            paintedFill_ = -1;
            window->bar->Bind(wxEVT_PAINT, &ProgressShot::OnBarPaint, this);
            // Painted again, should it have painted before it was watched;
            // the paint comes as the program takes its window's events.
            window->bar->Refresh();
        }
        if (gated_ && !opened_.load()) {
            if (!from_()) return;
            fromFill_ = BarFill(window->bar);
            opened_.store(true);
        }
        if (!IsOnScreenInPlace(window)) return;
        const auto now = std::chrono::steady_clock::now();
        if (!seen_) {
            seen_ = true;
            first_ = now;
            title_ = window->GetTitle();
        }
        // A picture once the owner has kept its place for a few rounds of
        // the work: the window follows an owner that is still being placed.
        const wxRect owner = window->GetParent() ? window->GetParent()->GetScreenRect() : wxRect();
        if (owner != ownerRect_) {
            ownerRect_ = owner;
            ownerSince_ = now;
        }
        if (now - ownerSince_ < std::chrono::milliseconds(60)) return;
        if (shots_.size() >= after_.size() || now - first_ < after_[shots_.size()]) return;
        const int shownFill = BarFill(window->bar);
        if (paintedFill_ != shownFill) return;  // not painted yet
        if (gated_ && shownFill <= fromFill_) return;  // not moved on yet
        SyncWithDisplay();
        Shot& s = shots_.emplace_back();
        s.client = wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
        s.bar = window->bar->GetScreenRect().Deflate(2);
        s.window = window->GetScreenRect();
        s.owner = owner;
        s.shownFill = shownFill;
        if (gated_) s.fromFill = fromFill_;
        const bool last = shots_.size() == after_.size();
        s.taker = std::async(std::launch::async, [this, last] {
            wxImage picture = ScreenPicture();
            if (last) taken_.store(true);
            return picture;
        });
    }

    // The fill the bar shows for its value, in pixels.
    static int BarFill(const CProgressBar* bar) {
        return CProgressBar::FilledWidth(bar->GetClientSize().x - 4, bar->GetValue(), bar->GetRange());
    }
    void OnBarPaint(wxPaintEvent& event) {
        if (const auto* bar = dynamic_cast<const CProgressBar*>(event.GetEventObject())) paintedFill_ = BarFill(bar);
        event.Skip();
    }

    std::string name_;
    std::vector<std::chrono::milliseconds> after_;
    wxTimer timer_;
    bool seen_ = false;
    std::chrono::steady_clock::time_point first_;
    wxString title_;
    wxRect ownerRect_;
    std::chrono::steady_clock::time_point ownerSince_;
    std::vector<Shot> shots_;
    wxWeakRef<wxWindow> watchedBar_;
    int paintedFill_ = -1;  // the fill the watched bar last painted
    std::atomic<bool> taken_{false};  // the last picture is taken
    std::function<bool()> from_;  // From()
    bool gated_ = false;  // set before the work starts, read by its worker
    std::atomic<bool> opened_{false};  // from_ has held
    int fromFill_ = 0;  // the bar's fill when it did

    static constexpr std::chrono::seconds kLongestHold = kPatience;
};

}  // namespace hq::ui::test
