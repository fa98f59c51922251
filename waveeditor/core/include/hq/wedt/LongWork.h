// The long part of an operation (a rate change, a file read, the play
// buffer's rebuild) as the document hands it to whoever runs it: the
// program runs it off the window's thread and shows its progress; tests
// and batch callers run it at once.  The work touches the document's data
// only; what it has to say waits in a DeferredPrompt until it has ended.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hq/Prompt.h"

namespace hq::wedt {

// How far a long operation has come.  The threads doing the work add to
// it, the window reads it; units are the work's own (samples, bytes).
class WorkProgress {
public:
    void SetTotal(std::int64_t total) { total_.store(std::max<std::int64_t>(total, 0), std::memory_order_relaxed); }
    void Add(std::int64_t done) { done_.fetch_add(done, std::memory_order_relaxed); }
    std::int64_t Total() const { return total_.load(std::memory_order_relaxed); }
    std::int64_t Done() const { return done_.load(std::memory_order_relaxed); }
    // 0..100; -1 while the total is unknown.
    int Percent() const {
        const std::int64_t total = Total();
        if (total <= 0) return -1;
        return static_cast<int>(std::clamp<std::int64_t>(Done(), 0, total) * 100 / total);
    }

private:
    std::atomic<std::int64_t> total_{0};
    std::atomic<std::int64_t> done_{0};
};

// Runs `work` to its end, titled `what` ("Change Fs"), and returns true;
// false when the runner refused it (other long work runs) and nothing ran:
// the operation then stops before it changes anything more.
using LongWork = std::function<void(WorkProgress&)>;
using LongWorkRunner = std::function<bool(const std::string& what, const LongWork& work)>;

// Runs work on the calling thread.
inline bool RunAtOnce(const std::string&, const LongWork& work) {
    WorkProgress progress;
    work(progress);
    return true;
}

// A prompt for work that runs away from the window: messages are kept and
// shown through the real prompt by Replay() once the work has ended.  The
// work asks no questions; one asked anyway is answered Cancel / No.
class DeferredPrompt : public UserPrompt {
public:
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
        messages_.push_back({text, icon});
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok
               : buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel
                                                 : MsgAnswer::No;
    }
    void Replay(UserPrompt& to) {
        for (const Message& m : messages_) to.Show(m.text, m.icon, MsgButtons::Ok);
        messages_.clear();
    }

private:
    struct Message {
        std::string text;
        MsgIcon icon;
    };
    std::vector<Message> messages_;
};

}  // namespace hq::wedt
