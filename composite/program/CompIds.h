// Command numbers of composite playback's menus, accelerators and tools:
// the program's own numbers (32771 ...) moved below 32767, the highest
// number a menu item may carry.
#pragma once

#include <wx/defs.h>

// Each of the program's own command numbers is lowered by this shift, so 32771 becomes 12771 and
// the highest, 32794, becomes 12794, all well below 32767.
inline constexpr int kCompIdShift = 20000;

// Every value is the program's own number minus the shift, so two enumerators are never equal as
// long as their own numbers differ.
enum CompCommandId {
    ID_COMP_DELETE = 32771 - kCompIdShift,
    ID_COMP_SELECT_ALL = 32772 - kCompIdShift,
    ID_COMP_REGISTER = 32773 - kCompIdShift,
    ID_COMP_REGISTER_ALL = 32774 - kCompIdShift,
    ID_COMP_AMPLITUDE = 32775 - kCompIdShift,
    ID_COMP_INSERT_SILENCE = 32776 - kCompIdShift,
    ID_COMP_RENAME_COPY = 32777 - kCompIdShift,
    ID_COMP_PLAY_COMPOSITE = 32778 - kCompIdShift,
    ID_COMP_PLAY_VERTICAL = 32779 - kCompIdShift,
    ID_COMP_PLAY_HORIZONTAL = 32780 - kCompIdShift,
    ID_COMP_STOP = 32781 - kCompIdShift,
    ID_COMP_CALL_EDITOR = 32782 - kCompIdShift,
    ID_COMP_SETUP = 32783 - kCompIdShift,
    ID_COMP_PAGE_UP = 32784 - kCompIdShift,
    ID_COMP_PAGE_DOWN = 32785 - kCompIdShift,
    ID_COMP_SCROLL_LEFT = 32786 - kCompIdShift,
    ID_COMP_SCROLL_RIGHT = 32787 - kCompIdShift,
    ID_COMP_SCROLL_UP = 32788 - kCompIdShift,
    ID_COMP_SCROLL_DOWN = 32789 - kCompIdShift,
    ID_COMP_MAP = 32790 - kCompIdShift,
    // 32791 is not used, so Clear All sits two above Map rather than one.
    ID_COMP_CLEAR_ALL = 32792 - kCompIdShift,
    ID_COMP_TOOLBAR = 32793 - kCompIdShift,
    ID_COMP_STATUSBAR = 32794 - kCompIdShift,
};
