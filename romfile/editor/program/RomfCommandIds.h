// Command identifiers of the ROM file editor's menus, tool bar and keys.
// The document commands are handled by the main frame; the view and line
// commands by the worksheet view window, which receives every menu and
// update event the frame does not handle itself.
#pragma once

namespace romf {

// The command numbers of the original resources (32771.. for the program's
// own commands, 57600.. for the framework's) do not fit the window system's
// item identifiers, which stay below 0x7fff.  They are kept here moved down
// by a fixed amount per range, so each keeps its place and none meet.
inline constexpr int ProgramCommand(int number) { return number - 24576; }    // 32771 -> 8195
inline constexpr int FrameworkCommand(int number) { return number - 32768; }  // 57600 -> 24832

// File
inline constexpr int ID_FILE_NEW = FrameworkCommand(57600);
inline constexpr int ID_FILE_OPEN = FrameworkCommand(57601);
inline constexpr int ID_FILE_SAVE = FrameworkCommand(57603);
inline constexpr int ID_FILE_SAVE_AS = FrameworkCommand(57604);
inline constexpr int ID_FILE_MRU_FILE1 = FrameworkCommand(57616);  // .. +3: the four recent files
inline constexpr int ID_APP_EXIT = FrameworkCommand(57665);
inline constexpr int ID_FILE_COPY_VOICE = ProgramCommand(32798);
// Edit (view and line commands)
inline constexpr int ID_EDIT_UNDO = FrameworkCommand(57643);
inline constexpr int ID_EDIT_CUT = FrameworkCommand(57635);
inline constexpr int ID_EDIT_COPY = FrameworkCommand(57634);
inline constexpr int ID_EDIT_PASTE = FrameworkCommand(57637);
inline constexpr int ID_EDIT_DELETE = ProgramCommand(32771);
inline constexpr int ID_EDIT_SELECT_ALL = ProgramCommand(32772);
inline constexpr int ID_EDIT_CLEAR_ALL = ProgramCommand(32773);
inline constexpr int ID_EDIT_REGISTER = ProgramCommand(32774);
inline constexpr int ID_EDIT_JOINING = ProgramCommand(32776);
inline constexpr int ID_EDIT_PARTITION = ProgramCommand(32777);
inline constexpr int ID_EDIT_INSERT_SILENCE = ProgramCommand(32778);
inline constexpr int ID_EDIT_ADD_SILENCE = ProgramCommand(32792);
inline constexpr int ID_EDIT_INSERT_BEEP = ProgramCommand(32779);
inline constexpr int ID_EDIT_ADD_BEEP = ProgramCommand(32793);
inline constexpr int ID_EDIT_INSERT_BLANK_LINE = ProgramCommand(32788);
inline constexpr int ID_EDIT_REMOVE_BLANK_LINE = ProgramCommand(32789);
inline constexpr int ID_EDIT_ADD_USER_NO = ProgramCommand(32796);
inline constexpr int ID_EDIT_ADD_PHRASE_NO = ProgramCommand(32797);
// Operation
inline constexpr int ID_OPERATION_PLAY = ProgramCommand(32780);
inline constexpr int ID_OPERATION_STOP = ProgramCommand(32782);
inline constexpr int ID_OPERATION_CALL_EDITOR = ProgramCommand(32783);
// Create
inline constexpr int ID_CREATE_ROM_FILE = ProgramCommand(32790);
inline constexpr int ID_CREATE_CONTROL_ROM = ProgramCommand(32791);
// Options
inline constexpr int ID_OPTIONS_DEVICE = ProgramCommand(32784);
inline constexpr int ID_OPTIONS_SETUP = ProgramCommand(32785);
// View
inline constexpr int ID_VIEW_SORT = ProgramCommand(32795);
inline constexpr int ID_VIEW_INFORMATION = ProgramCommand(32794);
inline constexpr int ID_VIEW_TOOLBAR = FrameworkCommand(59392);
inline constexpr int ID_VIEW_STATUS_BAR = FrameworkCommand(59393);
inline constexpr int ID_VIEW_SCROLL_UP = ProgramCommand(32786);
inline constexpr int ID_VIEW_SCROLL_DOWN = ProgramCommand(32787);
// Help
inline constexpr int ID_APP_ABOUT = FrameworkCommand(57664);

}  // namespace romf
