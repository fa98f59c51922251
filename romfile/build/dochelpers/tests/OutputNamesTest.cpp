/*
 * Runs OutputNameTaken on a chosen OUT.HEX in a temporary folder. The cases expect the name to
 * count as taken when OUT.HEX, or OUT plus one character from 1..9 or uppercase A..Z with .HEX,
 * exists as a file or folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "hq/romf/DocHelpers.h"
#include "hq/TestFolder.h"

namespace hq {
namespace {

namespace fs = std::filesystem;

class OutputNames : public ::testing::Test {
protected:
    // The temporary ofstream writes one byte and is closed at the end of the statement, so the
    // file exists before the check runs.
    void Touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    std::string Chosen() const { return (dir_ / "OUT.HEX").string(); }

    test::TestFolder folder_{"hq_outnames_"};
    // This reference must be declared after folder_, so that the folder exists when the reference
    // binds to its path.
    const fs::path& dir_ = folder_.Path();
};

TEST_F(OutputNames, NoneOfTheNamesExists) {
    Touch("OTHER.HEX");
    EXPECT_FALSE(OutputNameTaken(Chosen()));
}

TEST_F(OutputNames, WhichExistingNamesCount) {
    struct Case { const char* file; bool taken; };
    const Case cases[] = {
        {"OUT.HEX", true},  {"OUT1.HEX", true},  {"OUT3.HEX", true},  {"OUT9.HEX", true},
        {"OUTA.HEX", true}, {"OUTB.HEX", true},  {"OUTZ.HEX", true},  {"OUT10.HEX", false},
        {"OUT0.HEX", false}, {"OUTb.HEX", false}, {"OUT.BIN", false}, {"OUT3.INF", false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so files from earlier cases cannot count.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Touch(c.file);
        EXPECT_EQ(OutputNameTaken(Chosen()), c.taken) << c.file;
    }
}

TEST_F(OutputNames, AFolderOfThatNameCounts) {
    fs::create_directories(dir_ / "OUT2.HEX");
    EXPECT_TRUE(OutputNameTaken(Chosen()));
}

}  // namespace
}  // namespace hq
