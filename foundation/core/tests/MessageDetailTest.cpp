// Messages keep their text as the first line; the detail lines after it
// name the file and what is in the way.
#include "hq/MessageDetail.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>

#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(MessageDetail, DetailFollowsTheTextOnItsOwnLines) {
    struct Case {
        const char* text;
        std::string detail;
        std::string shown;
    };
    const Case cases[] = {
        {"File read error.", "", "File read error."},
        {"File read error.", "/v/a.wav", "File read error.\n/v/a.wav"},
        {"Err2 : <4>", "a.hex, line 3\nwhy", "Err2 : <4>\na.hex, line 3\nwhy"},
        // A Shift-JIS name from an older worksheet keeps its bytes.
        {"File Open Error.", "/v/\x83\x65\x83\x58\x83\x67.pcm", "File Open Error.\n/v/\x83\x65\x83\x58\x83\x67.pcm"},
    };
    for (const Case& c : cases) EXPECT_EQ(hq::WithDetail(c.text, c.detail), c.shown) << c.shown;
}

TEST(MessageDetail, FileProblemSaysWhatIsInTheWay) {
    hq::test::TestFolder folder;
    const fs::path file = folder.Path() / "a.pcm";
    std::ofstream(file) << "x";
    const fs::path readOnly = folder.Path() / "ro.pcm";
    std::ofstream(readOnly) << "x";
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path loop = folder.Path() / "loop.wav";
    fs::create_symlink(loop.filename(), loop);
    const fs::path longName = folder.Path() / (std::string(300, 'a') + ".rmf");
    struct Case {
        fs::path path;
        hq::FileAccess access;
        std::string problem;
    };
    using hq::FileAccess;
    const Case cases[] = {
        {file, FileAccess::Read, ""},
        {file, FileAccess::Write, ""},
        {folder.Path() / "new.cmb", FileAccess::Write, ""},
        {"", FileAccess::Read, "No file is named."},
        {"", FileAccess::Write, "No file is named."},
        {folder.Path() / "missing.pcm", FileAccess::Read, "The file does not exist."},
        {folder.Path() / "gone" / "a.pcm", FileAccess::Read, "The folder does not exist."},
        {folder.Path() / "gone" / "a.cmb", FileAccess::Write, "The folder does not exist."},
        {file / "a.cmb", FileAccess::Write, "A part of the path is not a folder."},
        {file / "a.cmb", FileAccess::Read, "A part of the path is not a folder."},
        // A path the system cannot follow is not a missing file.
        {loop, FileAccess::Read, "The path runs into a loop of symbolic links."},
        {loop, FileAccess::Write, "The path runs into a loop of symbolic links."},
        {loop / "a.pcm", FileAccess::Read, "The path runs into a loop of symbolic links."},
        {longName, FileAccess::Read, "The path or a name in it is too long."},
        {longName, FileAccess::Write, "The path or a name in it is too long."},
        {folder.Path(), FileAccess::Read, "It is a folder, not a file."},
        {folder.Path(), FileAccess::Write, "It is a folder, not a file."},
        {"/dev/null", FileAccess::Read, "It is not a regular file."},
        // Nobody may write it: refused by every save, also the super-user's.
        {readOnly, FileAccess::Write, "The file is not writable."},
        {readOnly, FileAccess::Read, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hq::FileProblem(c.path, c.access), c.problem) << c.path << " " << static_cast<int>(c.access);

    EXPECT_EQ(hq::FileErrorMessage("File Write Error.", readOnly, FileAccess::Write),
              "File Write Error.\n" + readOnly.string() + "\nThe file is not writable.");
    EXPECT_EQ(hq::FileErrorMessage("File Open Error.", file, FileAccess::Read), "File Open Error.\n" + file.string());
}

// What FileProblem says of a folder its user may read but not write, of a
// file there that its user may not read, and of files in a folder its user
// may not enter; one text a line.
std::string LockedFolderProblems(const fs::path& folder) {
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    std::ofstream(locked / "a.rmf") << "x";
    std::ofstream(locked / "b.rmf") << "x";
    fs::permissions(locked / "b.rmf", fs::perms::none);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path closed = folder / "closed";
    fs::create_directory(closed);
    std::ofstream(closed / "a.wav") << "x";
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_write);
    const std::string told = hq::FileProblem(locked / "new.rmf", hq::FileAccess::Write) + "\n" +
                             hq::FileProblem(locked / "a.rmf", hq::FileAccess::Write) + "\n" +
                             hq::FileProblem(locked / "b.rmf", hq::FileAccess::Read) + "\n" +
                             hq::FileProblem(closed / "a.wav", hq::FileAccess::Read) + "\n" +
                             hq::FileProblem(closed / "a.wav", hq::FileAccess::Write);
    fs::permissions(locked, fs::perms::owner_all);
    fs::permissions(closed, fs::perms::owner_all);
    return told;
}

