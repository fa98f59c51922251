#include "hq/FolderEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "hq/Allocations.h"
#include "hq/TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<fs::path>& entries) {
    std::vector<std::string> names;
    for (const fs::path& entry : entries) names.push_back(entry.filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every entry of the folder, files, folders and links alike; a folder that
// cannot be read gives the system's reason.  Memory that runs out at any
// allocation of the listing is std::bad_alloc for the command to tell,
// never the end of the program.
TEST(FolderEntries, ListsEveryEntryAndPassesOnMemoryThatRunsOut) {
    hq::test::TestFolder folder("hq_entries_");
    std::ofstream(folder.Path() / "a.hex") << "a";
    fs::create_directory(folder.Path() / "sub");
    fs::create_symlink("nothing", folder.Path() / "link");
    const std::vector<std::string> all{"a.hex", "link", "sub"};
    std::error_code error;
    EXPECT_EQ(Names(hq::FolderEntries(folder.Path(), error)), all);
    EXPECT_FALSE(error);
    EXPECT_EQ(hq::FolderEntries(folder.Path() / "a.hex", error).size(), 0u);
    EXPECT_EQ(error, std::errc::not_a_directory);

    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        std::vector<fs::path> entries;
        std::size_t failed = 0;
        bool passedOn = false;
        {
            const auto failing = hq::test::FailingAllocations::Nth(n);
            try {
                entries = hq::FolderEntries(folder.Path(), error);
            } catch (const std::bad_alloc&) {
                passedOn = true;
            }
            failed = failing.Failed();
        }
        EXPECT_EQ(passedOn, failed > 0);
        if (failed == 0) {
            EXPECT_EQ(Names(entries), all);
            break;
        }
    }
}

}  // namespace
