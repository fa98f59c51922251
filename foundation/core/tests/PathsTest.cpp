#include "hq/Paths.h"

#include <gtest/gtest.h>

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

}  // namespace
