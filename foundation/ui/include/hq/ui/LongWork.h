// Long work of the programs: a command's slow part runs on a worker thread
// while the window thread waits for it and goes on serving its windows
// (paints, the progress window, the calls the work hands over).  The work
// never touches a window: what it has to show or ask goes through
// OnWindowThread, its progress through a SharedProgress.  This part needs
// no window system; hq/ui/LongWorkWindow.h puts it on the programs'
// windows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "hq/Prompt.h"

namespace hq::ui {

// How far long work has come, as its progress window or its owner's
// status line and bar show it: a line of text and a bar.  The work moves it
// from its thread, or from several threads at once (it is the work's
// hq::Progress); the window thread reads it.
class SharedProgress : public Progress {
public:
    struct Shown {
        std::string first;
        long long range = 0;  // 0: no range yet
        long long pos = 0;
        bool operator==(const Shown&) const = default;
    };

    void SetText(const std::string& text) override;
    // A new range starts at position 0.
    void SetRange(long long total) override;
    void SetPos(long long pos) override;
    // Moves the position on by `done`: work shared out over threads (the
    // channels of a stereo voice) counts what each has done.
    void Add(long long done);
    // Pump stays hq::Progress's no-op: the window thread serves the windows
    // while the work runs.  Work that can be stopped (Read from ROM) is told
    // so by its stop control's handler on the window thread (LongWork's
    // SetStopControl), not through its progress.

    Shown Read() const;

    // Tests: `watch` is called on the worker after each position the work
    // reports, with what its window is to show, so that a test can keep
    // short work on the screen while it looks at the progress window.
    // Set and cleared while no work runs; empty clears it.
    static void SetStepWatch(std::function<void(const Shown&)> watch);

private:
    // The position becomes to(position); the tests' watch sees it.
    void Move(const std::function<long long(long long)>& to);

    mutable std::mutex mutex_;
    Shown shown_;
};

class LongWorkRunner {
public:
    enum class Outcome {
        Done,     // the work ran to its end (what it threw is thrown again)
        Refused,  // other long work runs in the program: nothing ran
    };

    // Runs `work` on a worker thread.  Meanwhile the calling thread runs
    // the calls the work hands over (OnWindowThread), each after a call of
    // `serve` (so that the windows are current when a message shows), and
    // calls `serve` at least every `interval`, until the work has ended.  A
    // request made on the calling thread while work runs (from `serve`,
    // from a handed-over call) is refused: nothing may run there while the
    // worker writes the data.  Work asked for by the worker itself runs
    // there at once.  When no thread can be had the work runs on the
    // calling thread.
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

}  // namespace hq::ui
