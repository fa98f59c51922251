// What a domain library shows to the user: messages, questions and
// progress.  The programs back these with wxWidgets dialogs; tests pass the
// recording fakes of RecordingPrompt.h and check the exact texts.
#pragma once

#include <string>

namespace hq {

// The icon a message box shows: errors carry the stop icon, questions and
// warnings the exclamation mark, notices the information icon; a few
// completion messages carry none.
enum class MsgIcon { None, Stop, Exclamation, Information };

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

enum class MsgAnswer { Ok, Cancel, Yes, No };

class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    // Shows one message and returns the button the user chose.
    virtual MsgAnswer Show(const std::string& text, MsgIcon icon = MsgIcon::Stop,
                           MsgButtons buttons = MsgButtons::Ok) = 0;

    // Shorthands for the common forms.
    void Error(const std::string& text) { Show(text, MsgIcon::Stop, MsgButtons::Ok); }
    void Warning(const std::string& text) { Show(text, MsgIcon::Exclamation, MsgButtons::Ok); }
    void Notice(const std::string& text) { Show(text, MsgIcon::Information, MsgButtons::Ok); }
    bool AskYesNo(const std::string& text) {
        return Show(text, MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes;
    }
    bool AskOkCancel(const std::string& text) {
        return Show(text, MsgIcon::Exclamation, MsgButtons::OkCancel) == MsgAnswer::Ok;
    }
};

// A long operation reports its steps here and calls Pump() between them.
// Pump() may let waiting window events through (a no-op outside the
// programs, and in their long work, whose window thread serves the
// windows).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetText(const std::string& /*text*/) {}
    virtual void SetRange(long long /*total*/) {}
    virtual void SetPos(long long /*pos*/) {}
    virtual void Pump() {}
};

// A progress sink that shows nothing; for callers without a window.
class NullProgress : public Progress {};

// A prompt that answers every question with its default and shows nothing;
// for batch callers that check results themselves.
class SilentPrompt : public UserPrompt {
public:
    explicit SilentPrompt(MsgAnswer answer = MsgAnswer::Ok) : answer_(answer) {}
    MsgAnswer Show(const std::string&, MsgIcon, MsgButtons buttons) override {
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        return answer_;
    }

private:
    MsgAnswer answer_;
};

}  // namespace hq
