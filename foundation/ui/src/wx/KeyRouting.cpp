/*
 * Routes keys of top-level windows. An accelerator table is searched for the entry with the same
 * key and exact Ctrl, Alt and Shift state. InstallAccelerators turns a matching key into a menu
 * command, unless an update-UI handler disables that command. PassKeysToOwner offers a tool
 * window's keys to its owner's top-level window first.
 */
#include "hq/ui/KeyRouting.h"

#include <vector>

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace hq::ui {

namespace {

// Folds only ASCII lowercase letters, so 'a' and 'A' find the same entry.
int Upper(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace

// The first match in table order wins; modifiers must match exactly, so Ctrl+Shift+S misses an
// entry for Ctrl+S.
int FindAccelerator(const std::vector<wxAcceleratorEntry>& table, int keyCode, bool ctrl, bool alt, bool shift) {
    for (const wxAcceleratorEntry& entry : table) {
        const int flags = entry.GetFlags();
        if (Upper(entry.GetKeyCode()) == Upper(keyCode) && ((flags & wxACCEL_CTRL) != 0) == ctrl &&
            ((flags & wxACCEL_ALT) != 0) == alt && ((flags & wxACCEL_SHIFT) != 0) == shift)
            return entry.GetCommand();
    }
    return -1;
}

int FindAccelerator(const std::vector<wxAcceleratorEntry>& table, const wxKeyEvent& key) {
    return FindAccelerator(table, key.GetKeyCode(), key.ControlDown(), key.AltDown(), key.ShiftDown());
}

void InstallAccelerators(wxTopLevelWindow* window, std::vector<wxAcceleratorEntry> table) {
    // The key hook of the top-level window sees a key before the focused
    // child, the menu bar's mnemonics and its accelerators.
    window->Bind(wxEVT_CHAR_HOOK, [window, table = std::move(table)](wxKeyEvent& key) {
        const int command = FindAccelerator(table, key);
        if (command == -1) {
            // Without an accelerator, the key goes on to the focused child as usual.
            key.Skip();
            return;
        }
        wxUpdateUIEvent update(command);
        update.SetEventObject(window);
        // The key is swallowed only when a handler explicitly disables the command; with no update
        // handler it is sent.
        if (window->ProcessWindowEvent(update) && update.GetSetEnabled() && !update.GetEnabled()) return;
        wxCommandEvent menu(wxEVT_MENU, command);
        menu.SetEventObject(window);
        window->ProcessWindowEvent(menu);
    });
}

void PassKeysToOwner(wxTopLevelWindow* tool) {
    tool->Bind(wxEVT_CHAR_HOOK, [tool](wxKeyEvent& key) {
        wxWindow* owner = tool->GetParent() ? wxGetTopLevelParent(tool->GetParent()) : nullptr;
        if (owner && owner->IsEnabled()) {
            wxKeyEvent passed(key);
            passed.SetEventObject(owner);
            // Handled by the owner, the key stops here; otherwise the tool window gets it.
            if (owner->ProcessWindowEvent(passed)) return;
        }
        key.Skip();
    });
}

}  // namespace hq::ui
