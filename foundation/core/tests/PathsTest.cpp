#include "hq/Paths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hq/KilledRun.h"
#include "hq/TestFolder.h"

#include <cstdlib>
#include <unistd.h>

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

}  // namespace
