#include "hq/Paths.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#ifndef HQ_INSTALL_DATADIR
#define HQ_INSTALL_DATADIR "/usr/local/share/hq7"
#endif

namespace hq {

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

std::vector<fs::path> ProgramFileFolders() { return {ExecutableFolder(), fs::path(HQ_INSTALL_DATADIR)}; }

fs::path FindProgramFile(std::string_view name) {
    std::error_code ec;
    const std::vector<fs::path> folders = ProgramFileFolders();
    for (const fs::path& folder : folders) {
        if (fs::exists(folder / std::string(name), ec)) return folder / std::string(name);
    }
    return folders.front() / std::string(name);
}

fs::path UserFolder() {
    fs::path folder;
    if (const char* dir = std::getenv("HQ_USER_DIR"); dir && *dir) {
        folder = dir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folder = fs::path(xdg) / "hq7";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = fs::path(home) / ".local" / "share" / "hq7";
    } else {
        folder = fs::temp_directory_path() / "hq7";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

fs::path ProcessFolder(std::string_view program) {
    fs::path folder = UserFolder() / (std::string(program) + "." + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

namespace {
std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }
}  // namespace

std::string FileNameOf(std::string_view path) {
    std::size_t sep = LastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string FolderOf(std::string_view path) {
    std::size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string StemOf(std::string_view path) {
    std::string name = FileNameOf(path);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ExtensionOf(std::string_view path) {
    std::string name = FileNameOf(path);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

}  // namespace hq
