#include "hq/MessageDetail.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <system_error>
#include <utility>

namespace hq {

namespace {

namespace fs = std::filesystem;

fs::path FolderOfPath(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

bool MayAccess(const fs::path& path, int mode) { return ::access(path.c_str(), mode) == 0; }

std::string FolderProblem(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "The folder does not exist.";
    if (!MayAccess(folder, W_OK | X_OK)) return "The folder is not writable.";
    return {};
}

}  // namespace

std::string WithDetail(std::string_view text, std::string_view detail) {
    std::string out(text);
    if (!detail.empty()) {
        out += '\n';
        out.append(detail);
    }
    return out;
}

std::string FileProblem(const fs::path& path, FileAccess access) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        if (access == FileAccess::Write) return FolderProblem(FolderOfPath(path));
        std::error_code folderEc;
        return fs::is_directory(FolderOfPath(path), folderEc) ? "The file does not exist."
                                                              : "The folder does not exist.";
    }
    if (fs::is_directory(status)) return "It is a folder, not a file.";
    if (!fs::is_regular_file(status)) return "It is not a regular file.";
    if (access == FileAccess::Read) return MayAccess(path, R_OK) ? std::string() : "The file is not readable.";
    // A file that nobody may write is refused by the saves even where the
    // system would let this user write it.
    constexpr auto kAnyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & kAnyWrite) == fs::perms::none || !MayAccess(path, W_OK))
        return "The file is not writable.";
    // A save writes its new content beside the file first.
    return FolderProblem(FolderOfPath(path));
}

std::string SystemProblem(std::error_code error) {
    if (!error) return {};
    if (error == std::errc::no_space_on_device) return "The disk is full.";
#ifdef EDQUOT
    if (error == std::error_condition(EDQUOT, std::generic_category())) return "The disk quota is used up.";
#endif
    if (error == std::errc::read_only_file_system) return "The file system is read-only.";
    if (error == std::errc::io_error) return "The device reported an input/output error.";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "Permission to write was refused.";
    if (error == std::errc::file_too_large) return "The file is larger than the file system allows.";
    std::string text = error.message();
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

std::string WriteProblem(const fs::path& path, std::error_code error) {
    // The device or the file system itself refused: that is the reason,
    // whatever the file's own permissions say.
    const bool fromDevice = error == std::errc::no_space_on_device || error == std::errc::read_only_file_system ||
                            error == std::errc::io_error || error == std::errc::file_too_large
#ifdef EDQUOT
                            || error == std::error_condition(EDQUOT, std::generic_category())
#endif
        ;
    if (fromDevice) return SystemProblem(error);
    std::string seen = FileProblem(path, FileAccess::Write);
    return seen.empty() ? SystemProblem(error) : seen;
}

std::string PathAndProblem(const fs::path& path, std::string_view problem) {
    return WithDetail(path.string(), problem);
}

std::string FileDetail(const fs::path& path, FileAccess access) {
    return PathAndProblem(path, FileProblem(path, access));
}

std::string FileErrorMessage(std::string_view text, const fs::path& path, FileAccess access) {
    return WithDetail(text, FileDetail(path, access));
}

std::string WriteErrorMessage(std::string_view text, const fs::path& path, std::error_code error) {
    return WithDetail(text, PathAndProblem(path, WriteProblem(path, error)));
}

MsgAnswer DetailPrompt::Show(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    if (icon != MsgIcon::Stop || detail_.empty()) return inner_.Show(text, icon, buttons);
    // Only the detail lines the message does not already name.
    std::string added;
    std::size_t start = 0;
    while (start <= detail_.size()) {
        const std::size_t end = std::min(detail_.find('\n', start), detail_.size());
        const std::string_view line = std::string_view(detail_).substr(start, end - start);
        if (!line.empty() && text.find(line) == std::string::npos) {
            if (!added.empty()) added += '\n';
            added.append(line);
        }
        start = end + 1;
    }
    if (added.empty()) return inner_.Show(text, icon, buttons);
    // The context goes right under the message's own text, before what the
    // message says about its file.
    const std::size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos) return inner_.Show(WithDetail(text, added), icon, buttons);
    return inner_.Show(text.substr(0, firstEnd) + "\n" + added + text.substr(firstEnd), icon, buttons);
}

DetailPrompt::Scope::Scope(DetailPrompt& prompt, std::string detail)
    : prompt_(prompt), previous_(std::exchange(prompt.detail_, std::move(detail))) {}

DetailPrompt::Scope::~Scope() { prompt_.detail_ = std::move(previous_); }

}  // namespace hq
