// The document's settings store on the program's wxConfig settings
// ("QUVO"/"Hq7Romf", opened by hq::ui::InitProfile).
#pragma once

#include "hq/RomfSettings.h"
#include "hq/ui/Profile.h"

// Passes each settings read and write unchanged to the hq::ui profile functions. The section, the
// key and the default go along as given, and no value is cached here.
class WxSettings : public hq::SettingsStore {
public:
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) override {
        return hq::ui::GetProfileString(section, key, defaultValue);
    }
    // Integers go through the profile's own integer calls and are not converted to text through
    // GetString or WriteString.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) override {
        return hq::ui::GetProfileInt(section, key, defaultValue);
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
        hq::ui::WriteProfileString(section, key, value);
    }
    void WriteInt(const std::string& section, const std::string& key, int value) override {
        hq::ui::WriteProfileInt(section, key, value);
    }
};
