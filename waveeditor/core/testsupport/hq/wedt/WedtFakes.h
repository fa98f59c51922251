// Test fakes for the wave editor's commands: a shell that answers the file
// dialog, Select Channel and Setup from fields, and a view with a settable
// selection that counts what it was asked to do.
#pragma once

#include <string>
#include <vector>

#include "hq/RecordingPrompt.h"
#include "hq/wedt/WedtFileCommands.h"

namespace hq::wedt::test {

class FakeShell : public WedtShell {
public:
    hq::RecordingPrompt prompt;
    std::string nextPath;            // what the file dialog returns; empty = Cancel
    int nextFilter = -1;             // the filter chosen; -1 keeps the preselected one
    std::vector<FileDialogSpec> dialogs;
    int channelAnswer = 0;           // Select Channel: 0 L, 1 R, -1 Cancel
    int channelQuestions = 0;
    bool setupAnswer = false;        // Setup: false = Cancel
    SetupValues setupValues;         // returned on OK
    SetupValues setupShown;          // what the dialog was filled with
    int setupVariant = -1;
    bool saveQuestionAnswer = true;
    std::vector<std::string> recent;
    int closes = 0;

    UserPrompt& Prompt() override { return prompt; }
    bool ChooseFile(FileDialogSpec& spec, std::string& path) override {
        dialogs.push_back(spec);
        if (nextPath.empty()) return false;
        if (nextFilter >= 0) spec.filterIndex = nextFilter;
        path = nextPath;
        return true;
    }
    bool ChooseChannel(int& channel) override {
        ++channelQuestions;
        if (channelAnswer < 0) return false;
        channel = channelAnswer;
        return true;
    }
    bool RunSetupDialog(int variant, SetupValues& values) override {
        setupVariant = variant;
        setupShown = values;
        if (setupAnswer) values = setupValues;
        return setupAnswer;
    }
    bool SaveModifiedQuestion() override { return saveQuestionAnswer; }
    void AddToRecentFiles(const std::string& path) override { recent.push_back(path); }
    void CloseMainWindow() override { ++closes; }
};

class FakeView : public WedtViewLink {
public:
    int mouseState = 0;
    int selStart = 0, selEnd = 0;
    int resets = 0, newDocs = 0, redoClears = 0, repaints = 0;

    int MouseState() const override { return mouseState; }
    void GetSelection(int& start, int& end) const override {
        start = selStart;
        end = selEnd;
    }
    void ResetPosition() override {
        ++resets;
        mouseState = 0;
    }
    void ResetForNewDocument() override {
        ++newDocs;
        mouseState = 0;
    }
    void ClearRedo() override { ++redoClears; }
    void Repaint() override { ++repaints; }
};

}  // namespace hq::wedt::test
