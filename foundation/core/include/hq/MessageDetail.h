// Messages that say what went wrong.  Every message keeps the program's own
// text as its first line; what the program knows about the failure (which
// file, which line, why) follows on lines of their own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "hq/Prompt.h"

namespace hq {

// text, then detail on the lines after it; text alone when detail is
// empty.  Names keep their bytes: the message box shows them as the
// programs show names (UTF-8, else Shift-JIS).
std::string WithDetail(std::string_view text, std::string_view detail);

// What a failed file access was trying to do.
enum class FileAccess { Read, Write };

// Why the file at path cannot be read or written, as far as the file
// system tells: "No file is named." (an empty path), "The file does not
// exist.", "The folder does not exist.", "It is a folder, not a file.", "It
// is not a regular file.", "The file is not readable.", "The file is not
// writable.", "The folder is not writable.", or SystemProblem's reason when the path cannot be followed
// (a loop of symbolic links, a name too long, a file where a folder should
// be, a folder that may not be entered); empty when nothing in the way can
// be seen (the file was there and accessible; the failure lies in its
// content or the device).
std::string FileProblem(const std::filesystem::path& path, FileAccess access);

// The detail of a failed file access: the path, then the problem when one
// can be seen.
std::string FileDetail(const std::filesystem::path& path, FileAccess access);

// The system's reason for a failed open, read or write, as the user reads
// it: "The file does not exist.", "The path runs into a loop of symbolic
// links.", "The disk is full.", "The file system is read-only.",
// "Permission to read was refused." (to write, for a write), ...; the
// system's own text for a reason the suite has no words of its own for;
// empty for no error.
std::string SystemProblem(std::error_code error, FileAccess access);

// Why the file at path could not be opened or read, from the error the
// open or read returned: for an error about the file itself (missing, a
// folder, not a regular file, not readable) what FileProblem sees at the
// path, else the system's reason for that very error (no free descriptor,
// out of memory, a loop of links, an input/output error); with no error,
// FileProblem alone.
std::string ReadProblem(const std::filesystem::path& path, std::error_code error);

// Why writing the file at path failed: the system's reason for a full
// disk, a quota, a read-only file system or a failing device, else what
// FileProblem sees in the way, else the system's reason.
std::string WriteProblem(const std::filesystem::path& path, std::error_code error);

// The path, then problem on a line of its own when there is one.
std::string PathAndProblem(const std::filesystem::path& path, std::string_view problem);

// A file error message: text, then FileDetail(path, access).
std::string FileErrorMessage(std::string_view text, const std::filesystem::path& path, FileAccess access);
// A write error message: text, the path of the file the user chose, and
// WriteProblem(path, error).
std::string WriteErrorMessage(std::string_view text, const std::filesystem::path& path, std::error_code error);
// A read error message: text, the path, and ReadProblem(path, error).
std::string ReadErrorMessage(std::string_view text, const std::filesystem::path& path, std::error_code error);
// The message of a reader that ran out of memory: text, the path, and the
// system's reason, "The system is out of memory.".
std::string OutOfMemoryMessage(std::string_view text, const std::filesystem::path& path);
// The same without a file: text and the system's reason.
std::string OutOfMemoryMessage(std::string_view text);

// A UserPrompt that adds the detail of the current context to every error
// (stop icon) it passes on, right under the message's first line;
// questions, warnings and notices pass unchanged.  A detail line that the
// message already holds is not added again.
class DetailPrompt : public UserPrompt {
public:
    explicit DetailPrompt(UserPrompt& inner) : inner_(inner) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon = MsgIcon::Stop,
                   MsgButtons buttons = MsgButtons::Ok) override;

    // Sets the detail until the returned scope ends; the detail before it
    // comes back then (scopes nest).
    class Scope {
    public:
        Scope(DetailPrompt& prompt, std::string detail);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DetailPrompt& prompt_;
        std::string previous_;
    };

private:
    UserPrompt& inner_;
    std::string detail_;
};

}  // namespace hq
