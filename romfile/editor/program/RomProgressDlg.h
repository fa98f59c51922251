// "Create ROM File(s)": the modeless progress dialog of Create ROM File,
// a status text and a bar.  It is the command's Progress: the silence
// check and the image builders move it.
#pragma once

#include <wx/dialog.h>

#include "hq/Prompt.h"

class CProgressBar;
class wxStaticText;

class CRomProgressDlg : public wxDialog, public hq::Progress {
public:
    explicit CRomProgressDlg(wxWindow* parent);

    void SetText(const std::string& text) override;
    void SetRange(long long total) override;
    void SetPos(long long pos) override;
    // Lets waiting window events through; false once the program closes.
    bool Pump() override;

    wxStaticText* status = nullptr;
    CProgressBar* bar = nullptr;
};