// The super-user may write every folder: as root, the case runs in a child
// that has given root up for "nobody", and hands its texts back.
std::string LockedFolderProblemsAsUser(const fs::path& folder) {
    if (::geteuid() != 0) return LockedFolderProblems(folder);
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return "no user \"nobody\"";
    if (::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "chown failed";
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string told = "could not give root up";
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0 &&
            ::geteuid() != 0)
            told = LockedFolderProblems(folder);
        const ssize_t written = ::write(channel[1], told.data(), told.size());
        ::_exit(written == static_cast<ssize_t>(told.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string told;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed: " + told;
    return told;
}

TEST(MessageDetail, AFolderThisUserMayNotWriteIsNamed) {
    hq::test::TestFolder folder;
    EXPECT_EQ(LockedFolderProblemsAsUser(folder.Path()),
              "The folder is not writable.\nThe folder is not writable.\nThe file is not readable.\n"
              "Permission to read was refused.\nPermission to write was refused.");
}

TEST(MessageDetail, DetailPromptAddsTheContextToErrorsOnly) {
    hq::RecordingPrompt shown;
    hq::DetailPrompt prompt(shown);
    prompt.Error("Convert error.");
    {
        hq::DetailPrompt::Scope line(prompt, "Worksheet line 3\n/v/a.wav");
        prompt.Error("File read error.");
        prompt.Error("File read error.\n/v/a.wav");  // names the file already
        prompt.Warning("Silence Data isn't insufficient. (in some Phrase.)");
        {
            hq::DetailPrompt::Scope inner(prompt, "Worksheet line 4\n/v/b.wav");
            prompt.Error("Convert error.");
        }
        prompt.Error("Convert error.");
    }
    prompt.Error("File write error.");
    const std::vector<std::string> expected = {
        "Convert error.",
        "File read error.\nWorksheet line 3\n/v/a.wav",
        "File read error.\nWorksheet line 3\n/v/a.wav",
        "Silence Data isn't insufficient. (in some Phrase.)",
        "Convert error.\nWorksheet line 4\n/v/b.wav",
        "Convert error.\nWorksheet line 3\n/v/a.wav",
        "File write error.",
    };
    EXPECT_EQ(shown.Texts(), expected);
}

// A write that the system refused says why, beside the file the user chose.
TEST(MessageDetail, AWriteErrorNamesTheFileAndTheSystemsReason) {
    hq::test::TestFolder folder;
    const fs::path file = folder.Path() / "OUT.HEX";
    const fs::path readOnly = folder.Path() / "ro.rmf";
    std::ofstream(readOnly) << "x";
    fs::permissions(readOnly, fs::perms::owner_read);
    struct Case {
        fs::path path;
        int error;
        std::string problem;
    };
    const Case cases[] = {
        {file, ENOSPC, "The disk is full."},
        {file, EDQUOT, "The disk quota is used up."},
        {file, EROFS, "The file system is read-only."},
        {file, EIO, "The device reported an input/output error."},
        {file, EACCES, "Permission to write was refused."},
        {file, EPERM, "Permission to write was refused."},
        // What the file system shows in the way is more precise than a refusal.
        {readOnly, EACCES, "The file is not writable."},
        // A full disk is the reason, whatever else is seen.
        {folder.Path() / "gone" / "a.rmf", ENOSPC, "The disk is full."},
        {file, 0, ""},
    };
    for (const Case& c : cases) {
        const std::error_code error(c.error, std::generic_category());
        EXPECT_EQ(hq::WriteErrorMessage("File write error.", c.path, error),
                  hq::WithDetail("File write error.", hq::WithDetail(c.path.string(), c.problem)))
            << c.error;
    }
}

// Every reason the system gives for a failed open, read or write has its
// sentence; a reason the suite has no words for is the system's own text.
TEST(MessageDetail, EachSystemReasonHasItsSentence) {
    using hq::FileAccess;
    struct Case {
        int error;
        FileAccess access;
        std::string problem;
    };
    const Case cases[] = {
        {ENOENT, FileAccess::Read, "The file does not exist."},
        {ENOTDIR, FileAccess::Read, "A part of the path is not a folder."},
        {EISDIR, FileAccess::Read, "It is a folder, not a file."},
        {ELOOP, FileAccess::Read, "The path runs into a loop of symbolic links."},
        {ENAMETOOLONG, FileAccess::Write, "The path or a name in it is too long."},
        {EACCES, FileAccess::Read, "Permission to read was refused."},
        {EPERM, FileAccess::Read, "Permission to read was refused."},
        {EACCES, FileAccess::Write, "Permission to write was refused."},
        {EMFILE, FileAccess::Read, "The program has too many files open."},
        {ENFILE, FileAccess::Read, "The system has too many files open."},
        {ENOMEM, FileAccess::Read, "The system is out of memory."},
        {ETXTBSY, FileAccess::Write, "The file is a program that is running."},
        {ENOSPC, FileAccess::Write, "The disk is full."},
        {EDQUOT, FileAccess::Write, "The disk quota is used up."},
        {EROFS, FileAccess::Write, "The file system is read-only."},
        {EIO, FileAccess::Read, "The device reported an input/output error."},
        {EFBIG, FileAccess::Write, "The file is larger than the file system allows."},
        {EXDEV, FileAccess::Write, "Invalid cross-device link."},
        {0, FileAccess::Read, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hq::SystemProblem(std::error_code(c.error, std::generic_category()), c.access), c.problem)
            << c.error;
}

}  // namespace

namespace {

// A failed open or read says why by the error it returned: what the path
// shows for an error about the file, the system's reason for any other
// (no free descriptor, out of memory), even where the path shows nothing
// in the way.
TEST(MessageDetail, AReadSaysWhyByTheErrorItsOpenReturned) {
    hq::test::TestFolder folder;
    const fs::path file = folder.Path() / "a.cmb";
    std::ofstream(file) << "x";
    const fs::path missing = folder.Path() / "none" / "a.cmb";
    struct Case {
        fs::path path;
        std::errc error;
        std::string problem;
    } cases[] = {
        {file, std::errc::too_many_files_open, "The program has too many files open."},
        {file, std::errc::too_many_files_open_in_system, "The system has too many files open."},
        {file, std::errc::not_enough_memory, "The system is out of memory."},
        {file, std::errc::io_error, "The device reported an input/output error."},
        {missing, std::errc::no_such_file_or_directory, "The folder does not exist."},
        {folder.Path(), std::errc::is_a_directory, "It is a folder, not a file."},
        {file, std::errc::no_such_file_or_directory, "The file does not exist."},  // gone, then back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(hq::ReadProblem(c.path, std::make_error_code(c.error)), c.problem);
    }
    EXPECT_EQ(hq::ReadErrorMessage("File Open Error.", file, std::make_error_code(std::errc::too_many_files_open)),
              "File Open Error.\n" + file.string() + "\nThe program has too many files open.");
    EXPECT_EQ(hq::OutOfMemoryMessage("Insufficient memory error.", file),
              "Insufficient memory error.\n" + file.string() + "\nThe system is out of memory.");
    EXPECT_EQ(hq::OutOfMemoryMessage("Fail to undo error."), "Fail to undo error.\nThe system is out of memory.");
}

}  // namespace
