/*
 * Runs each line command's dialog modally over the owner window. The edited data is copied back
 * into the caller's structure only when the dialog ends with OK; any other result leaves the data
 * untouched and returns false. Every dialog goes through Show, which can hand it to a test hook.
 */
#include "WxLineDialogs.h"

#include "LineNumberDlgs.h"
#include "SequenceLineDlgs.h"

int WxLineDialogs::Show(wxDialog& dialog) {
    // CallAfter queues the hook, so it runs inside ShowModal's event loop, where it can read the
    // controls and end the dialog.
    if (onShown) dialog.CallAfter([this, &dialog] { onShown(dialog); });
    return dialog.ShowModal();
}

bool WxLineDialogs::RunRegister(hq::RegisterDialogData& data) {
    CRegisterDlg dialog(owner_, data, chooser, prompt_);
    if (Show(dialog) != wxID_OK) return false;
    data = dialog.data;
    return true;
}

bool WxLineDialogs::RunAddNo(hq::AddNoData& data) {
    CAddNoDlg dialog(owner_, data);
    if (Show(dialog) != wxID_OK) return false;
    data = dialog.data;
    return true;
}

bool WxLineDialogs::RunInputNo(hq::InputNoData& data) {
    CInputNoDlg dialog(owner_, data, prompt_);
    if (Show(dialog) != wxID_OK) return false;
    data = dialog.data;
    return true;
}

bool WxLineDialogs::RunSilence(hq::SilenceDialogData& data) {
    CSilenceLineDlg dialog(owner_, data, prompt_);
    if (Show(dialog) != wxID_OK) return false;
    data = dialog.data;
    return true;
}

bool WxLineDialogs::RunBeep(hq::BeepDialogData& data) {
    CBeepLineDlg dialog(owner_, data, prompt_);
    if (Show(dialog) != wxID_OK) return false;
    data = dialog.data;
    return true;
}

