#include "hq/ui/DialogKeys.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace hq::ui {

namespace {

// A click of the dialog's button `id`: true when the key was used (the
// button was pressed, or is there but disabled).
bool PressButton(wxDialog* dialog, int id) {
    auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
    if (!button || !button->IsShown()) return false;
    if (button->IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    return true;
}

// Keys that the focused control keeps for itself.
bool FocusKeepsEnter(wxDialog* dialog) {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || wxGetTopLevelParent(focus) != dialog) return false;
    if (dynamic_cast<wxButton*>(focus)) return true;
    if (auto* text = dynamic_cast<wxTextCtrl*>(focus))
        return text->IsMultiLine() || text->HasFlag(wxTE_PROCESS_ENTER);
    // A control of the program's own that takes every key (a drawn button).
    return focus->HasFlag(wxWANTS_CHARS);
}

void EndWith(wxDialog* dialog, int id) {
    if (dialog->IsModal()) dialog->EndModal(id);
}

}  // namespace

void DialogKeys(wxDialog* dialog, int defaultId, int cancelId) {
    if (defaultId != wxID_NONE) {
        if (auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(defaultId))) button->SetDefault();
        dialog->SetAffirmativeId(defaultId);
    }
    dialog->SetEscapeId(cancelId);
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog, defaultId, cancelId](wxKeyEvent& key) {
        const int code = key.GetKeyCode();
        const bool plain = !key.ControlDown() && !key.AltDown();
        if (plain && (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)) {
            if (FocusKeepsEnter(dialog)) {
                key.Skip();
                return;
            }
            if (defaultId != wxID_NONE && !PressButton(dialog, defaultId)) EndWith(dialog, defaultId);
            return;
        }
        if (plain && code == WXK_ESCAPE) {
            if (cancelId != wxID_NONE && !PressButton(dialog, cancelId)) EndWith(dialog, cancelId);
            return;
        }
        key.Skip();
    });
}

}  // namespace hq::ui
