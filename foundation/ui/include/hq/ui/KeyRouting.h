// The programs' accelerator tables.  On the original platform a window's
// accelerator table is consulted before anything else sees a key: before
// the menu bar's mnemonics (Alt+F is a command there, not the File menu)
// and before the focused view's own key handling (Ctrl+Left is a command,
// not a scroll).  GTK does it the other way round; InstallAccelerators
// puts the table first again.
#pragma once

#include <vector>

#include <wx/accel.h>

class wxKeyEvent;
class wxTopLevelWindow;
class wxWindow;

namespace hq::ui {

// The command of the table entry that a key press matches: the same key
// (letters in either case) with exactly the same Ctrl, Alt and Shift state;
// -1 when none does.
int FindAccelerator(const std::vector<wxAcceleratorEntry>& table, int keyCode, bool ctrl, bool alt,
                    bool shift);
int FindAccelerator(const std::vector<wxAcceleratorEntry>& table, const wxKeyEvent& key);

// Every key of `table` pressed while the focus is anywhere in `window`
// reaches its command as a menu event of the window, ahead of menus and
// child windows.  As on the original platform, the command's update
// handler is asked first: a disabled command takes its key and does
// nothing.  Keys not in the table go their usual way.
void InstallAccelerators(wxTopLevelWindow* window, std::vector<wxAcceleratorEntry> table);

// A tool window shown beside a program's window (the level meter during
// playback) hands every key to its owner's top-level window first, so that
// the owner's accelerator table (InstallAccelerators) takes its keys
// whichever of the two has the keyboard; keys the owner does not take go
// their usual way in the tool window.  Nothing reaches a disabled owner.
void PassKeysToOwner(wxTopLevelWindow* tool);

}  // namespace hq::ui
