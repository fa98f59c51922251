// The Setup dialog: the interval (shown, not editable), the monitor method
// and the buffer size.
#pragma once

#include <wx/dialog.h>

#include "hq/Prompt.h"
#include "hq/comp/CompSettings.h"

class wxChoice;
class wxTextCtrl;

class CCompSetupDlg : public wxDialog {
public:
    enum { ID_INTERVAL = 1000, ID_BUFFER = 1001, ID_MONITOR = 1022 };

    CCompSetupDlg(wxWindow* parent, const hq::CompSetupValues& values, hq::UserPrompt& prompt);
    // The values after OK.
    const hq::CompSetupValues& Values() const { return values_; }

    // OK: a buffer size outside 1..1023 MB is refused and the dialog stays.
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* intervalEdit = nullptr;
    wxChoice* monitorCombo = nullptr;
    wxTextCtrl* bufferEdit = nullptr;

private:
    hq::CompSetupValues values_;
    hq::UserPrompt& prompt_;
};
