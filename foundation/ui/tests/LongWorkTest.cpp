// The long-work runner without a window: where the work and the calls it
// hands over run, what is refused while it runs, and what reaches the
// waiting thread.  Run under ThreadSanitizer too.
#include "hq/ui/LongWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "hq/RecordingPrompt.h"

namespace hq::ui {
namespace {

using namespace std::chrono_literals;
using Outcome = LongWorkRunner::Outcome;

TEST(LongWork, TheWorkRunsOffTheWaitingThreadWhichIsServedMeanwhile) {
    LongWorkRunner runner;
    SharedProgress progress;
    const std::thread::id window = std::this_thread::get_id();
    std::thread::id workedOn;
    std::atomic<bool> counted{false}, release{false};
    std::vector<SharedProgress::Shown> seen;
    int serves = 0;
    const Outcome outcome = runner.Run(
        [&] {
            workedOn = std::this_thread::get_id();
            EXPECT_TRUE(OnWorkerThread());
            progress.SetText("Register All Files in Folder...");
            progress.SetRange(8);
            progress.SetPos(3);
            // Work shared out over two threads counts what each has done.
            std::thread other([&] { progress.Add(2); });
            progress.Add(1);
            other.join();
            counted = true;
            while (!release.load()) std::this_thread::sleep_for(1ms);
        },
        [&] {
            EXPECT_EQ(std::this_thread::get_id(), window);
            EXPECT_TRUE(LongWorkRunner::AnyRunning());
            // Held until the waiting thread has been served ten times and
            // has read the progress after both counts (the worker may not
            // have started by then on a busy machine).
            const bool afterTheCounts = counted.load();
            seen.push_back(progress.Read());
            if (++serves >= 10 && afterTheCounts) release = true;
        },
        5ms);
    EXPECT_EQ(outcome, Outcome::Done);
    EXPECT_NE(workedOn, window);
    EXPECT_FALSE(OnWorkerThread());
    EXPECT_FALSE(LongWorkRunner::AnyRunning());
    EXPECT_GE(serves, 10);
    EXPECT_EQ(seen.back(), (SharedProgress::Shown{"Register All Files in Folder...", 8, 6}));
}

TEST(LongWork, RequestsOnTheWaitingThreadAreRefusedAndTheWorkersOwnRunAtOnce) {
    LongWorkRunner runner, other;
    std::atomic<bool> release{false};
    int nestedRan = 0;
    std::vector<Outcome> nested;
    bool innerOnWorker = false;
    runner.Run(
        [&] {
            // Work inside the work: on the worker, at once.
            EXPECT_EQ(other.Run([&] { innerOnWorker = OnWorkerThread(); }, nullptr), Outcome::Done);
            // A call handed to the window thread that asks for work: refused.
            OnWindowThread([&] { nested.push_back(other.Run([&] { ++nestedRan; }, nullptr)); });
            while (!release.load()) std::this_thread::sleep_for(1ms);
        },
        [&] {
            // A progress update or a timer asking for work: refused.
            nested.push_back(runner.Run([&] { ++nestedRan; }, nullptr));
            nested.push_back(other.Run([&] { ++nestedRan; }, nullptr));
            if (nested.size() >= 5) release = true;
        },
        2ms);
    EXPECT_TRUE(innerOnWorker);
    EXPECT_EQ(nestedRan, 0);
    ASSERT_GE(nested.size(), 5u);
    for (Outcome o : nested) EXPECT_EQ(o, Outcome::Refused);
    // Free again afterwards.
    EXPECT_EQ(runner.Run([&] { ++nestedRan; }, nullptr), Outcome::Done);
    EXPECT_EQ(nestedRan, 1);
}

TEST(LongWork, MessagesOfTheWorkAreShownOnTheWaitingThreadInTheirOrderOverCurrentWindows) {
    LongWorkRunner runner;
    RecordingPrompt recorded;
    SharedProgress progress;
    const std::thread::id window = std::this_thread::get_id();
    std::vector<std::thread::id> shownOn;
    long long served = -1;  // the position the waiting thread last served
    std::vector<long long> servedWhenShown;
    const auto show = [&](const std::string& text, MsgButtons buttons) {
        return OnWindowThreadValue([&] {
            shownOn.push_back(std::this_thread::get_id());
            servedWhenShown.push_back(served);
            return recorded.Show(text, MsgIcon::Stop, buttons);
        });
    };
    MsgAnswer answer = MsgAnswer::Cancel;
    runner.Run(
        [&] {
            progress.SetRange(2);
            progress.SetPos(1);
            show("File read error.", MsgButtons::Ok);
            progress.SetPos(2);
            answer = show("Over-write?", MsgButtons::YesNo);
        },
        [&] { served = progress.Read().pos; }, 1h);
    EXPECT_EQ(recorded.Texts(), (std::vector<std::string>{"File read error.", "Over-write?"}));
    EXPECT_EQ(answer, MsgAnswer::Yes);
    EXPECT_EQ(shownOn, (std::vector<std::thread::id>{window, window}));
    // The windows showed the work's progress as it was when it asked.
    EXPECT_EQ(servedWhenShown, (std::vector<long long>{1, 2}));
    // Outside long work the call runs at once.
    show("End of creating ROM files.", MsgButtons::Ok);
    EXPECT_EQ(recorded.Last(), "End of creating ROM files.");
}

TEST(LongWork, WhatTheWorkOrAHandedOverCallThrowsReachesItsCaller) {
    LongWorkRunner runner;
    std::string caught;
    EXPECT_THROW(runner.Run(
                     [&] {
                         try {
                             OnWindowThread([] { throw std::runtime_error("dialog failed"); });
                         } catch (const std::runtime_error& e) {
                             caught = e.what();
                         }
                         throw std::length_error("too long");
                     },
                     [] {}),
                 std::length_error);
    EXPECT_EQ(caught, "dialog failed");
    EXPECT_FALSE(LongWorkRunner::AnyRunning());
}

}  // namespace
}  // namespace hq::ui
