#include "hq/Paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hq/KilledRun.h"
#include "hq/NoFreeDescriptor.h"
#include "hq/TestFolder.h"

namespace {

struct SplitCase {
    const char* path;
    const char* name;
    const char* stem;
    const char* ext;
    const char* folder;
};

TEST(Paths, SplitsWindowsAndPosixPaths) {
    const SplitCase cases[] = {
        {"C:\\v\\a.wav", "a.wav", "a", ".wav", "C:\\v\\"},
        {"/home/u/voice.PCM", "voice.PCM", "voice", ".PCM", "/home/u/"},
        {"dir/sub\\x.tar.gz", "x.tar.gz", "x.tar", ".gz", "dir/sub\\"},
        {"noext", "noext", "noext", "", ""},
        {"/a/.hidden", ".hidden", ".hidden", "", "/a/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(hq::FileNameOf(c.path), c.name);
        EXPECT_EQ(hq::StemOf(c.path), c.stem);
        EXPECT_EQ(hq::ExtensionOf(c.path), c.ext);
        EXPECT_EQ(hq::FolderOf(c.path), c.folder);
    }
}

TEST(Paths, UserAndProcessFoldersFollowEnvironment) {
    auto base = std::filesystem::temp_directory_path() / ("hq_paths_" + std::to_string(::getpid()));
    ::setenv("HQ_USER_DIR", base.c_str(), 1);
    EXPECT_EQ(hq::UserFolder(), base);
    auto proc = hq::ProcessFolder("Hq7Romf");
    EXPECT_EQ(proc.parent_path(), base);
    EXPECT_TRUE(std::filesystem::is_directory(proc));
    EXPECT_NE(proc.filename().string().find(std::to_string(::getpid())), std::string::npos);
    ::unsetenv("HQ_USER_DIR");
    std::filesystem::remove_all(base);
}

TEST(Paths, ExecutableFolderHoldsThisTest) {
    EXPECT_TRUE(std::filesystem::is_directory(hq::ExecutableFolder()));
}

// A process folder goes when its process ends; a folder that a killed copy
// left goes when the program next asks for its folder, once no process
// holds its lock, whatever process id its name gives (a running one's too:
// ids repeat across containers).  A folder a live copy holds stays, and so
// do the folders of other programs, of other hosts and of other names.
TEST(Paths, ProcessFoldersRemovedAtTheEndAndLeftOversNobodyHoldsAtStart) {
    hq::test::TestFolder root{"hq_paths_"};
    ::setenv("HQ_USER_DIR", root.Path().c_str(), 1);
    const std::string own = hq::ProcessFolder("Hq7Wedt").filename().string();
    const std::string prefix = own.substr(0, own.rfind('.') + 1);  // "Hq7Wedt.<host>."

    // A child that ends normally and one that is killed, both with a file
    // in their folder.
    const auto child = [&](bool normalEnd) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const auto folder = hq::ProcessFolder("Hq7Wedt");
            std::ofstream(folder / "00000.UDF") << "spill";
            if (normalEnd) std::exit(0);
            ::_exit(0);  // as if killed: nothing runs at its end
        }
        EXPECT_EQ(::waitpid(pid, nullptr, 0), pid);
        return root.Path() / (prefix + std::to_string(pid));
    };
    const auto ended = child(true);
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(std::filesystem::exists(root.Path() / own));  // the parent's stays
    const auto killed = child(false);
    ASSERT_TRUE(std::filesystem::exists(killed / "00000.UDF"));

    // Folders of copies in other containers: one killed, whose id is that
    // of a process running here, and one of a copy that still runs.
    const std::string dead = killed.filename().string().substr(prefix.size());
    const auto unheld = root.Path() / (prefix + std::to_string(::getppid()));
    const auto held = root.Path() / (prefix + dead + "_1");
    for (const auto& folder : {unheld, held}) {
        std::filesystem::create_directory(folder);
        std::ofstream(folder / "00000.UDF") << "spill";
    }
    hq::test::LockHolder copy(held);
    ASSERT_TRUE(copy.Reached());
    const std::vector<std::string> kept = {"Hq7Romf." + dead, "Hq7Wedt.otherhost." + dead, prefix + "x1"};
    for (const auto& name : kept) std::filesystem::create_directory(root.Path() / name);
    hq::ProcessFolder("Hq7Wedt");  // already made by this process: no new scan
    EXPECT_TRUE(std::filesystem::exists(killed));
    // Another run of the program starts.
    const pid_t next = ::fork();
    if (next == 0) {
        hq::ProcessFolder("Hq7Wedt");
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(next, nullptr, 0), next);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_FALSE(std::filesystem::exists(unheld));
    EXPECT_TRUE(std::filesystem::exists(held / "00000.UDF"));
    EXPECT_TRUE(std::filesystem::exists(root.Path() / own));
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(root.Path() / name)) << name;
    ::unsetenv("HQ_USER_DIR");
}

