#include "LongWorkWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "WedtMenus.h"
#include "hq/ui/KeyRouting.h"

namespace hq::wedt {

namespace {

// Work that ends sooner shows the wait cursor only.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

}  // namespace

void CLongWorkWindow::Run(const std::string& what, const LongWork& work) {
    if (running_ || !wxThread::IsMain() || !wxTheApp) {
        RunAtOnce(what, work);
        return;
    }
    // Running from here until the work has ended, however this is left.
    struct Running {
        CLongWorkWindow& owner;
        explicit Running(CLongWorkWindow& o) : owner(o) {
            owner.running_ = true;
            if (owner.onRunning) owner.onRunning(true);
        }
        ~Running() {
            owner.running_ = false;
            if (owner.onRunning) owner.onRunning(false);
        }
    } running(*this);
    // The focus goes back where it was once the windows take input again.
    hq::ui::FocusKeeper focusBack;
    wxBusyCursor wait;

    WorkProgress progress;
    std::atomic<bool> done{false};
    std::exception_ptr failure;  // what the work threw, thrown again here
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work(progress);
            } catch (...) {
                failure = std::current_exception();
            }
            done.store(true, std::memory_order_release);
            wxWakeUpIdle();
        });
    } catch (const std::system_error&) {
        work(progress);  // no thread to be had: the window waits
        return;
    }
    {
        // However this block is left, the worker has ended before the
        // work's data goes.
        struct Joiner {
            std::thread& thread;
            ~Joiner() {
                if (thread.joinable()) thread.join();
            }
        } joiner{worker};
        // Input goes nowhere while the work runs; painting, resizing and
        // timers go on.
        wxWindowDisabler noInput;
        std::unique_ptr<wxProgressDialog> dialog;
        const auto start = std::chrono::steady_clock::now();
        while (!done.load(std::memory_order_acquire)) {
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
            if (!dialog && std::chrono::steady_clock::now() - start >= kProgressDelay) {
                dialog = std::make_unique<wxProgressDialog>(kAppName, wxString::FromUTF8(what + " ..."), 100,
                                                            owner_.get(), wxPD_APP_MODAL | wxPD_ELAPSED_TIME);
            }
            if (dialog) {
                const int percent = progress.Percent();
                if (percent < 0)
                    dialog->Pulse();
                else
                    dialog->Update(std::min(percent, 99));
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace hq::wedt
