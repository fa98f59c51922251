// An empty folder of its own for the running test, removed again with the
// object.  Its name holds the test's suite and name, the process id and a
// running number, so tests running side by side never share one.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace hq::test {

class TestFolder {
public:
    // prefix tells the folders of one test program apart ("hq_makerom_").
    explicit TestFolder(const std::string& prefix = "hq_") {
        // Outside a test (a benchmark, a global set-up) without the names.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = prefix;
        if (info) name += std::string(info->test_suite_name()) + "_" + info->name() + "_";
        name += std::to_string(::getpid()) + "_" + std::to_string(++Count());
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests have "Suite/Name/0"
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // Writes a file of the folder (a failed write fails the test).
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << text;
        EXPECT_TRUE(out.good()) << name;
    }
    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << name;
    }

private:
    // Numbers the folders of one process, so that two alive at once in one
    // test are still two folders.
    static std::atomic<int>& Count() {
        static std::atomic<int> count{0};
        return count;
    }

    std::filesystem::path path_;
};

}  // namespace hq::test
