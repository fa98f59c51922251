// "Select ROM": a group ("ROM Size:") and a type ("ROM Type:") from the
// ROM-type list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "hq/RomTypeList.h"

class wxComboBox;
class wxCommandEvent;

enum SelectRomId {
    IDD_SELECT_ROM = 130,
    IDC_ROM_TYPE_COMBO = 1001,
    IDC_ROM_GROUP_COMBO = 1010,
};

class CSelectRomDlg : public wxDialog {
public:
    // Reads the list file (a missing file gives empty lists) and shows the
    // given group and type.
    CSelectRomDlg(wxWindow* parent, const std::filesystem::path& listFile, const std::string& group,
                  const std::string& type);

    const std::string& GroupText() const { return groupText_; }
    const std::string& TypeText() const { return typeText_; }

    // The handlers, also driven by the window tests.
    void OnGroupChanged(wxCommandEvent& event);
    void OnTypeChanged(wxCommandEvent& event);

private:
    void FillTypes(int group);

    std::vector<hq::RomGroup> groups_;
    std::string groupText_;
    std::string typeText_;
    int shownGroup_ = -1;
    wxComboBox* groupCombo_ = nullptr;
    wxComboBox* typeCombo_ = nullptr;
};
