// The kinds of file a reader must refuse as "cannot be opened": a FIFO, a
// device (reached through a link of the reader's own name, so the reader
// takes it for a file of its kind), a folder, and a link to a FIFO.
//
// WithoutBlocking runs a reader and fails the test if it has not returned
// within a few seconds; a reader stuck in the open of a FIFO is released by
// opening the FIFO's other end, so the test program ends either way.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hq::test {

struct NonRegularFile {
    std::string kind;           // "FIFO", "/dev/zero" ... for the failure text
    std::filesystem::path path; // named as the reader expects
    std::filesystem::path fifo; // the FIFO behind it, if any
};

// One file of every kind, each named `name` inside its own subfolder of
// `folder` (so that a reader choosing by extension sees the name it wants).
inline std::vector<NonRegularFile> MakeNonRegularFiles(const std::filesystem::path& folder,
                                                       const std::string& name) {
    namespace fs = std::filesystem;
    std::vector<NonRegularFile> files;
    const auto place = [&](const std::string& kind) {
        const fs::path sub = folder / ("nonregular_" + std::to_string(files.size()));
        fs::create_directories(sub);
        files.push_back({kind, sub / name, {}});
        return sub / name;
    };
    const fs::path fifo = place("FIFO");
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    files.back().fifo = fifo;
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        if (!fs::exists(device)) continue;
        fs::create_symlink(device, place(device));
    }
    fs::create_directories(place("folder"));
    const fs::path linked = place("link to a FIFO");
    fs::create_symlink(fifo, linked);
    files.back().fifo = fifo;
    return files;
}

// Runs read() and fails when it has not returned within 5 seconds.
template <typename F>
void WithoutBlocking(const NonRegularFile& file, F read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "the reader blocks on " << file.kind << " " << file.path;
    // Releases a reader waiting for a writer: it then reads an empty file.
    if (!file.fifo.empty()) {
        const int fd = ::open(file.fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
}

}  // namespace hq::test
