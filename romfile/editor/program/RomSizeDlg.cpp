/*
 * Builds one radio button per ROM size in a single group, with OK and Cancel beside them. It then
 * checks the offered selection or, when that is out of range or unavailable, the first available
 * size. Available holds the offered flags as 0 or 1. Selection holds the checked index, or -1 when
 * no size is available. Updating marks the dialog's own changes to the buttons, so the click
 * handlers ignore them.
 */
#include "RomSizeDlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include "hq/ui/DialogKeys.h"

namespace {
// Control ids of the sizes, in size order.
constexpr int kIds[hq::kRomSizeCount] = {1061, 1062, 1063, 1064, 1065, 1066, 1000, 1001};
constexpr const char* kLabels[hq::kRomSizeCount] = {"256 Kbit ROM", "512 Kbit ROM", "1 Mbit ROM", "2 Mbit ROM",
                                                    "4 Mbit ROM",   "8 Mbit ROM",   "16 Mbit ROM", "32 Mbit ROM"};
}  // namespace

CRomSizeDlg::CRomSizeDlg(wxWindow* parent, const std::array<bool, hq::kRomSizeCount>& available, int32_t selection)
    : wxDialog(parent, wxID_ANY, "ROM Size"), Selection(selection) {
    for (std::size_t i = 0; i < Available.size(); ++i) Available[i] = available[i] ? 1 : 0;
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new wxRadioButton(this, kIds[i], kLabels[i], wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0);
        column->Add(buttons_[i], 0, wxALL, 4);
        const int index = static_cast<int>(i);
        buttons_[i]->Bind(wxEVT_RADIOBUTTON, [this, index](wxCommandEvent&) {
            // A user click goes through Choose, which ignores disabled or out-of-range indices.
            if (!Updating) Choose(index);
        });
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 1, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    row->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(row);

    // Sizes that may not be chosen are off; the first available one is the
    // selection when the offered one is not available.
    Updating = 1;
    int first = -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->Enable(Available[i] != 0);
        // Every button is cleared first, so only the one set below stays checked.
        buttons_[i]->SetValue(false);
        if (Available[i] && first < 0) first = static_cast<int>(i);
    }
    // For example, if 7 is offered and only indices 2 and 3 are available, first is 2 and button 2
    // is checked. If none is available, first stays -1, so Selection becomes -1 and no button is
    // checked.
    if (Selection < 0 || Selection >= hq::kRomSizeCount || !Available[static_cast<std::size_t>(Selection)])
        Selection = first;
    if (Selection >= 0) buttons_[static_cast<std::size_t>(Selection)]->SetValue(true);
    Updating = 0;
    hq::ui::DialogKeys(this);
}

void CRomSizeDlg::Choose(int index) {
    // An index that is out of range or unavailable leaves both the buttons and Selection
    // unchanged.
    if (index < 0 || index >= hq::kRomSizeCount || !Available[static_cast<std::size_t>(index)]) return;
    Updating = 1;
    // Updating is raised around these changes, so any button event they cause returns without
    // calling Choose again.
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetValue(static_cast<int>(i) == index);
    Selection = index;
    Updating = 0;
}
