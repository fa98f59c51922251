// A scripted stand-in for every dialog and chooser of the ROM file editor's
// document commands, and a document in a folder of the test's own.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hq/romf/Hq7RomfDoc.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"

namespace hq::test {

// One object serves as all three interfaces: RomFileUi and InformationFileChooser return the
// object itself. Every request is recorded in the public vectors and counters, so a test can
// script the answers and then check what was asked.
class ScriptedDialogs : public RomfDialogs, public MakeRomUi, public OpenFileChooser {
public:
    // Answers in turn; an empty queue cancels.
    std::deque<std::optional<std::string>> openAnswers, saveAnswers, folderAnswers, infAnswers;
    // One entry per ChooseFolder call, in call order, even when the answer queue is empty and the
    // chooser cancels.
    std::vector<std::string> folderStarts;  // where each folder chooser opened
    // When unset, SelectDevice returns false and the dialog counts as cancelled; the callback may
    // change the values before accepting them.
    std::function<bool(SelectDeviceValues&)> selectDevice;
    // When unset, Setup returns false, the same way as selectDevice.
    std::function<bool(SetupValues&)> setup;
    // Create ROM File.
    bool noiseOk = true;
    std::string hexPath;        // "" cancels
    // Any value of 0 or more replaces the selection the caller offered. A value below -2 acts like
    // -1.
    int32_t romSize = -1;       // -1 keeps the offered size, -2 cancels

    // What was asked.
    std::vector<FileChoice> opened, saved;
    std::vector<std::string> information;
    std::vector<SelectDeviceValues> deviceShown;
    std::vector<SetupValues> setupShown;
    // busyOn counts only SetBusy(true) calls; turning busy off is not counted.
    int noiseAsked = 0, sizeAsked = 0, busyOn = 0;
    // Overwritten on each ChooseRomSize call, so it holds the sizes offered the last time.
    std::array<bool, kRomSizeCount> offered{};

    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override {
        opened.push_back(choice);
        return Next(openAnswers);
    }
    std::optional<std::string> ChooseSaveFile(const FileChoice& choice) override {
        saved.push_back(choice);
        return Next(saveAnswers);
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string& startFolder) override {
        folderStarts.push_back(startFolder);
        return Next(folderAnswers);
    }
    bool SelectDevice(SelectDeviceValues& values) override {
        // Recorded before the callback runs, so deviceShown holds the values as the document
        // offered them, not as the script changed them.
        deviceShown.push_back(values);
        return selectDevice && selectDevice(values);
    }
    bool Setup(SetupValues& values) override {
        setupShown.push_back(values);
        return setup && setup(values);
    }
    void ShowInformation(const std::string& text) override { information.push_back(text); }
    MakeRomUi& RomFileUi() override { return *this; }
    Progress& RomFileProgress() override { return progress; }
    OpenFileChooser& InformationFileChooser() override { return *this; }

    bool AskNoiseReduction(int32_t&, int32_t&, int32_t&, double&) override {
        ++noiseAsked;
        return noiseOk;
    }
    bool ChooseHexFile(const std::string&, std::string& chosen) override {
        // chosen is set even when hexPath is empty; the false return is what marks the cancel.
        chosen = hexPath;
        return !hexPath.empty();
    }
    bool ChooseRomSize(const std::array<bool, kRomSizeCount>& available, int32_t& selection) override {
        ++sizeAsked;
        offered = available;
        if (romSize == -2) return false;
        if (romSize >= 0) selection = romSize;
        return true;
    }
    void SetBusy(bool on) override { busyOn += on ? 1 : 0; }

    // The information-file chooser draws from its own queue, infAnswers, and, unlike the
    // FileChoice overload, records nothing.
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override { return Next(infAnswers); }

    RecordingProgress progress;

private:
    // Takes answers front first. A queued nullopt cancels that one call, and the next queued
    // answer serves the following call.
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto a = q.front();
        q.pop_front();
        return a;
    }
};

// Records what the document told the windows.
class RecordingObserver : public DocumentObserver {
public:
    int resets = 0, changes = 0, titles = 0, devices = 0, recents = 0;
    std::string undoLabel;
    void WorksheetReset() override { ++resets; }
    void WorksheetChanged() override { ++changes; }
    void TitleChanged() override { ++titles; }
    void UndoLabelChanged(const std::string& label) override { undoLabel = label; }
    void RecentFilesChanged() override { ++recents; }
    void DeviceChanged() override { ++devices; }
};

// A document with its settings, prompt and dialogs, working in a folder of
// the test's own.
struct DocFixture {
    // Presets are written into settings before the document is constructed, so the document reads
    // them as if they were stored.
    explicit DocFixture(std::function<void(MemorySettings&)> presets = {}) {
        if (presets) presets(settings);
        CHq7RomfDoc::Options options;
        options.programFolder = dir.Path() / "program";
        options.undoFolder = dir.Path() / "undo";
        options.controlRomFolder = options.programFolder;
        // The document is built without a play buffer.
        options.allocatePlayBuffer = false;
        // The program folder exists before the document is constructed from these options.
        std::filesystem::create_directories(options.programFolder);
        doc = std::make_unique<CHq7RomfDoc>(settings, prompt, dialogs, options);
        doc->AddObserver(&observer);
    }
    ~DocFixture() {
        // The observer is removed first. Members are then destroyed in reverse order, so doc goes
        // before the observer, dialogs, prompt, settings and folder it was given.
        if (doc) doc->RemoveObserver(&observer);
    }
    std::string Path(const std::string& name) const { return dir / name; }

    // Declared first and destroyed last, so the folder outlives the document working in it.
    TestFolder dir{"hq_romf_"};
    MemorySettings settings;
    RecordingPrompt prompt;
    ScriptedDialogs dialogs;
    RecordingObserver observer;
    std::unique_ptr<CHq7RomfDoc> doc;
};

}  // namespace hq::test