// A copy whose process id is also that of a live copy in another container
// (with the same host name and home) makes a folder of its own beside the
// one that copy holds, and leaves that one as it is.
TEST(Paths, AProcessFolderHeldUnderTheSameNameIsLeftToItsHolder) {
    hq::test::TestFolder root{"hq_paths_"};
    ::setenv("HQ_USER_DIR", root.Path().c_str(), 1);
    const std::string own = hq::ProcessFolder("Hq7Wedt").filename().string();
    const std::string prefix = own.substr(0, own.rfind('.') + 1);
    int go[2], told[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        char start = 0;
        if (::read(go[0], &start, 1) != 1) ::_exit(4);
        const std::string name = hq::ProcessFolder("Hq7Wedt").filename().string();
        if (::write(told[1], name.data(), name.size()) != static_cast<ssize_t>(name.size())) ::_exit(4);
        std::exit(0);
    }
    ::close(go[0]);
    ::close(told[1]);
    const auto theirs = root.Path() / (prefix + std::to_string(pid));
    std::filesystem::create_directory(theirs);
    std::ofstream(theirs / "00000.UDF") << "spill";
    hq::test::LockHolder copy(theirs);
    ASSERT_TRUE(copy.Reached());
    const char start = 1;
    ASSERT_EQ(::write(go[1], &start, 1), 1);
    std::string name(256, '\0');
    const ssize_t n = ::read(told[0], name.data(), name.size());
    ASSERT_GT(n, 0);
    name.resize(static_cast<std::size_t>(n));
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    ::close(go[1]);
    ::close(told[0]);
    EXPECT_EQ(name, prefix + std::to_string(pid) + "_1");
    EXPECT_FALSE(std::filesystem::exists(root.Path() / name));  // removed at its normal end
    EXPECT_TRUE(std::filesystem::exists(theirs / "00000.UDF"));
    ::unsetenv("HQ_USER_DIR");
}

