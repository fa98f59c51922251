/*
 * Builds the editor's menu bar, its keyboard accelerator table and the worksheet's context menu,
 * all on the command ids of RomfCommandIds. BuildMenuBar hands back the File menu through its
 * out-parameter, so the main frame can insert recent files between that menu's two separators.
 * AcceleratorEntries repeats the keys shown in the menu labels and adds keys that have no menu
 * item.
 */
#include "RomfMenus.h"

#include <wx/menu.h>

#include "RomfCommandIds.h"

namespace romf {

namespace {

// Both the label and the help text are converted from UTF-8.
void Add(wxMenu* menu, int id, const char* text, const char* help) {
    menu->Append(id, wxString::FromUTF8(text), wxString::FromUTF8(help));
}

}  // namespace

// fileMenu may be null when the caller does not need the File menu. Each menu appended here is
// owned by the returned bar.
wxMenuBar* BuildMenuBar(wxMenu** fileMenu) {
    auto* bar = new wxMenuBar;

    // ---- File: the document commands of the main frame.
    auto* file = new wxMenu;
    Add(file, ID_FILE_NEW, "&New\tCtrl+N", "Create a new worksheet");
    Add(file, ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing worksheet");
    Add(file, ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active worksheet");
    Add(file, ID_FILE_SAVE_AS, "Save &As...\tAlt+A", "Save the active worksheet with a new name");
    // New, Open, Save, Save As and this separator fill positions 0 to 4, and the main frame
    // inserts recent files from position 5. Adding or moving an item above this separator shifts
    // that slot.
    file->AppendSeparator();
    // The recent files are inserted here by the main frame.
    file->AppendSeparator();
    // The main frame binds this id to Close, so Exit goes through the same save check as closing
    // the window.
    Add(file, ID_APP_EXIT, "E&xit\tAlt+F4", "Quit the application; prompts to save worksheet");
    file->AppendSeparator();
    Add(file, ID_FILE_COPY_VOICE, "Copy Voice", "Copy Voice File to Selected Folder");
    bar->Append(file, "&File");
    if (fileMenu) *fileMenu = file;

    // ---- Edit: the view's undo and line commands (worksheet view window).
    auto* edit = new wxMenu;
    // The main frame replaces this label with the document's current undo label.
    Add(edit, ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action");
    edit->AppendSeparator();
    Add(edit, ID_EDIT_CUT, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard");
    Add(edit, ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard");
    Add(edit, ID_EDIT_PASTE, "&Paste\tCtrl+V", "Insert Clipboard contents");
    Add(edit, ID_EDIT_DELETE, "&Delete\tCtrl+D", "Delete the selection");
    Add(edit, ID_EDIT_SELECT_ALL, "&Select All\tCtrl+A", "Select all lines");
    Add(edit, ID_EDIT_CLEAR_ALL, "Clear All\tCtrl+Alt+A", "Clear all selection");
    edit->AppendSeparator();
    Add(edit, ID_EDIT_REGISTER, "&Register\tCtrl+R", "Register sound file to worksheet");
    edit->AppendSeparator();
    // Edit-ROM sequence commands.
    Add(edit, ID_EDIT_JOINING, "&Joining\tCtrl+J", "Join the selection with edit ROM");
    Add(edit, ID_EDIT_PARTITION, "Partition\tAlt+J", "Partition the edit ROM");
    Add(edit, ID_EDIT_INSERT_SILENCE, "&Insert Silence\tCtrl+Shift+S", "Insert silence in edit ROM");
    Add(edit, ID_EDIT_ADD_SILENCE, "Add Silence\tAlt+Shift+S", "Add silence in edit ROM");
    Add(edit, ID_EDIT_INSERT_BEEP, "Insert Beep\tCtrl+Shift+B", "Insert beep in edit ROM");
    Add(edit, ID_EDIT_ADD_BEEP, "Add Beep\tAlt+Shift+B", "Add beep in edit ROM");
    edit->AppendSeparator();
    Add(edit, ID_EDIT_INSERT_BLANK_LINE, "Insert Blank Line\tCtrl+I", "Insert blank line at selection");
    Add(edit, ID_EDIT_REMOVE_BLANK_LINE, "Remove Blank Line\tCtrl+K", "Remove blank line");
    edit->AppendSeparator();
    // "Num +" is the keypad plus, bound as WXK_NUMPAD_ADD in the accelerator table.
    Add(edit, ID_EDIT_ADD_USER_NO, "Add User No.\tCtrl+Num +", "Add number to User No.");
    Add(edit, ID_EDIT_ADD_PHRASE_NO, "Add Phrase No.\tAlt+Num +", "Add number to Phrase No.");
    bar->Append(edit, "&Edit");

    // ---- Operation: Play and Stop are not offered (their keys do nothing).
    auto* operation = new wxMenu;
    // Play and Stop keep their ids in the accelerator table below, but nothing in this menu shows
    // them.
    Add(operation, ID_OPERATION_CALL_EDITOR, "Call &Editor\tCtrl+Q", "Open wave editor (Hq7Wedt) with selection");
    bar->Append(operation, "&Operation");

    // ---- Create, Options: document commands.
    auto* create = new wxMenu;
    // The main frame enables this item through CanCreateRomFile rather than the shared command
    // guard.
    Add(create, ID_CREATE_ROM_FILE, "ROM File\tF8", "Create ROM file with information file");
    create->AppendSeparator();
    Add(create, ID_CREATE_CONTROL_ROM, "Control ROM\tF12", "Create control ROM for K3522/3122");
    bar->Append(create, "&Create");

    auto* options = new wxMenu;
    Add(options, ID_OPTIONS_DEVICE, "&Device\tAlt+D", "Select voice synthesys LSI");
    Add(options, ID_OPTIONS_SETUP, "&Setup\tAlt+S", "Setup various options");
    bar->Append(options, "O&ptions");

    // ---- View: Sort and Information (document), the bars (main frame).
    auto* view = new wxMenu;
    Add(view, ID_VIEW_SORT, "Sort\tF9", "Sort worksheet by User Addr");
    Add(view, ID_VIEW_INFORMATION, "Information\tCtrl+Alt+I", "Open Device Information Dialog");
    view->AppendSeparator();
    // The main frame's update handlers tick these items from the bars' visibility.
    view->AppendCheckItem(ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar");
    view->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar");
    bar->Append(view, "&View");

    auto* help = new wxMenu;
    Add(help, ID_APP_ABOUT, "&About Hq7Romf...", "Display program information, version number and copyright");
    bar->Append(help, "&Help");
    return bar;
}

std::vector<wxAcceleratorEntry> AcceleratorEntries() {
    // Short names for the modifier flags; none means the key is pressed alone.
    constexpr int ctrl = wxACCEL_CTRL, alt = wxACCEL_ALT, shift = wxACCEL_SHIFT, none = wxACCEL_NORMAL;
    // Each entry is modifier, key and command, and the keys match the shortcuts written in the
    // menu labels. F1 (Play), F4 (Stop) and Alt+Up/Down (scroll) have no menu item. F4 alone is
    // Stop, while Alt+F4 is Exit.
    return {
        {ctrl, 'N', ID_FILE_NEW},
        {ctrl, 'O', ID_FILE_OPEN},
        {ctrl, 'S', ID_FILE_SAVE},
        {alt, 'A', ID_FILE_SAVE_AS},
        {alt, WXK_F4, ID_APP_EXIT},
        {ctrl, 'Z', ID_EDIT_UNDO},
        {ctrl, 'X', ID_EDIT_CUT},
        {ctrl, 'C', ID_EDIT_COPY},
        {ctrl, 'V', ID_EDIT_PASTE},
        {ctrl, 'D', ID_EDIT_DELETE},
        {ctrl, 'A', ID_EDIT_SELECT_ALL},
        {ctrl | alt, 'A', ID_EDIT_CLEAR_ALL},
        {ctrl, 'R', ID_EDIT_REGISTER},
        {ctrl, 'J', ID_EDIT_JOINING},
        {alt, 'J', ID_EDIT_PARTITION},
        {ctrl | shift, 'S', ID_EDIT_INSERT_SILENCE},
        {alt | shift, 'S', ID_EDIT_ADD_SILENCE},
        {ctrl | shift, 'B', ID_EDIT_INSERT_BEEP},
        {alt | shift, 'B', ID_EDIT_ADD_BEEP},
        {ctrl, 'I', ID_EDIT_INSERT_BLANK_LINE},
        {ctrl, 'K', ID_EDIT_REMOVE_BLANK_LINE},
        {ctrl, WXK_NUMPAD_ADD, ID_EDIT_ADD_USER_NO},
        {alt, WXK_NUMPAD_ADD, ID_EDIT_ADD_PHRASE_NO},
        {ctrl, 'Q', ID_OPERATION_CALL_EDITOR},
        {alt, 'D', ID_OPTIONS_DEVICE},
        {alt, 'S', ID_OPTIONS_SETUP},
        {ctrl | alt, 'I', ID_VIEW_INFORMATION},
        {none, WXK_F1, ID_OPERATION_PLAY},
        {none, WXK_F4, ID_OPERATION_STOP},
        {none, WXK_F8, ID_CREATE_ROM_FILE},
        {none, WXK_F12, ID_CREATE_CONTROL_ROM},
        {none, WXK_F9, ID_VIEW_SORT},
        {alt, WXK_UP, ID_VIEW_SCROLL_UP},
        {alt, WXK_DOWN, ID_VIEW_SCROLL_DOWN},
    };
}

// A subset of Edit on the same ids, so the handlers that serve the menu bar serve these items too.
// The labels carry no shortcut text. The caller owns the returned menu.
wxMenu* BuildContextMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_EDIT_UNDO, "Undo");
    menu->AppendSeparator();
    menu->Append(ID_EDIT_CUT, "Cut");
    menu->Append(ID_EDIT_COPY, "Copy");
    menu->Append(ID_EDIT_PASTE, "Paste");
    menu->Append(ID_EDIT_DELETE, "Delete");
    menu->Append(ID_EDIT_SELECT_ALL, "Select All");
    menu->Append(ID_EDIT_CLEAR_ALL, "Clear All");
    menu->AppendSeparator();
    menu->Append(ID_EDIT_REGISTER, "Register");
    menu->AppendSeparator();
    menu->Append(ID_EDIT_JOINING, "Joining");
    menu->Append(ID_EDIT_PARTITION, "Partition");
    return menu;
}

}  // namespace romf
