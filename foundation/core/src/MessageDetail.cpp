/*
 * Turns file and system errors into messages for the user: a headline, then the path, then one
 * sentence of reason. FileProblem inspects the path itself (its status, permissions and folder).
 * SystemProblem maps an error code through a fixed table. ReadProblem and WriteProblem choose
 * between the two by the kind of error that came back. DetailPrompt wraps another prompt and,
 * while a Scope is alive, inserts extra context lines into stop messages after their first line.
 * Each Scope restores the previous detail when it ends, so scopes nest.
 */
#include "hq/MessageDetail.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <iterator>
#include <system_error>
#include <utility>

namespace hq {

namespace {

namespace fs = std::filesystem;

fs::path FolderOfPath(const fs::path& path) {
    const fs::path parent = path.parent_path();
    // A bare file name has an empty parent, which means the current folder.
    return parent.empty() ? fs::path(".") : parent;
}

bool MayAccess(const fs::path& path, int mode) { return ::access(path.c_str(), mode) == 0; }

// The system's reasons that reach a user when a file is opened, created or
// written, in the user's words.  `device`: the device or the file system
// itself refused, which is the reason whatever the file's own permissions
// say.  A refused permission (EACCES, EPERM) says what was refused.
struct SystemReason {
    int error;
    const char* text;
    bool device;
};
constexpr SystemReason kSystemReasons[] = {
    {ENOENT, "The file does not exist.", false},
    {ENOTDIR, "A part of the path is not a folder.", false},
    {EISDIR, "It is a folder, not a file.", false},
    {ELOOP, "The path runs into a loop of symbolic links.", false},
    {ENAMETOOLONG, "The path or a name in it is too long.", false},
    {EMFILE, "The program has too many files open.", false},
    {ENFILE, "The system has too many files open.", false},
    {ENOMEM, "The system is out of memory.", false},
    {ETXTBSY, "The file is a program that is running.", false},
    {ENOSPC, "The disk is full.", true},
    {EDQUOT, "The disk quota is used up.", true},
    {EROFS, "The file system is read-only.", true},
    {EIO, "The device reported an input/output error.", true},
    {EFBIG, "The file is larger than the file system allows.", true},
};

// The comparison goes through error_condition, so codes in the system category match these errno
// values too.
const SystemReason* ReasonOf(std::error_code error) {
    for (const SystemReason& reason : kSystemReasons)
        if (error == std::error_condition(reason.error, std::generic_category())) return &reason;
    return nullptr;
}

std::string FolderProblem(const fs::path& folder) {
    std::error_code ec;
    // A folder whose status cannot be read counts as missing; adding a file to a folder needs both
    // write and search permission.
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
    if (path.empty()) return "No file is named.";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // The path itself cannot be followed (a loop of links, a name too long,
    // a file where a folder should be, a folder that may not be entered):
    // the system's reason.
    if (status.type() == fs::file_type::none || ec == std::errc::not_a_directory) return SystemProblem(ec, access);
    if (!fs::exists(status)) {
        // For a write, a missing file is fine when its folder can take a new file, so the result
        // may be empty.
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

std::string SystemProblem(std::error_code error, FileAccess access) {
    if (!error) return {};
    // The table comes first; e.g. ENOSPC gives "The disk is full." whether the access is a read or
    // a write.
    if (const SystemReason* reason = ReasonOf(error)) return reason->text;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return access == FileAccess::Read ? "Permission to read was refused." : "Permission to write was refused.";
    // Any other code uses the library's message, with a final period added so that every reason
    // reads as a sentence.
    std::string text = error.message();
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

std::string ReadProblem(const fs::path& path, std::error_code error) {
    // These errors may describe the path rather than the device, so the path is examined first and
    // the system reason is used only when the path shows nothing wrong. With no error, the path's
    // finding is returned even when empty.
    constexpr std::errc kAboutTheFile[] = {std::errc::no_such_file_or_directory, std::errc::not_a_directory,
                                           std::errc::is_a_directory, std::errc::invalid_argument,
                                           std::errc::permission_denied, std::errc::operation_not_permitted};
    const bool aboutTheFile = std::any_of(std::begin(kAboutTheFile), std::end(kAboutTheFile),
                                          [&](std::errc e) { return error == e; });
    if (!error || aboutTheFile) {
        std::string seen = FileProblem(path, FileAccess::Read);
        if (!seen.empty() || !error) return seen;
    }
    return SystemProblem(error, FileAccess::Read);
}

std::string WriteProblem(const fs::path& path, std::error_code error) {
    const SystemReason* reason = ReasonOf(error);
    // Reasons from the device or file system win over the file's own state, since a full disk
    // refuses a save whatever the permissions say.
    if (reason && reason->device) return reason->text;
    std::string seen = FileProblem(path, FileAccess::Write);
    return seen.empty() ? SystemProblem(error, FileAccess::Write) : seen;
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

std::string ReadErrorMessage(std::string_view text, const fs::path& path, std::error_code error) {
    return WithDetail(text, PathAndProblem(path, ReadProblem(path, error)));
}

std::string OutOfMemoryMessage(std::string_view text, const fs::path& path) {
    return WithDetail(text, PathAndProblem(path, SystemProblem(std::make_error_code(std::errc::not_enough_memory),
                                                               FileAccess::Read)));
}

std::string OutOfMemoryMessage(std::string_view text) {
    return WithDetail(text, SystemProblem(std::make_error_code(std::errc::not_enough_memory), FileAccess::Read));
}

MsgAnswer DetailPrompt::Show(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    // Only stop messages get the context; other messages, or an empty detail, pass through
    // unchanged.
    if (icon != MsgIcon::Stop || detail_.empty()) return inner_.Show(text, icon, buttons);
    // Only the detail lines the message does not already name.
    std::string added;
    std::size_t start = 0;
    // The loop runs while start <= size so the last line after the final newline is seen; e.g.
    // "a\nb" yields "a", then "b", and start 4 ends it.
    while (start <= detail_.size()) {
        const std::size_t end = std::min(detail_.find('\n', start), detail_.size());
        const std::string_view line = std::string_view(detail_).substr(start, end - start);
        // Lines the message already contains anywhere, such as a path it names, are not repeated.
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
    // text.substr(firstEnd) keeps its leading newline; e.g. "Could not save.\n/p\nThe disk is
    // full." with added "Song" becomes "Could not save.\nSong\n/p\nThe disk is full.".
    return inner_.Show(text.substr(0, firstEnd) + "\n" + added + text.substr(firstEnd), icon, buttons);
}

// The new detail replaces the prompt's current one, which is kept and put back by the destructor;
// nested scopes must end in reverse order, and none may outlive its prompt.
DetailPrompt::Scope::Scope(DetailPrompt& prompt, std::string detail)
    : prompt_(prompt), previous_(std::exchange(prompt.detail_, std::move(detail))) {}

DetailPrompt::Scope::~Scope() { prompt_.detail_ = std::move(previous_); }

}  // namespace hq
