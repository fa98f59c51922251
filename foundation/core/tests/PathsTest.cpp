#include "hq/Paths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

// A process folder goes when its process ends; the folders of copies that
// were killed go when the program next asks for its folder, and folders of
// running processes, other programs and other hosts stay.
TEST(Paths, ProcessFoldersRemovedAtTheEndAndLeftOversOfDeadProcessesAtStart) {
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

    const std::string dead = killed.filename().string().substr(prefix.size());
    const std::vector<std::string> kept = {prefix + std::to_string(::getppid()), "Hq7Romf." + dead,
                                           "Hq7Wedt.otherhost." + dead, prefix + "x1"};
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
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(root.Path() / name)) << name;
    ::unsetenv("HQ_USER_DIR");
}

}  // namespace
