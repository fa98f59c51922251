// Built into every test program of hq_add_test: before anything runs, the
// process gets the tests' home in the build folder (HQ_TEST_HOME), so that
// nothing a test (or the toolkit under it) keeps for its user (settings,
// the user folder, caches) lands in the home of whoever runs the tests.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const bool kHomeSet = [] {
    const std::string home = HQ_TEST_HOME;
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    return true;
}();

}  // namespace
