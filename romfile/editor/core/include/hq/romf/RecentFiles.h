// The four-entry recent-file list of the File menu, kept in the settings
// section "Recent File List" under "File1" .. "File4".
#pragma once

#include <string>
#include <vector>

#include "hq/romf/RomfSettings.h"

namespace hq {

class RecentFiles {
public:
    static constexpr std::size_t kCount = 4;
    static constexpr const char* kSection = "Recent File List";

    void Load(SettingsStore& store);
    void Save(SettingsStore& store) const;

    // Puts path first; an entry naming the same file moves up instead of
    // appearing twice; the fifth falls off.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
};

}  // namespace hq
