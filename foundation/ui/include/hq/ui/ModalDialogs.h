// Every modal dialog of a program (its own dialogs, message boxes, file
// choosers) belongs to the window it was opened over, as on the original
// platform, with or without a window manager:
// - it is shown only once its owner is on the screen (a box opened while the
//   main window is still being mapped at start-up waits for it), transient
//   for the owner and raised above it;
// - when it closes, the keyboard goes back where it was before it opened
//   (the view or the control that had it), so that the program's keys work
//   again at once, without a click.
#pragma once

namespace hq::ui {

// Puts the rules above in force for every modal dialog the program shows
// from now on (once; later calls do nothing).  Each program calls it when
// it builds its main window.
void KeepDialogsWithTheirOwner();

}  // namespace hq::ui