// A process folder removed while its program runs, or removed and made
// again by another hand without a lock, is made again under its name and
// locked at the program's next call: the next copy to start, which takes
// every folder of the program that nobody holds for a leftover, leaves it
// and what the program put in it.  That copy reaches the user folder by
// another path (as another container mounts it), so that it knows nothing
// of this process's folders but their locks.
TEST(Paths, AProcessFolderRemovedWhileItsProgramRunsIsMadeAgainAndLocked) {
    hq::test::TestFolder root{"hq_paths_"};
    hq::test::TestFolder mount{"hq_paths_"};
    const auto elsewhere = mount.Path() / "home";
    std::filesystem::create_directory_symlink(root.Path(), elsewhere);
    ::setenv("HQ_USER_DIR", root.Path().c_str(), 1);
    const auto folder = hq::ProcessFolder("Hq7Comp");
    const std::string own = folder.filename().string();
    const std::string prefix = own.substr(0, own.rfind('.') + 1);

    struct Case {
        const char* what;
        bool madeAgain;
    };
    for (const Case& c : {Case{"removed", false}, Case{"removed and made again unlocked", true}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        if (c.madeAgain) std::filesystem::create_directory(folder);
        EXPECT_EQ(hq::ProcessFolder("Hq7Comp"), folder);
        std::ofstream(folder / "00000.UDF") << "spill";
        const auto leftover = root.Path() / (prefix + std::to_string(hq::test::EndedProcessId()));
        std::filesystem::create_directory(leftover);
        const pid_t next = ::fork();
        if (next == 0) {
            ::setenv("HQ_USER_DIR", elsewhere.c_str(), 1);
            hq::ProcessFolder("Hq7Comp");
            std::exit(0);
        }
        ASSERT_EQ(::waitpid(next, nullptr, 0), next);
        EXPECT_FALSE(std::filesystem::exists(leftover));  // the copy did look
        EXPECT_TRUE(std::filesystem::exists(folder / "00000.UDF"));
    }
    ::unsetenv("HQ_USER_DIR");
}

// What a copy of a program makes of its process folder while the folder
// named for its process id is held by a live copy of another container.
struct CopyBesideAHolder {
    std::string prefix;        // "<program>.<host>."
    pid_t pid = -1;            // the copy's process id
    std::string name;          // the name of the folder its first call gave
    bool made = false;         // that folder was there
    bool lockedLater = false;  // after a second call, another could not lock it
    bool holderKept = false;   // the held folder still has what it had
    bool gone = false;         // nothing under the name once the copy ended normally
};

// Runs the copy in a child process: restrict() runs there first, and what
// it returns is held over the copy's first call only.
template <typename Restrict>
CopyBesideAHolder RunCopyBesideAHolder(const std::filesystem::path& root, const std::string& program,
                                       Restrict restrict) {
    CopyBesideAHolder run;
    const std::string own = hq::ProcessFolder(program).filename().string();
    run.prefix = own.substr(0, own.rfind('.') + 1);
    int go[2], told[2];
    if (::pipe(go) != 0 || ::pipe(told) != 0) return run;
    run.pid = ::fork();
    if (run.pid == 0) {
        char start = 0;
        if (::read(go[0], &start, 1) != 1) ::_exit(4);
        std::string report;
        {
            [[maybe_unused]] const auto hold = restrict();
            const auto folder = hq::ProcessFolder(program);
            report = folder.filename().string() + (std::filesystem::is_directory(folder) ? " 1" : " 0");
        }
        const auto folder = hq::ProcessFolder(program);
        const int probe = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool locked = probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        report += locked ? " 1" : " 0";
        if (::write(told[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) ::_exit(4);
        std::exit(0);
    }
    ::close(go[0]);
    ::close(told[1]);
    const auto theirs = root / (run.prefix + std::to_string(run.pid));
    std::filesystem::create_directory(theirs);
    std::ofstream(theirs / "00000.UDF") << "spill";
    hq::test::LockHolder holder(theirs);
    const char start = holder.Reached() ? 1 : 0;
    std::string report(512, '\0');
    ssize_t n = -1;
    if (start == 1 && ::write(go[1], &start, 1) == 1) n = ::read(told[0], report.data(), report.size());
    ::close(go[1]);
    ::close(told[0]);
    ::waitpid(run.pid, nullptr, 0);
    if (n < 5) return run;
    report.resize(static_cast<std::size_t>(n));  // "<name> <made> <locked>"
    run.name = report.substr(0, report.size() - 4);
    run.made = report[report.size() - 3] == '1';
    run.lockedLater = report[report.size() - 1] == '1';
    run.holderKept = std::filesystem::exists(theirs / "00000.UDF");
    run.gone = !std::filesystem::exists(root / run.name);
    return run;
}

// A copy that cannot open the folder named for it, for want of a free
// descriptor, cannot tell whether a live copy holds it: it makes a folder
// of its own beside it, which its next call locks, and leaves the held one
// as it is.
TEST(Paths, WithoutAFreeDescriptorACopyMakesAFolderOfItsOwnBesideAHeldOne) {
    if (hq::test::SanitizerNeedsDescriptors()) GTEST_SKIP() << hq::test::kSanitizerNeedsDescriptors;
    hq::test::TestFolder root{"hq_paths_"};
    ::setenv("HQ_USER_DIR", root.Path().c_str(), 1);
    const CopyBesideAHolder run =
        RunCopyBesideAHolder(root.Path(), "Hq7Romw", [] { return std::make_unique<hq::test::NoFreeDescriptor>(); });
    EXPECT_EQ(run.name, run.prefix + std::to_string(run.pid) + "_1");
    EXPECT_TRUE(run.made);
    EXPECT_TRUE(run.lockedLater);
    EXPECT_TRUE(run.holderKept);
    EXPECT_TRUE(run.gone);
    ::unsetenv("HQ_USER_DIR");
}

// A copy that may make no folder in the user folder gets the path of one
// that is not there, so that what it writes there fails with the reason,
// never the folder that a live copy holds.
TEST(Paths, ACopyThatMayMakeNoFolderIsNotHandedTheOneAnotherCopyHolds) {
    hq::test::TestFolder root{"hq_paths_"};
    ::setenv("HQ_USER_DIR", root.Path().c_str(), 1);
    ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
    const CopyBesideAHolder run = RunCopyBesideAHolder(root.Path(), "Hq7", [&] {
        // The user folder is made read-only to its owner; root, who writes
        // in any folder, becomes another user instead.
        if (::geteuid() != 0) {
            if (::chmod(root.Path().c_str(), 0555) != 0) ::_exit(3);
        } else if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        return 0;
    });
    ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
    EXPECT_EQ(run.name, run.prefix + std::to_string(run.pid) + "_1");
    EXPECT_FALSE(run.made);
    EXPECT_TRUE(run.holderKept);
    EXPECT_TRUE(run.gone);
    ::unsetenv("HQ_USER_DIR");
}

}  // namespace
