// The composite program's worksheet file dialogs on wxWidgets.
#pragma once

#include "hq/comp/CompHost.h"

class wxWindow;

// The open and save dialogs of the worksheet commands.
class WxCompFileChooser : public hq::CompFileChooser {
public:
    explicit WxCompFileChooser(wxWindow* parent) : parent_(parent) {}
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder) override;
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                              const std::string& fileName) override;

private:
    wxWindow* parent_;
};
