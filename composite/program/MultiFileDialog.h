// CMultiFileDialog: the open dialog for voice files that lets the user
// choose many at once (Register), and the same dialog for one file (the
// replacement of a missing voice file).
#pragma once

#include <string>
#include <vector>

#include <wx/filedlg.h>

class CMultiFileDialog : public wxFileDialog {
public:
    CMultiFileDialog(wxWindow* parent, const std::string& title, const std::string& folder, bool multiple);
    // The chosen files in the dialog's order.
    std::vector<std::string> Paths() const;
};
