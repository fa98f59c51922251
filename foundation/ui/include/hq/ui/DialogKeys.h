// Dialog conventions of the original platform: Enter presses the dialog's
// default button and Escape its Cancel button, whatever control has the
// focus; the keyboard starts in the dialog's first input; and the window a
// new dialog or message box belongs to (hq/ui/ModalDialogs.h shows it over
// that window).
#pragma once

#include <wx/defs.h>

class wxDialog;
class wxWindow;

namespace hq::ui {

// Enter (either Enter key) presses the button `defaultId` and Escape the
// button `cancelId`, as clicks of those buttons.  A disabled button takes
// its key and does nothing.  A dialog without such a button ends its modal
// run with that id instead, as the original platform's dialogs do; a
// modeless one ignores the key.  wxID_NONE: that key does nothing (a window
// without a default button, a question without Cancel).  Enter stays with
// a focused button (which it presses), a multi-line edit, an edit that asks
// for Enter itself and a control that takes every key.  `defaultId` also
// becomes the default button (drawn as such).  Call when the buttons exist.
// When the dialog is shown the focus goes to FirstFocus.
void DialogKeys(wxDialog* dialog, int defaultId = wxID_OK, int cancelId = wxID_CANCEL);

// Where the keyboard starts in `dialog`, as on the original platform:
// the first entry field in tab order (an edit or an editable combo box),
// so that typing at once fills it; without one the default button; without
// that the first control that takes the focus.  Null when none does.
wxWindow* FirstFocus(wxDialog* dialog);

// The window a dialog or message box opened now should belong to: the
// modal dialog the user is working in, else the top-level window of
// `preferred` when it is shown, else the program's main window; null when
// no window is shown.
wxWindow* DialogOwner(wxWindow* preferred = nullptr);

}  // namespace hq::ui
