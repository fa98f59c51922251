// Dialog keys of the original platform: Enter presses the dialog's default
// button and Escape its Cancel button, whatever control has the focus.
// Where a dialog opens and where its keyboard starts: hq/ui/DialogPlacement.h.
#pragma once

#include <wx/defs.h>

class wxDialog;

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
void DialogKeys(wxDialog* dialog, int defaultId = wxID_OK, int cancelId = wxID_CANCEL);

}  // namespace hq::ui
