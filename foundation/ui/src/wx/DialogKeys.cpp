#include "hq/ui/DialogKeys.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>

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

// Shown and enabled with all its parents up to the dialog: the controls of
// a hidden page or a disabled group are out.
bool Usable(const wxWindow* window) { return window->IsShown() && window->IsThisEnabled(); }

// A field the user types into: an edit or an editable combo box, not a
// read-only text.
bool IsEntryField(wxWindow* window) {
    auto* entry = dynamic_cast<wxTextEntry*>(window);
    return entry && entry->IsEditable() && window->AcceptsFocusFromKeyboard();
}

// The first control below `parent`, in tab order, that `wanted` accepts.
wxWindow* FirstInTabOrder(wxWindow* parent, bool (*wanted)(wxWindow*)) {
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !Usable(child)) continue;
        if (wanted(child)) return child;
        if (wxWindow* inner = FirstInTabOrder(child, wanted)) return inner;
    }
    return nullptr;
}

bool TakesFocus(wxWindow* window) { return window->AcceptsFocusFromKeyboard() && window->GetChildren().empty(); }

}  // namespace

void DialogKeys(wxDialog* dialog, int defaultId, int cancelId) {
    if (defaultId != wxID_NONE) {
        if (auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(defaultId))) button->SetDefault();
        dialog->SetAffirmativeId(defaultId);
    }
    dialog->SetEscapeId(cancelId);
    dialog->Bind(wxEVT_INIT_DIALOG, [dialog](wxInitDialogEvent& event) {
        event.Skip();
        if (wxWindow* first = FirstFocus(dialog)) first->SetFocus();
    });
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

wxWindow* FirstFocus(wxDialog* dialog) {
    if (wxWindow* entry = FirstInTabOrder(dialog, IsEntryField)) return entry;
    if (wxWindow* button = dialog->GetDefaultItem(); button && Usable(button) && button->IsEnabled()) return button;
    return FirstInTabOrder(dialog, TakesFocus);
}

wxWindow* DialogOwner(wxWindow* preferred) {
    // The newest modal dialog on the screen holds the user.
    wxWindow* modal = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShown() && !dialog->IsBeingDeleted()) modal = dialog;
    }
    if (modal) return modal;
    if (preferred) {
        wxWindow* top = wxGetTopLevelParent(preferred);
        if (top && top->IsShown() && !top->IsBeingDeleted()) return top;
    }
    if (wxTheApp) {
        wxWindow* main = wxTheApp->GetTopWindow();
        if (main && main->IsShown() && !main->IsBeingDeleted()) return main;
    }
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && !window->IsBeingDeleted()) return window;
    return nullptr;
}

}  // namespace hq::ui
