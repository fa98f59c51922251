/*
 * Tests a reader used like an input file stream. Only a regular file opens, and no kind of other
 * file may block the open. Reads, seeks and getline give the same bytes as the file across many
 * buffers' worth of text. A failed open keeps the system's reason, and memory that runs out while
 * reading reaches the caller as std::bad_alloc rather than as the end of the file. Each test
 * builds its files in a TestFolder that it owns.
 */
#include "hq/InputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "hq/Allocations.h"
#include "hq/NoFreeDescriptor.h"
#include "hq/NonRegularFiles.h"
#include "hq/TestFolder.h"

namespace fs = std::filesystem;

namespace {

using hq::InputFile;

// Decimal counts, one a line, cut to exactly n bytes; n = 5 grows "0\n", "0\n1\n", "0\n1\n2\n" and
// is then cut to "0\n1\n2".
std::string Numbers(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; text.size() < n; ++i) text += std::to_string(i) + "\n";
    text.resize(n);
    return text;
}

// Binary, so the bytes on disk are exactly the text the reads are checked against.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

TEST(InputFile, NothingButARegularFileOpensAndNoneBlocks) {
    hq::test::TestFolder dir("hq_inputfile_");
    // Every kind of non-regular file is tried under WithoutBlocking, and file.kind names the
    // failing kind in each message.
    for (const auto& file : hq::test::MakeNonRegularFiles(dir.Path(), "voice.pcm")) {
        hq::test::WithoutBlocking(file, [&] {
            InputFile in(file.path);
            EXPECT_FALSE(in.IsOpen()) << file.kind;
            EXPECT_TRUE(!in) << file.kind;
            char c = 0;
            EXPECT_FALSE(in.read(&c, 1)) << file.kind;
            std::vector<std::uint8_t> bytes;
            EXPECT_FALSE(hq::ReadWholeFile(file.path, bytes)) << file.kind;
            EXPECT_EQ(hq::OpenRegularFile(file.path), -1) << file.kind;
            // The failing OpenRegularFile leaves errno at EISDIR for a folder and at EINVAL for
            // every other kind.
            EXPECT_EQ(errno, file.kind == "folder" ? EISDIR : EINVAL) << file.kind;
        });
    }
    EXPECT_FALSE(InputFile(dir.Path() / "missing").IsOpen());
}

TEST(InputFile, ReadsSeeksAndReadsLinesLikeAFileStream) {
    hq::test::TestFolder dir("hq_inputfile_");
    const std::string text = Numbers(200000);  // several buffers' worth
    Write(dir.Path() / "a.txt", text);
    InputFile in(dir.Path() / "a.txt");
    ASSERT_TRUE(in.IsOpen());
    EXPECT_EQ(in.Size(), text.size());

    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "0");
    // getline consumed "0" and its newline, so the position is 2.
    EXPECT_EQ(in.tellg(), 2);

    // Seeks inside what was read, far ahead, back to the start and from the end.
    for (std::size_t at : {std::size_t{1}, std::size_t{150000}, std::size_t{70000}, std::size_t{0}, std::size_t{65535}}) {
        // Offsets 1, 150000, 70000, 0 and 65535 move within, ahead of and behind what was read; at
        // 65535 the eight bytes cross offset 65536.
        in.seekg(static_cast<std::streamoff>(at));
        char got[8] = {};
        ASSERT_TRUE(in.read(got, sizeof got)) << at;
        EXPECT_EQ(std::string(got, sizeof got), text.substr(at, 8)) << at;
        EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(at + 8));
    }
    // Five bytes before the end, at 199995 of 200000.
    in.seekg(-5, std::ios::end);
    char tail[5] = {};
    ASSERT_TRUE(in.read(tail, 5));
    EXPECT_EQ(std::string(tail, 5), text.substr(text.size() - 5));

    // A large read straight into the caller's memory, past the end.
    in.seekg(10);
    // Asks for the file's whole size from offset 10, so only 199990 bytes come, and eof is set.
    std::string rest(text.size(), '\0');
    in.read(rest.data(), static_cast<std::streamsize>(rest.size()));
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(text.size() - 10));
    EXPECT_EQ(rest.substr(0, text.size() - 10), text.substr(10));
    EXPECT_TRUE(in.eof());

    // Without clear, the eof left by the short read would make the seek and reads below fail.
    in.clear();
    in.seekg(3);
    std::string mixed(100000, '\0');  // partly from the buffer, partly straight
    // The small read comes through the buffer; the next, 99995 bytes, starts from what is buffered
    // and goes on straight into the string.
    ASSERT_TRUE(in.read(mixed.data(), 5));
    ASSERT_TRUE(in.read(mixed.data() + 5, 99995));
    EXPECT_EQ(mixed, text.substr(3, 100000));
}

}  // namespace

