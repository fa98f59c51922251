/*
 * Reads the ROM groups once, shows them in the first list and the chosen group's types in the
 * second. groupText_ and typeText_ start as the caller's values and follow the lists' selections.
 * Changing the group refills the types and clears typeText_. The caller reads both texts after OK.
 */
#include "SelectRomDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "hq/ui/DialogKeys.h"

namespace {

wxString Wx(const std::string& s) { return wxString::FromUTF8(s); }

}  // namespace

CSelectRomDlg::CSelectRomDlg(wxWindow* parent, const std::filesystem::path& listFile, const std::string& group,
                             const std::string& type)
    : wxDialog(parent, IDD_SELECT_ROM, "Select ROM"),
      groups_(hq::ReadRomGroups(listFile)),
      groupText_(group),
      typeText_(type) {
    // Read-only lists, so the texts can only be entries of the list file.
    groupCombo_ = new wxComboBox(this, IDC_ROM_GROUP_COMBO, wxEmptyString, wxDefaultPosition,
                                 wxSize(ConvertDialogToPixels(wxSize(110, 12)).x, -1), 0, nullptr,
                                 wxCB_DROPDOWN | wxCB_READONLY);
    typeCombo_ = new wxComboBox(this, IDC_ROM_TYPE_COMBO, wxEmptyString, wxDefaultPosition,
                                wxSize(ConvertDialogToPixels(wxSize(110, 12)).x, -1), 0, nullptr,
                                wxCB_DROPDOWN | wxCB_READONLY);

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->Add(new wxStaticText(this, wxID_ANY, "ROM Size:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(groupCombo_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "ROM Type:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(typeCombo_, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);

    // The groups in file order; the caller's group and type selected.
    for (const auto& g : groups_) groupCombo_->Append(Wx(g.name));
    // When no group matches the caller's, the type list stays empty and no type is selected.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == groupText_) {
            groupCombo_->SetSelection(static_cast<int>(i));
            FillTypes(static_cast<int>(i));
            break;
        }
    }
    // Exact, case-sensitive match; an unknown type leaves the selection empty while typeText_
    // keeps the caller's value.
    int t = typeCombo_->FindString(Wx(typeText_), true);
    if (t != wxNOT_FOUND) typeCombo_->SetSelection(t);

    hq::ui::DialogKeys(this);
    groupCombo_->Bind(wxEVT_COMBOBOX, &CSelectRomDlg::OnGroupChanged, this);
    groupCombo_->Bind(wxEVT_TEXT, &CSelectRomDlg::OnGroupChanged, this);
    typeCombo_->Bind(wxEVT_COMBOBOX, &CSelectRomDlg::OnTypeChanged, this);
}

void CSelectRomDlg::FillTypes(int group) {
    typeCombo_->Clear();
    shownGroup_ = group;
    // An index out of range still becomes shownGroup_ and leaves the type list empty.
    if (group < 0 || group >= static_cast<int>(groups_.size())) return;
    for (const auto& name : groups_[static_cast<std::size_t>(group)].types) typeCombo_->Append(Wx(name));
}

void CSelectRomDlg::OnGroupChanged(wxCommandEvent&) {
    int selection = groupCombo_->GetSelection();
    if (selection == wxNOT_FOUND) return;
    groupText_ = groupCombo_->GetString(static_cast<unsigned>(selection)).utf8_string();
    // The types are refilled only when the group really changes, so picking the same group again
    // keeps the chosen type.
    if (selection != shownGroup_) {
        FillTypes(selection);
        typeText_.clear();
    }
}

void CSelectRomDlg::OnTypeChanged(wxCommandEvent&) {
    int selection = typeCombo_->GetSelection();
    // With no type selected, the type text becomes empty.
    typeText_ = selection == wxNOT_FOUND ? std::string()
                                         : typeCombo_->GetString(static_cast<unsigned>(selection)).utf8_string();
}
