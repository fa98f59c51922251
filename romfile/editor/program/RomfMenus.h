// The ROM file editor's menu bar and accelerator keys, built in one place.
// Every item of every menu is here with its command identifier; the
// commands of the Edit and Operation menus and the view's own keys are
// carried out by the worksheet view window, which binds their identifiers.
#pragma once

#include <vector>

#include <wx/accel.h>

class wxMenu;
class wxMenuBar;

namespace romf {

// The main menu: "&File", "&Edit", "&Operation", "&Create", "O&ptions",
// "&View", "&Help".  fileMenu (when not null) receives the File menu, after
// whose "Save As..." separator the recent files are listed.
wxMenuBar* BuildMenuBar(wxMenu** fileMenu);

// The program's whole accelerator table (resource 128): the keys that the
// menu texts name, Play and Stop (which do nothing), and the view's scroll
// keys Alt+Up and Alt+Down.
std::vector<wxAcceleratorEntry> AcceleratorEntries();

// The view's context menu: Undo, Cut, Copy, Paste, Delete, Select All,
// Clear All, Register, Joining, Partition.
wxMenu* BuildContextMenu();

}  // namespace romf