namespace {

// A failed open keeps the system's reason: no free descriptor, no file.
TEST(InputFile, AFailedOpenKeepsTheSystemsReason) {
    if (hq::test::SanitizerNeedsDescriptors()) GTEST_SKIP() << hq::test::kSanitizerNeedsDescriptors;
    hq::test::TestFolder folder;
    Write(folder.Path() / "a.hex", "x");
    {
        // While none is in scope the process has no free descriptor; once it ends, the later opens
        // succeed again.
        hq::test::NoFreeDescriptor none;
        InputFile in(folder.Path() / "a.hex");
        EXPECT_FALSE(in.IsOpen());
        EXPECT_EQ(in.OpenError(), std::errc::too_many_files_open);
    }
    InputFile missing(folder.Path() / "b.hex");
    EXPECT_EQ(missing.OpenError(), std::errc::no_such_file_or_directory);
    InputFile there(folder.Path() / "a.hex");
    EXPECT_TRUE(there.IsOpen());
    EXPECT_FALSE(there.OpenError());
}

}  // namespace

namespace {

// Memory that runs out while the stream reads (its buffer, the string of a
// long line) reaches the reader as std::bad_alloc, not as the end of the
// file; with memory back, the file reads whole.
TEST(InputFile, RunningOutOfMemoryWhileReadingIsNoEndOfTheFile) {
    hq::test::TestFolder folder;
    const std::string small = Numbers(100);
    const std::string longLine(300000, 'x');
    Write(folder.Path() / "small.txt", small);
    Write(folder.Path() / "line.txt", longLine + "\n");
    struct Case {
        const char* what;
        const char* file;
        // failingFrom is 1 << 17 for the long line, so the string growing toward 300000 bytes hits
        // the failure.
        std::size_t failingFrom;  // requests of at least this many bytes fail
        std::function<std::string(InputFile&)> read;
        std::string expected;     // what the read gives with memory
    } cases[] = {
        {"a small read, through the buffer", "small.txt", std::size_t{1} << 16,
         [](InputFile& in) {
             std::string got(10, '\0');
             in.read(got.data(), 10);
             return got;
         },
         small.substr(0, 10)},
        {"a line longer than the buffer", "line.txt", std::size_t{1} << 17,
         [](InputFile& in) {
             std::string line;
             std::getline(in, line);
             return line;
         },
         longLine},
        {"a whole small file", "small.txt", std::size_t{1} << 16,
         [&](InputFile&) {
             std::vector<std::uint8_t> bytes;
             hq::ReadWholeFile(folder.Path() / "small.txt", bytes);
             return std::string(bytes.begin(), bytes.end());
         },
         small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            InputFile in(folder.Path() / c.file);
            ASSERT_TRUE(in.IsOpen());
            const auto failing = hq::test::FailingAllocations::AtLeast(c.failingFrom);
            EXPECT_THROW(c.read(in), std::bad_alloc);
            // A nonzero count shows that the throw came from the failed allocation.
            EXPECT_GT(failing.Failed(), 0u);
        }
        // A fresh reader outside the failing scope, so nothing left by the failed read changes the
        // result.
        InputFile in(folder.Path() / c.file);
        EXPECT_EQ(c.read(in), c.expected);
    }
}

}  // namespace
