// The program's settings: sections and values kept through wxConfig under
// the maker's name "QUVO" and the program's name.
#pragma once

#include <string>

#include "hq/SettingsStore.h"

namespace hq::ui {

// Opens the settings store of `programName` and makes it the current one:
// the file "QUVO/<programName>.conf" in the user's configuration folder
// ($XDG_CONFIG_HOME or ~/.config).  Call once at start, after the wxApp
// exists.
void InitProfile(const std::string& programName);

// Profile functions over the current store: "section" and "key" as the
// programs name them.  Reading a missing value gives the default.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue = std::string());
int GetProfileInt(const std::string& section, const std::string& key, int defaultValue);
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value);
bool WriteProfileInt(const std::string& section, const std::string& key, int value);
// Writes pending changes to the settings file.  When memory runs out for
// it, the exception goes on to the caller and the changes are not written
// at the program's end either.
void FlushProfile();

// The profile functions as the settings store the programs' documents use.
class ProfileSettings : public SettingsStore {
public:
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) override {
        return GetProfileString(section, key, defaultValue);
    }
    int GetInt(const std::string& section, const std::string& key, int defaultValue) override {
        return GetProfileInt(section, key, defaultValue);
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
        WriteProfileString(section, key, value);
    }
    void WriteInt(const std::string& section, const std::string& key, int value) override {
        WriteProfileInt(section, key, value);
    }
};

}  // namespace hq::ui
