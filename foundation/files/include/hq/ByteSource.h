// Random-access reading of a voice or WAV file, either from disk or from
// memory (tests and fuzz targets), so that the readers know the length of
// what they read before they trust a size taken from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "hq/InputFile.h"

namespace hq {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Total length in bytes.
    virtual std::uint64_t Size() const = 0;
    // Reads up to out.size() bytes at offset; returns the number read
    // (fewer at the end of the data or on a read error).  Memory that runs
    // out while a file is read throws std::bad_alloc.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

    // The first offset from `offset` on that may hold other than zero
    // bytes: past the holes of a sparse file; offset itself by default.
    virtual std::uint64_t NextData(std::uint64_t offset) { return offset; }

    // True when exactly out.size() bytes were read.
    bool ReadExact(std::uint64_t offset, std::span<std::uint8_t> out) {
        return ReadAt(offset, out) == out.size();
    }
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint64_t Size() const override { return data_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> data_;
};

class FileSource : public ByteSource {
public:
    // Opens the file read-only; IsOpen() tells whether that worked (only a
    // regular file opens).
    explicit FileSource(const std::filesystem::path& path);
    bool IsOpen() const { return open_; }
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    // The first offset from `offset` on that holds data, and the first that
    // starts a hole (of a sparse file); Size() when there is none.
    std::uint64_t NextData(std::uint64_t offset) override { return in_.NextData(offset); }
    std::uint64_t NextHole(std::uint64_t offset) { return in_.NextHole(offset); }

private:
    InputFile in_;
    std::uint64_t size_ = 0;
    bool open_ = false;
};

}  // namespace hq
