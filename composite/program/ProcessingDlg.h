// "Processing...": the modeless progress dialog of Rename & Copy and
// Register All, with two message lines and a progress bar.  While it is
// shown the program's other windows take no input.
#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/utils.h>

#include "hq/Prompt.h"
#include "hq/ui/KeyRouting.h"

class CProgressBar;
class wxStaticText;

enum { IDC_PROC_MESSAGE1 = 1012, IDC_PROC_PROGRESS = 1005, IDC_PROC_MESSAGE2 = 1013 };

class CProcessingDlg : public wxDialog {
public:
    explicit CProcessingDlg(wxWindow* parent);
    ~CProcessingDlg() override;

    void SetMessage1(const wxString& text);
    void SetMessage2(const wxString& text);
    void SetRange(long long total);
    void SetPos(long long pos);
    // Gives the other windows their input back and closes the dialog.
    void Finish();

private:
    // Made before the dialog shows: the focus of the window below.
    hq::ui::FocusKeeper focus_;
    std::unique_ptr<wxWindowDisabler> disabler_;
    wxStaticText* message1_;
    wxStaticText* message2_;
    CProgressBar* gauge_;
};

// The progress sink of the editing commands on a CProcessingDlg; the
// dialog is destroyed with the sink.
class ProcessingProgress : public hq::Progress {
public:
    explicit ProcessingProgress(wxWindow* parent);
    ~ProcessingProgress() override;
    void SetText(const std::string& text) override;
    void SetRange(long long total) override;
    void SetPos(long long pos) override;
    bool Pump() override;
    CProcessingDlg* Dialog() const { return dialog_; }

private:
    CProcessingDlg* dialog_;
};
