// "Information" (View > Information) and the About box.
#pragma once

#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

class CInformationDlg : public wxDialog {
public:
    CInformationDlg(wxWindow* parent, const std::string& text);
    std::string Text;
    wxTextCtrl* edit = nullptr;
};

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};
