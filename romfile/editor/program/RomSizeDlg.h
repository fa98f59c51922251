// "ROM Size": one radio button per ROM size; sizes that may not be chosen
// are disabled, the first available one is checked at the start.
#pragma once

#include <array>
#include <cstdint>

#include <wx/dialog.h>

#include "hq/romf/WorksheetChecks.h"

class wxRadioButton;

class CRomSizeDlg : public wxDialog {
public:
    CRomSizeDlg(wxWindow* parent, const std::array<bool, hq::kRomSizeCount>& available, int32_t selection);

    std::array<int32_t, hq::kRomSizeCount> Available{};
    int32_t Updating = 0;
    int32_t Selection = 0;

    wxRadioButton* Button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    void Choose(int index);

private:
    std::array<wxRadioButton*, hq::kRomSizeCount> buttons_{};
};
