// The composite program's settings store and worksheet file dialogs on
// wxWidgets.
#pragma once

#include "hq/comp/CompHost.h"

class wxWindow;

// Profile settings through the program's wxConfig ("QUVO"/"Hq7Comp").
class WxCompSettings : public hq::CompSettingsStore {
public:
    std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue) override;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
};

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
