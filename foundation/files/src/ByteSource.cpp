/*
 * MemorySource copies from a byte buffer it holds, and FileSource seeks an open file on every
 * call. Both cut a read to the bytes left after the offset and return how many bytes they
 * delivered. They return zero at or past the end, and FileSource also returns zero when it is not
 * open.
 */
#include "hq/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace hq {

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= data_.size()) return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), data_.size() - offset));
    if (n) std::memcpy(out.data(), data_.data() + offset, n);
    return n;
}

FileSource::FileSource(const std::filesystem::path& path) : in_(path) {
    if (!in_.IsOpen()) return;
    size_ = in_.Size();
    open_ = true;
}

std::size_t FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!open_ || offset >= size_ || out.empty()) return 0;
    // An earlier short read leaves the stream in a failed state, and clearing it here keeps that
    // state from refusing the seek.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    if (!in_) return 0;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - offset));
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(want));
    return static_cast<std::size_t>(in_.gcount());
}

}  // namespace hq
