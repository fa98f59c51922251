#include "hq/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hq/KilledRun.h"
#include "hq/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    static std::string Read(const fs::path& p) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(hq::ReadWholeFile(p, bytes));
        return std::string(bytes.begin(), bytes.end());
    }
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    hq::test::TestFolder folder{"hq_atomic_"};
    const fs::path& dir = folder.Path();
};

TEST_F(AtomicFileTest, ReplacesTargetOnlyOnCommit) {
    fs::path target = dir / "voice.pcm";
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("old")));
    {
        hq::AtomicFile f(target);
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.Write(std::string_view("new content")));
        EXPECT_EQ(Read(target), "old");  // not yet replaced
    }  // abandoned without commit
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("new content")));
    EXPECT_EQ(Read(target), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FailsInMissingFolderAndReadRefusesOversizedFile) {
    EXPECT_FALSE(hq::WriteFileAtomic(dir / "missing" / "x.bin", std::string_view("x")));
    ASSERT_TRUE(hq::WriteFileAtomic(dir / "big.bin", std::string_view("0123456789")));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(hq::ReadWholeFile(dir / "big.bin", bytes, 9));
    EXPECT_TRUE(hq::ReadWholeFile(dir / "big.bin", bytes, 10));
    EXPECT_FALSE(hq::ReadWholeFile(dir / "none.bin", bytes));
}

struct ModeCase {
    unsigned mode;
    bool replaced;
};

// A save keeps the file's mode, and leaves a file that no one may write as
// it was (the superuser included, who passes every access check).
TEST_F(AtomicFileTest, KeepsTheModeAndRefusesAReadOnlyTarget) {
    for (const ModeCase c : {ModeCase{0600, true}, ModeCase{0644, true}, ModeCase{0640, true},
                             ModeCase{0444, false}, ModeCase{0400, false}}) {
        SCOPED_TRACE(c.mode);
        const fs::path target = dir / "sheet.rmf";
        fs::remove(target);
        ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("old")));
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        EXPECT_EQ(hq::WriteFileAtomic(target, std::string_view("new")), c.replaced);
        EXPECT_EQ(Read(target), c.replaced ? "new" : "old");
        EXPECT_EQ(Mode(target), c.mode);
        EXPECT_EQ(Entries(), 1u);  // no temporary file left
    }
}

// Renaming needs only the folder's write permission: a file another user
// owns, in a folder everyone may write, is still refused to a user who may
// not write the file itself.  Run as another user where the test has the
// rights to become one.
TEST_F(AtomicFileTest, AFileThisUserMayNotWriteIsRefusedInAWritableFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs the superuser";
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const fs::path target = shared / "sheet.rmf";
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("old")));
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);  // the owner's (root's) alone to write
    const fs::path own = shared / "own.rmf";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const bool refused = !hq::WriteFileAtomic(target, std::string_view("new"));
        const bool ownWritten = hq::WriteFileAtomic(own, std::string_view("mine"));
        ::_exit(refused && ownWritten ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Mode(target), 0644u);
    EXPECT_EQ(Read(own), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2);
}

TEST_F(AtomicFileTest, AFolderOfTheTargetsNameIsNotReplaced) {
    fs::create_directory(dir / "OUT.BIN");
    EXPECT_FALSE(hq::WriteFileAtomic(dir / "OUT.BIN", std::string_view("image")));
    EXPECT_TRUE(fs::is_directory(dir / "OUT.BIN"));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, NewFileTakesTheUsualModeAndOwnerIsKeptWherePermitted) {
    const fs::path target = dir / "new.hex";
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("x")));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Mode(target), 0666u & ~mask);

    if (::geteuid() != 0) GTEST_SKIP() << "keeping another user's ownership needs the superuser";
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0660), 0);
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("y")));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(Read(target), "y");
}

