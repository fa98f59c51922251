/*
 * Checks the chosen HEX path and its numbered variants against the file system, stopping at the
 * first one that exists.
 */
#include <filesystem>
#include <system_error>

#include "hq/romf/DocHelpers.h"
#include "hq/Paths.h"

namespace hq {

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A status error counts as absent; any existing entry, a folder included, counts as taken.
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

bool OutputNameTaken(const std::string& hexPath) {
    if (Exists(hexPath)) return true;
    const std::string folder = FolderOf(hexPath);
    const std::string stem = StemOf(hexPath);
    const std::string extension = ExtensionOf(hexPath);
    for (char digit = '1'; digit <= '9'; ++digit)
        if (Exists(folder + stem + digit + extension)) return true;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (Exists(folder + stem + letter + extension)) return true;
    return false;
}

}  // namespace hq
