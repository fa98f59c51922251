// What the window library asks of the toolkit beneath wxWidgets (GTK 3)
// directly, where wxWidgets has no call for it.
#pragma once

class wxPoint;
class wxWindow;

namespace hq::ui {

// The tool bars' buttons as small as the programs' 16 x 15 pictures: the
// desktop theme pads each tool button to about twice that, and the wave
// editor's tool bar then no longer fits a 1024-pixel screen (its last tools
// go behind the overflow arrow).  Once per program, before the first tool
// bar is made.
void CompactToolBars();

// The window is on the screen: the window manager (or, without one, the
// display) has mapped it.  Shown by the program is not enough: the first
// window of a kind is mapped only once the window manager has told its
// frame size, and the window manager maps it later still.
bool MappedOnScreen(const wxWindow* window);

// Where the display has the window's frame (the window manager's
// decoration around it, or the window itself without one) now, in screen
// pixels; false when the window is not on the screen.
bool FramePlace(const wxWindow* window, wxPoint& place);

// The user can resize the window by its border (a file chooser can, the
// programs' own dialogs and boxes cannot).
bool UserResizable(const wxWindow* window);

// Takes down every tool tip on the screen (a modal box opens over it).
void HideToolTips();

// A tool tip shows on the screen.
bool ToolTipShown();

}  // namespace hq::ui
