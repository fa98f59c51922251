/*
 * Lists one folder's entries as paths joined onto the folder, skipping "." and "..". On an open or
 * read failure it sets the error code and returns an empty list rather than a partial one.
 */
#include "hq/FolderEntries.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace hq {

std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        error.assign(errno, std::generic_category());
        return {};
    }
    std::vector<std::filesystem::path> entries;
    for (;;) {
        // readdir returns null both at the end and on error, so errno is cleared before each call
        // to tell the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        entries.push_back(folder / entry->d_name);
    }
    if (errno != 0) {
        error.assign(errno, std::generic_category());
        return {};
    }
    return entries;
}

}  // namespace hq