TEST_F(AtomicFileTest, FollowsASymlinkAndReplacesItsTarget) {
    fs::create_directory(dir / "real");
    const fs::path real = dir / "real" / "voice.pcm";
    ASSERT_TRUE(hq::WriteFileAtomic(real, std::string_view("old")));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink("real/voice.pcm", dir / "link.pcm");
    fs::create_symlink("link.pcm", dir / "link2.pcm");  // a chain of two

    ASSERT_TRUE(hq::WriteFileAtomic(dir / "link2.pcm", std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(dir / "link.pcm"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.pcm"));
    EXPECT_EQ(Read(real), "new");
    EXPECT_EQ(Mode(real), 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);

    // A dangling link: the file it names is created.
    fs::create_symlink("real/later.pcm", dir / "dangling.pcm");
    ASSERT_TRUE(hq::WriteFileAtomic(dir / "dangling.pcm", std::string_view("made")));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.pcm"));
    EXPECT_EQ(Read(dir / "real" / "later.pcm"), "made");
}

// A save killed part way leaves "<name>.tmp<pid>_<n>"; the next save of the
// same file removes it once no writer holds its lock, whatever process its
// name gives: an ended one, or one that runs (process ids are reused, and
// repeat across containers that share a folder).  A temporary file whose
// writer holds it stays, in this process or in another, and so do the
// temporary files of other files.
TEST_F(AtomicFileTest, NextSaveRemovesATemporaryFileNoWriterHolds) {
    const std::string dead = std::to_string(hq::test::EndedProcessId());
    const std::string alive = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());

    const fs::path target = dir / "voice.pcm";
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("old")));
    const std::vector<std::string> stale = {"voice.pcm.tmp" + dead + "_123", "voice.pcm.tmp" + alive + "_1",
                                            "voice.pcm.tmp" + own + "_9"};
    const std::vector<std::string> others = {"other.pcm.tmp" + dead + "_1", "voice.pcm.tmp" + dead,
                                             "voice.pcm.tmpx_1"};
    for (const auto& name : stale) ASSERT_TRUE(hq::WriteFileAtomic(dir / name, std::string_view("part")));
    for (const auto& name : others) ASSERT_TRUE(hq::WriteFileAtomic(dir / name, std::string_view("part")));
    const fs::path heldElsewhere = dir / ("voice.pcm.tmp" + dead + "_5");
    ASSERT_TRUE(hq::WriteFileAtomic(heldElsewhere, std::string_view("part")));
    hq::test::LockHolder writer(heldElsewhere);
    ASSERT_TRUE(writer.Reached());
    hq::AtomicFile underWay(target);
    ASSERT_TRUE(underWay.Open());
    ASSERT_TRUE(underWay.Write(std::string_view("under way")));
    ASSERT_TRUE(underWay.Finish());

    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("new")));
    EXPECT_EQ(Read(target), "new");
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(heldElsewhere));
    ASSERT_TRUE(underWay.Replace());
    EXPECT_EQ(Read(target), "under way");

    writer.Kill();
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("newest")));
    EXPECT_FALSE(fs::exists(heldElsewhere));
    EXPECT_EQ(Entries(), 1 + others.size());
}

// A full file system: the save fails and the old file stays whole.
TEST_F(AtomicFileTest, FullFileSystemLeavesTheOldFile) {
    const fs::path mount = dir / "small";
    fs::create_directory(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
    const fs::path target = mount / "image.bin";
    const bool wroteOld = hq::WriteFileAtomic(target, std::string_view("old"));
    const std::vector<std::uint8_t> big(1 << 20, 0x5A);
    const bool wroteBig = hq::WriteFileAtomic(target, big);
    const std::string content = wroteOld ? Read(target) : "";
    const auto left = std::distance(fs::directory_iterator(mount), fs::directory_iterator());
    ::umount2(mount.c_str(), MNT_DETACH);
    ASSERT_TRUE(wroteOld);
    EXPECT_FALSE(wroteBig);
    EXPECT_EQ(content, "old");
    EXPECT_EQ(left, 1);
}

// A write, large or small, that the system refuses part way: the save fails
// with the system's reason and the old file stays whole.
TEST_F(AtomicFileTest, AFailingWriteKeepsTheSystemsReason) {
    const fs::path target = dir / "image.bin";
    ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("old")));
    // Room for 100000 bytes.
    hq::SetWriteFaultHook([](const fs::path&, std::uint64_t written, std::size_t length) {
        return written + length > 100000 ? ENOSPC : 0;
    });
    for (const std::size_t size : {std::size_t(100001), std::size_t(1) << 20}) {
        SCOPED_TRACE(size);
        for (const bool throughTheStream : {false, true}) {
            hq::AtomicFile f(target);
            ASSERT_TRUE(f.Open());
            const std::string bytes(size, 'x');
            if (throughTheStream) {
                for (char c : bytes) f.Stream().put(c);
            } else {
                f.Write(bytes);
            }
            EXPECT_FALSE(f.Commit());
            EXPECT_EQ(f.Error(), std::errc::no_space_on_device);
        }
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), 1u);
    // A save that fits is written whole.
    const std::string fits(100000, 'y');
    EXPECT_TRUE(hq::WriteFileAtomic(target, fits));
    hq::SetWriteFaultHook(nullptr);
    EXPECT_EQ(Read(target), fits);
}

}  // namespace

