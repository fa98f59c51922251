// Command identifiers of the ROM file editor's menus, tool bar and keys.
// The document commands are handled by the main frame; the view and line
// commands by the worksheet view window, which receives every menu and
// update event the frame does not handle itself.
#pragma once

namespace romf {

// File
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // .. +3: the four recent files
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_FILE_COPY_VOICE = 32798;
// Edit (view and line commands)
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_DELETE = 32771;
inline constexpr int ID_EDIT_SELECT_ALL = 32772;
inline constexpr int ID_EDIT_CLEAR_ALL = 32773;
inline constexpr int ID_EDIT_REGISTER = 32774;
inline constexpr int ID_EDIT_JOINING = 32776;
inline constexpr int ID_EDIT_PARTITION = 32777;
inline constexpr int ID_EDIT_INSERT_SILENCE = 32778;
inline constexpr int ID_EDIT_ADD_SILENCE = 32792;
inline constexpr int ID_EDIT_INSERT_BEEP = 32779;
inline constexpr int ID_EDIT_ADD_BEEP = 32793;
inline constexpr int ID_EDIT_INSERT_BLANK_LINE = 32788;
inline constexpr int ID_EDIT_REMOVE_BLANK_LINE = 32789;
inline constexpr int ID_EDIT_ADD_USER_NO = 32796;
inline constexpr int ID_EDIT_ADD_PHRASE_NO = 32797;
// Operation
inline constexpr int ID_OPERATION_PLAY = 32780;
inline constexpr int ID_OPERATION_STOP = 32782;
inline constexpr int ID_OPERATION_CALL_EDITOR = 32783;
// Create
inline constexpr int ID_CREATE_ROM_FILE = 32790;
inline constexpr int ID_CREATE_CONTROL_ROM = 32791;
// Options
inline constexpr int ID_OPTIONS_DEVICE = 32784;
inline constexpr int ID_OPTIONS_SETUP = 32785;
// View
inline constexpr int ID_VIEW_SORT = 32795;
inline constexpr int ID_VIEW_INFORMATION = 32794;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_VIEW_SCROLL_UP = 32786;
inline constexpr int ID_VIEW_SCROLL_DOWN = 32787;
// Help
inline constexpr int ID_APP_ABOUT = 57664;

}  // namespace romf
