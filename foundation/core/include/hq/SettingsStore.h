// A program's settings as its domain code reads and writes them: values by
// section and key, as the profile functions keep them.  The programs pass
// the one over their wxConfig file (hq::ui::ProfileSettings); tests pass a
// store in memory.
#pragma once

#include <string>

namespace hq {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A missing value gives the default.
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) = 0;
    virtual int GetInt(const std::string& section, const std::string& key, int defaultValue) = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void WriteInt(const std::string& section, const std::string& key, int value) = 0;
};

}  // namespace hq
