// "Select Channel": which channel of a stereo file a mono document reads.
#pragma once

#include <wx/dialog.h>

class wxRadioButton;

class CSelectChannelDlg : public wxDialog {
public:
    explicit CSelectChannelDlg(wxWindow* parent);
    // 0 when "L-channel" is checked at OK, else 1.
    int channel = 0;

    static constexpr int IDC_L_CHANNEL = 1004;
    static constexpr int IDC_R_CHANNEL = 1005;

    bool TransferDataFromWindow() override;

private:
    wxRadioButton* left_;
    wxRadioButton* right_;
};
