// The line commands' dialogs on wxWidgets: the Register, Add No, Input No,
// Insert Silence and Insert Beep dialogs run modally over the owner window.
#pragma once

#include <functional>

#include "RegisterDlg.h"
#include "hq/romf/LineDialogs.h"

class wxDialog;
class wxWindow;

class WxLineDialogs : public hq::LineDialogs {
public:
    // prompt: where the dialogs' messages go (null: message boxes over the
    // dialog).
    explicit WxLineDialogs(wxWindow* owner, hq::UserPrompt* prompt = nullptr) : owner_(owner), prompt_(prompt) {}

    // Window tests drive a dialog once it shows: the hook receives the
    // dialog inside its modal loop and ends it (EndModal).
    std::function<void(wxDialog&)> onShown;
    // The Register dialog's file chooser (tests answer with a path).
    CRegisterDlg::FileChooser chooser;

    bool RunRegister(hq::RegisterDialogData& data) override;
    bool RunAddNo(hq::AddNoData& data) override;
    bool RunInputNo(hq::InputNoData& data) override;
    bool RunSilence(hq::SilenceDialogData& data) override;
    bool RunBeep(hq::BeepDialogData& data) override;

private:
    int Show(wxDialog& dialog);

    wxWindow* owner_;
    hq::UserPrompt* prompt_;
};

