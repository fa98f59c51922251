// The long part of an operation (a rate change, a file read, the play
// buffer's rebuild) as the document hands it to whoever runs it: the
// program runs it off the window's thread and shows its progress; tests
// and batch callers run it at once.  The work touches the document's data
// only; what it has to say waits in a DeferredPrompt until it has ended.
// Its progress is the window library's SharedProgress: the threads doing
// the work set its range and add what they have done (samples, bytes), the
// window reads it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hq/Prompt.h"
#include "hq/ui/LongWork.h"

namespace hq::wedt {

// The long part of an operation on the document's data.
using DataWork = std::function<void(hq::ui::SharedProgress&)>;
// Runs `work` to its end, titled `what` ("Change Fs"), and returns true;
// false when the runner refused it (other long work runs) and nothing ran:
// the operation then stops before it changes anything more.
using DataWorkRunner = std::function<bool(const std::string& what, const DataWork& work)>;

// Runs work on the calling thread.
inline bool RunAtOnce(const std::string&, const DataWork& work) {
    hq::ui::SharedProgress progress;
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
