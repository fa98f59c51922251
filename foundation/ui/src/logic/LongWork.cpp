/*
 * Runs long work on a worker thread while the calling window thread keeps serving itself every
 * interval. The worker can hand calls back to that thread through OnWindowThread. Only one run can
 * be active in the program at a time, and a Run made from the worker itself executes inline.
 * SharedProgress keeps text, range and position under its mutex so both threads can update and
 * read them. On each position move made by the worker, the tests' step watch gets a copy of the
 * progress.
 */
#include "hq/ui/LongWork.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace hq::ui {

namespace {

// The runner whose worker this thread is.
thread_local LongWorkRunner* tWorkerOf = nullptr;
// Long work runs (one at a time in a program).
std::atomic<bool> gRunning{false};
// The tests' watch over the work's steps (SetStepWatch).
std::function<void(const SharedProgress::Shown&)> gStepWatch;
// Tells Move whether gStepWatch holds a function. It is cleared before the watch is replaced and
// set again afterwards.
std::atomic<bool> gStepWatched{false};

}  // namespace

void SharedProgress::SetText(const std::string& text) {
    std::lock_guard lock(mutex_);
    shown_.first = text;
}

void SharedProgress::SetRange(long long total) {
    std::lock_guard lock(mutex_);
    // A negative total becomes zero, and the position always restarts at zero.
    shown_.range = std::max(total, 0LL);
    shown_.pos = 0;
}

void SharedProgress::SetPos(long long pos) { Move([pos](long long) { return pos; }); }

void SharedProgress::Add(long long done) { Move([done](long long pos) { return pos + done; }); }

void SharedProgress::Move(const std::function<long long(long long)>& to) {
    Shown shown;
    {
        std::lock_guard lock(mutex_);
        shown_.pos = to(shown_.pos);
        // Only the worker may be held; the window thread goes on serving.
        if (!gStepWatched.load(std::memory_order_acquire) || !OnWorkerThread()) return;
        // The progress is copied under the lock and the watch is called after unlocking, so the
        // watch can call Read without blocking on mutex_.
        shown = shown_;
    }
    gStepWatch(shown);
}

void SharedProgress::SetStepWatch(std::function<void(const Shown&)> watch) {
    gStepWatched.store(false, std::memory_order_release);
    gStepWatch = std::move(watch);
    gStepWatched.store(static_cast<bool>(gStepWatch), std::memory_order_release);
}

SharedProgress::Shown SharedProgress::Read() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

bool LongWorkRunner::AnyRunning() { return gRunning.load(std::memory_order_acquire); }

bool OnWorkerThread() { return tWorkerOf != nullptr; }

LongWorkRunner::Outcome LongWorkRunner::Run(const std::function<void()>& work, const std::function<void()>& serve,
                                            std::chrono::milliseconds interval) {
    // A Run from inside the work cannot wait on its own worker, so the work runs right here.
    if (OnWorkerThread()) {
        work();
        return Outcome::Done;
    }
    bool expected = false;
    // A second run while one is active is refused, not queued. The Running guard below clears the
    // flag on every way out, exceptions included.
    if (!gRunning.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) return Outcome::Refused;
    struct Running {
        ~Running() { gRunning.store(false, std::memory_order_release); }
    } running;
    {
        std::lock_guard lock(mutex_);
        // Cleared so that a call or result left from an earlier run does not count in this one.
        workDone_ = false;
        call_ = nullptr;
        callDone_ = false;
    }

    std::exception_ptr failure;  // what the work threw
    std::thread worker;
    try {
        worker = std::thread([&] {
            tWorkerOf = this;
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            tWorkerOf = nullptr;
            std::lock_guard lock(mutex_);
            workDone_ = true;
            changed_.notify_all();
        });
    } catch (const std::system_error&) {
        work();  // no thread to be had: the window waits
        return Outcome::Done;
    }

    // The worker has ended before anything of the work's goes, however the
    // wait is left; a failing serve stops being called, the work's calls
    // are still served so that it can end.
    std::exception_ptr serveFailure;
    auto serveOnce = [&] {
        if (serveFailure || !serve) return;
        try {
            serve();
        } catch (...) {
            serveFailure = std::current_exception();
        }
    };
    // Served once before the first wait, so the window is current before the first interval
    // passes.
    serveOnce();
    {
        std::unique_lock lock(mutex_);
        auto next = std::chrono::steady_clock::now() + interval;
        while (!workDone_) {
            // Wakes at the interval deadline, when the work ends, or when the worker hands over a
            // call.
            changed_.wait_until(lock, next, [&] { return workDone_ || (call_ && !callDone_); });
            if (call_ && !callDone_) {
                // The handed call runs unlocked on this thread while the worker stays blocked in
                // HandOver. Its exception is kept for HandOver to rethrow on the worker.
                const std::function<void()>* call = call_;
                lock.unlock();
                serveOnce();
                std::exception_ptr callFailure;
                try {
                    (*call)();
                } catch (...) {
                    callFailure = std::current_exception();
                }
                lock.lock();
                callFailure_ = callFailure;
                callDone_ = true;
                changed_.notify_all();
                continue;
            }
            if (workDone_) break;
            lock.unlock();
            serveOnce();
            lock.lock();
            // The deadline is counted from after serving, so a slow serve does not make serving
            // run back to back.
            next = std::chrono::steady_clock::now() + interval;
        }
    }
    worker.join();
    // Both rethrows come only after the join. The work's own exception takes precedence over a
    // serve failure.
    if (failure) std::rethrow_exception(failure);
    if (serveFailure) std::rethrow_exception(serveFailure);
    return Outcome::Done;
}

void LongWorkRunner::HandOver(const std::function<void()>& call) {
    std::unique_lock lock(mutex_);
    // Storing the address is enough because this method blocks until callDone_, so the caller's
    // function outlives its use.
    call_ = &call;
    callDone_ = false;
    changed_.notify_all();
    changed_.wait(lock, [&] { return callDone_; });
    // Reset here, under the lock, so the serving loop does not see the finished call as a new one.
    call_ = nullptr;
    callDone_ = false;
    std::exception_ptr failure = std::exchange(callFailure_, nullptr);
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

void OnWindowThread(const std::function<void()>& call) {
    // On a worker thread the call goes to the window thread through that thread's runner; anywhere
    // else it runs at once.
    if (LongWorkRunner* runner = tWorkerOf) {
        runner->HandOver(call);
        return;
    }
    call();
}

}  // namespace hq::ui
