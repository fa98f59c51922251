// A temporary folder per test and small helpers to build and read files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "hq/AtomicFile.h"
#include "hq/TestFolder.h"
#include "hq/WaveFile.h"

namespace hqtest {

using Bytes = std::vector<std::uint8_t>;

// Each test gets its own temporary folder. dir refers into folder, so folder must stay declared
// before it.
class FileFixture : public ::testing::Test {
protected:
    std::filesystem::path Put(const std::string& name, const Bytes& bytes) {
        std::filesystem::path p = dir / name;
        // trunc replaces an earlier file of the same name, as the loop in QuvoCodedFileTest does
        // with "r.pcm".
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    // A failed read fails the test but still returns whatever was read.
    static Bytes Get(const std::filesystem::path& p) {
        Bytes bytes;
        EXPECT_TRUE(hq::ReadWholeFile(p, bytes)) << p;
        return bytes;
    }
    // Counts folder entries, so a test can check that a write left no extra file behind.
    std::size_t FilesInDir() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
    }

    hq::test::TestFolder folder{"hq_files_"};
    const std::filesystem::path& dir = folder.Path();
};

// Appends bytes to a vector: Cat(v, {1, 2}), text ids, little-endian words.
inline void Cat(Bytes& v, std::initializer_list<int> bytes) {
    for (int b : bytes) v.push_back(static_cast<std::uint8_t>(b));
}
inline void CatText(Bytes& v, const char* text) {
    while (*text) v.push_back(static_cast<std::uint8_t>(*text++));
}
inline void Cat16(Bytes& v, std::uint16_t w) { Cat(v, {w & 0xFF, w >> 8}); }
// Little-endian: Cat32(v, 0x12345678) appends 78 56 34 12.
inline void Cat32(Bytes& v, std::uint32_t w) { Cat(v, {int(w & 0xFF), int((w >> 8) & 0xFF), int((w >> 16) & 0xFF), int(w >> 24)}); }
inline void Zeros(Bytes& v, std::size_t n) { v.insert(v.end(), n, 0); }

// A WAV reader's target: path, and room for 64 samples per channel.
struct WaveTarget {
    // sampleCount 64 is the capacity the reader may fill. info points into this object's own
    // vectors, so the target must be used where it was built.
    explicit WaveTarget(const std::string& path) {
        info.path = path;
        info.sampleCount = 64;
        info.left = left.data();
        info.right = right.data();
    }
    std::vector<std::int16_t> left = std::vector<std::int16_t>(64);
    std::vector<std::int16_t> right = std::vector<std::int16_t>(64);
    hq::WaveInfo info;
};

}  // namespace hqtest