namespace {

// Any name the file system takes can be saved: the temporary file of a
// name too long to take its tail (".tmp<pid>_<n>") is made from the name
// cut short, its extension kept, and the next save of that name removes
// such a file that a killed save left.
TEST_F(AtomicFileTest, ANameAsLongAsTheSystemTakesIsSaved) {
    for (const std::size_t length : {std::size_t(200), std::size_t(237), std::size_t(252), std::size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".HEX";
        const fs::path target = dir / name;
        ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("old")));
        const std::string stem = hq::TemporaryStem(target);
        EXPECT_LE(stem.size() + 18, 255u);
        EXPECT_TRUE(stem.ends_with(".HEX"));
        EXPECT_EQ(stem == name, length + 18 <= 255);
        const int dead = hq::test::EndedProcessId();
        const fs::path stale = dir / (stem + ".tmp" + std::to_string(dead) + "_7");
        ASSERT_TRUE(hq::WriteFileAtomic(stale, std::string_view("part")));
        ASSERT_TRUE(hq::WriteFileAtomic(target, std::string_view("new")));
        EXPECT_EQ(Read(target), "new");
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_EQ(Entries(), 1u);
        fs::remove(target);
    }
    // A name of several-byte characters is cut at a character's start.
    const std::string wide = [] {
        std::string text;
        while (text.size() + 3 + 4 <= 250) text += "\xE3\x81\x82";  // U+3042, three bytes
        return text + ".HEX";
    }();
    const std::string stem = hq::TemporaryStem(dir / wide);
    EXPECT_EQ((stem.size() - 4) % 3, 0u);
    ASSERT_TRUE(hq::WriteFileAtomic(dir / wide, std::string_view("x")));
    EXPECT_EQ(Read(dir / wide), "x");
}

// A save through a loop of symbolic links is refused with the loop as its
// reason, as an open is, and every link stays a link; a chain as long as
// the system follows is saved through.
TEST_F(AtomicFileTest, ASaveThroughALoopOfLinksIsRefused) {
    fs::create_symlink("b.hex", dir / "a.hex");
    fs::create_symlink("a.hex", dir / "b.hex");
    hq::AtomicFile f(dir / "a.hex");
    EXPECT_FALSE(f.Open());
    EXPECT_EQ(f.Error(), std::errc::too_many_symbolic_link_levels);
    std::error_code why;
    EXPECT_FALSE(hq::MayReplaceFile(dir / "b.hex", why));
    EXPECT_EQ(why, std::errc::too_many_symbolic_link_levels);
    EXPECT_TRUE(fs::is_symlink(dir / "a.hex"));
    EXPECT_TRUE(fs::is_symlink(dir / "b.hex"));
    EXPECT_EQ(Entries(), 2u);

    ASSERT_TRUE(hq::WriteFileAtomic(dir / "end.hex", std::string_view("old")));
    std::string next = "end.hex";
    for (int i = 0; i < 40; ++i) {
        const std::string link = "chain" + std::to_string(i) + ".hex";
        fs::create_symlink(next, dir / link);
        next = link;
    }
    EXPECT_TRUE(hq::WriteFileAtomic(dir / next, std::string_view("new")));
    EXPECT_EQ(Read(dir / "end.hex"), "new");
    fs::create_symlink(next, dir / "one_more.hex");
    EXPECT_FALSE(hq::WriteFileAtomic(dir / "one_more.hex", std::string_view("newer")));
    EXPECT_EQ(Read(dir / "end.hex"), "new");
}

}  // namespace
