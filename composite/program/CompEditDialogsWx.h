// The windows behind the composite editing commands: file and folder
// dialogs, the batch dialogs, the processing dialog, and the cell clipboard
// under the program's private format.
#pragma once

#include <functional>

#include "hq/Prompt.h"
#include "hq/comp/CompClipboard.h"
#include "hq/comp/CompEditCommands.h"
#include "hq/ui/WxChooser.h"

class wxWindow;

class WxCompEditDialogs : public hq::comp::CompEditDialogs {
public:
    WxCompEditDialogs(wxWindow* parent, hq::UserPrompt& prompt) : parent_(parent), prompt_(prompt) {}

    std::optional<std::vector<std::string>> ChooseVoiceFiles(const std::string& title,
                                                             const std::string& folder) override;
    std::optional<std::string> ChooseVoiceFile(const std::string& title, const std::string& folder) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
    bool AskAmplitude(int& ratio) override;
    bool AskInsertSilence(hq::comp::InsertSilenceParams& params) override;
    bool AskRename(hq::comp::RenameParams& params) override;
    bool RunProcessing(const std::function<void(hq::Progress&)>& work) override;
    bool RunBusy(const std::string& what, const std::function<void(hq::Progress&)>& work) override;

private:
    wxWindow* parent_;
    hq::UserPrompt& prompt_;
    hq::ui::FolderChooser folders_;
};

// The system clipboard with the cell block under kClipFormatName.
class WxCompClipboard : public hq::comp::CompClipboard {
public:
    bool PutBlock(const hq::Bytes& block) override;
    std::optional<hq::Bytes> GetBlock() override;
    // Asked by the Paste enable rule on every idle turn: the answer of the
    // system clipboard is kept for a short while, so that moving the mouse
    // does not ask the X server each time.
    bool HasBlock() override;

private:
    long long askedAt_ = -1;  // wxGetLocalTimeMillis of the last question
    bool hasBlock_ = false;
};
