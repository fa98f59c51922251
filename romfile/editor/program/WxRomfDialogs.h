// The ROM file editor's dialogs on wxWidgets: the file and folder choosers,
// Select Device, Setup, Information, and Create ROM File's noise-reduction,
// HEX-file and ROM-size questions with its progress dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hq/romf/RomfUi.h"
#include "hq/ui/LongWorkWindow.h"
#include "hq/ui/WxChooser.h"

class wxWindow;

// "Create ROM File(s)" (dialog 145): the status text (1071) and the bar
// (1072) on the window library's long-work runner.
hq::ui::ProgressLook RomProgressLook();

class WxRomfDialogs : public hq::RomfDialogs,
                      public hq::MakeRomUi,
                      public hq::NoiseReductionAsk,
                      public hq::OpenFileChooser,
                      public hq::Progress {
public:
    // prompt: where the dialogs' own messages go (null: message boxes).
    explicit WxRomfDialogs(wxWindow* owner, hq::UserPrompt* prompt = nullptr)
        : owner_(owner), prompt_(prompt), romFileWork_(owner, RomProgressLook()) {}
    ~WxRomfDialogs() override;

    // RomfDialogs
    std::optional<std::string> ChooseOpenFile(const hq::FileChoice& choice) override;
    std::optional<std::string> ChooseSaveFile(const hq::FileChoice& choice) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
    bool SelectDevice(hq::SelectDeviceValues& values) override;
    bool Setup(hq::SetupValues& values) override;
    void ShowInformation(const std::string& text) override;
    hq::MakeRomUi& RomFileUi() override { return *this; }
    hq::Progress& RomFileProgress() override { return *this; }
    hq::NoiseReductionAsk* VoiceNoiseReduction() override { return this; }
    hq::OpenFileChooser& InformationFileChooser() override { return *this; }
    // Off the window thread, with the wait cursor and a progress window
    // only once it lasts.
    void RunControlRomWork(const std::function<void()>& work) override;

    // MakeRomUi
    bool AskNoiseReduction(int32_t& enabled, int32_t& global, int32_t& frequency, double& level) override;
    bool ChooseHexFile(const std::string& initialFolder, std::string& chosenPath) override;
    bool ChooseRomSize(const std::array<bool, hq::kRomSizeCount>& available, int32_t& selection) override;
    // Off the window thread, with the wait cursor and "Create ROM File(s)".
    void RunLongWork(const std::function<void()>& work) override;

    // NoiseReductionAsk
    bool AskForVoice(const std::string& voiceName, int32_t& frequency, double& level) override;

    // OpenFileChooser (Create > Control ROM)
    std::optional<std::string> ChooseOpenFile(const hq::OpenFileRequest& request) override;

    // Progress: the "Create ROM File(s)" dialog's (from the work's thread
    // too; the window thread serves the windows meanwhile).
    void SetText(const std::string& text) override;
    void SetRange(long long total) override;
    void SetPos(long long pos) override;

    // The progress dialog on the screen, or null.
    hq::ui::CLongWorkDlg* ProgressDialog() const { return hq::ui::LongWork::ShownWindow(); }

private:
    bool AskVoiceNoiseReduction(const std::string& voiceName, int32_t& frequency, double& level);

    wxWindow* owner_;
    hq::UserPrompt* prompt_;
    hq::ui::LongWork romFileWork_;  // Create ROM File's
    hq::ui::FolderChooser folders_;
};
