// Test fakes: a prompt that records every message and answers from a
// script, and a progress sink that records its steps.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "hq/Prompt.h"

namespace hq {

class RecordingPrompt : public UserPrompt {
public:
    struct Entry {
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
    };

    // Answers given to questions in turn; when the script runs out,
    // questions are answered with Yes or Ok.
    std::deque<MsgAnswer> answers;
    std::vector<Entry> messages;

    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
        messages.push_back({text, icon, buttons});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages) out.push_back(e.text);
        return out;
    }
    std::string Last() const { return messages.empty() ? std::string() : messages.back().text; }
    // The messages' first lines: each program's own text, without the lines
    // of detail (file, line, why) that follow it.
    std::vector<std::string> FirstLines() const {
        std::vector<std::string> out;
        for (const auto& e : messages) out.push_back(FirstLine(e.text));
        return out;
    }
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
};

class RecordingProgress : public Progress {
public:
    std::vector<std::string> texts;
    std::vector<long long> positions;
    long long range = 0;
    int pumps = 0;

    void SetText(const std::string& text) override { texts.push_back(text); }
    void SetRange(long long total) override { range = total; }
    void SetPos(long long pos) override { positions.push_back(pos); }
    void Pump() override { ++pumps; }
};

}  // namespace hq
