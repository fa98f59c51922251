/*
 * Keeps a most-recent-first list of distinct, non-empty paths, at most kCount long. The list is
 * read from and written to the keys File1 to FileN in kSection. Add moves a path that is already
 * listed to the front. Save writes empty strings to unused slots, so entries dropped from the list
 * do not survive in the store.
 */
#include "hq/romf/RecentFiles.h"

#include <algorithm>

namespace hq {

void RecentFiles::Load(SettingsStore& store) {
    paths_.clear();
    for (std::size_t i = 0; i < kCount; ++i) {
        std::string path = store.GetString(kSection, "File" + std::to_string(i + 1), "");
        if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end())
            paths_.push_back(std::move(path));
    }
}

void RecentFiles::Save(SettingsStore& store) const {
    for (std::size_t i = 0; i < kCount; ++i)
        store.WriteString(kSection, "File" + std::to_string(i + 1), i < paths_.size() ? paths_[i] : std::string());
}

void RecentFiles::Add(const std::string& path) {
    if (path.empty()) return;
    Remove(path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kCount) paths_.resize(kCount);
}

void RecentFiles::Remove(const std::string& path) {
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

}  // namespace hq
