// Long work of the programs: a command's slow part runs on a worker thread
// while the window thread waits for it and goes on serving its windows
// (paints, the progress window, the calls the work hands over).  The work
// never touches a window: what it has to show or ask goes through
// OnWindowThread, its progress through a SharedProgress.  This part needs
// no window system; hq/ui/LongWorkWindow.h puts it on the programs'
// windows.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "hq/Prompt.h"

namespace hq::ui {

// What the progress window of long work shows: a first line, a bar and a
// second line.  The work moves it from its thread (it is the work's
// hq::Progress); the window thread reads it.
class SharedProgress : public Progress {
public:
    struct Shown {
        std::string first;
        std::string second;
        long long range = 0;  // 0: no range yet
        long long pos = 0;
        bool operator==(const Shown&) const = default;
    };

    void SetText(const std::string& text) override;  // the first line
    void SetSecondLine(const std::string& text);
    // A new range starts at position 0.
    void SetRange(long long total) override;
    void SetPos(long long pos) override;
    // The work's pump: false once a stop was asked for.  The window's
    // events are served by the window thread, not here.
    bool Pump() override { return !stop_.load(std::memory_order_acquire); }
    void RequestStop() { stop_.store(true, std::memory_order_release); }

    Shown Read() const;

    // Tests: `watch` is called on the worker after each position the work
    // reports, with what its window is to show, so that a test can keep
    // short work on the screen while it looks at the progress window.
    // Set and cleared while no work runs; empty clears it.
    static void SetStepWatch(std::function<void(const Shown&)> watch);

private:
    mutable std::mutex mutex_;
    Shown shown_;
    std::atomic<bool> stop_{false};
};

class LongWorkRunner {
public:
    enum class Outcome {
        Done,     // the work ran to its end (what it threw is thrown again)
        Refused,  // other long work runs on this thread's behalf: nothing ran
    };

    // Runs `work` on a worker thread.  Meanwhile the calling thread runs
    // the calls the work hands over (OnWindowThread) and calls `serve` at
    // least every `interval`, until the work has ended.  A request made on
    // the calling thread while work runs (from `serve`, from a handed-over
    // call) is refused: nothing may run there while the worker writes the
    // data.  Work asked for by the worker itself runs there at once.  When
    // no thread can be had the work runs on the calling thread.
    Outcome Run(const std::function<void()>& work, const std::function<void()>& serve,
                std::chrono::milliseconds interval = std::chrono::milliseconds(20));

    // True while any runner's work runs (asked on the window thread).
    static bool AnyRunning();

private:
    friend void OnWindowThread(const std::function<void()>& call);
    // From the worker: runs `call` on the waiting thread and waits for it.
    void HandOver(const std::function<void()>& call);

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* call_ = nullptr;  // handed over, not yet run
    std::exception_ptr callFailure_;
    bool callDone_ = false;
    bool workDone_ = false;
};

// Runs `call` where windows may be touched: at once on any thread but the
// worker of long work; from the worker it is handed to the waiting window
// thread, which runs it between its rounds, and waited for (what it throws
// is thrown again on the worker).  Messages, questions and dialogs that
// domain code raises during the work go through here.
void OnWindowThread(const std::function<void()>& call);

// True on the worker thread of long work.
bool OnWorkerThread();

// The same call for a value.
template <typename F>
auto OnWindowThreadValue(F&& f) -> decltype(f()) {
    decltype(f()) result{};
    OnWindowThread([&] { result = f(); });
    return result;
}

// A prompt whose messages reach the user on the window thread, also when
// the work raises them.
class WindowThreadPrompt : public UserPrompt {
public:
    explicit WindowThreadPrompt(UserPrompt& to) : to_(to) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
        return OnWindowThreadValue([&] { return to_.Show(text, icon, buttons); });
    }

private:
    UserPrompt& to_;
};

}  // namespace hq::ui
