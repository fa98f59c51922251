#include "InformationDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"

CInformationDlg::CInformationDlg(wxWindow* parent, const std::string& text)
    : wxDialog(parent, wxID_ANY, "Information", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      Text(text) {
    // The text is written with CR LF line ends; the control takes LF.
    std::string shown;
    for (char c : text)
        if (c != '\r') shown += c;
    edit = new wxTextCtrl(this, 1092, wxString::FromUTF8(shown), wxDefaultPosition, wxSize(440, 300),
                          wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    edit->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(edit, 1, wxALL | wxEXPAND, 8);
    column->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL | wxALIGN_CENTER, 8);
    SetSizerAndFit(column);
    hq::ui::DialogKeys(this);
    // The text opens at its first line ("Target Device ..."): the control
    // puts its caret after the text it was given, and scrolls there once it
    // is laid out on the screen.
    edit->SetInsertionPoint(0);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        CallAfter([this] {
            edit->SetInsertionPoint(0);
            edit->ShowPosition(0);
        });
    });
}

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About Hq7Romf") {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
             wxALL, 12);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, "Halcyra3 ROM File Editor  Version 1.1.6"), 0, wxBOTTOM, 6);
    texts->Add(new wxStaticText(this, wxID_ANY, "Worksheets and ROM files for the voice chips"), 0);
    row->Add(texts, 1, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 12);
    row->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 12);
    SetSizerAndFit(row);
    hq::ui::DialogKeys(this);
}
